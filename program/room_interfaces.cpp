#include "program/room_interfaces.h"

// The front end's, the records' and the spine's links to the rooms below them.
void InstallFrontEndLinks();
void InstallOptionLinks();
void InstallProgramLinks();

void InstallRoomInterfaces() {
    // The front end, the records and the spine.
    InstallFrontEndLinks();
    InstallOptionLinks();
    InstallProgramLinks();
}
