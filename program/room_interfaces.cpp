#include "program/room_interfaces.h"

// The front end's and the spine's links to the rooms below them.
void InstallFrontEndLinks();
void InstallProgramLinks();

void InstallRoomInterfaces() {
    // The front end and the spine.
    InstallFrontEndLinks();
    InstallProgramLinks();
}
