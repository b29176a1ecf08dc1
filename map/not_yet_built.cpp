// Operations of the battle map that are not built yet, with minimal bodies until they are: no
// effect table exists.

#include "map/not_yet_built.h"

// No chat line or hero rings exist yet: nothing is shown and nothing is sent.
void TypeChatCharacter(int32_t) {}
bool SendChatLine(uint16_t) {
    return false;
}
void StartUnitRings(int, const PlayerHeroEntry*) {}
void StopUnitRings() {}
void SetWaypointMarkersShown(int32_t) {}
void FlashWaypointMarkers() {}
