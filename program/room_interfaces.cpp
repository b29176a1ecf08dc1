#include "program/room_interfaces.h"

// The world's capabilities: the object core serves the sides' statistics, the effects and the
// conversion abilities serve the object core.
void InstallHomePoint();
void InstallEffectStarts();
void InstallConversionCalls();

void InstallRoomInterfaces() {
    // The world's capabilities.
    InstallHomePoint();
    InstallEffectStarts();
    InstallConversionCalls();
}
