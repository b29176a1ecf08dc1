// Operations of the computer player that are not built yet, with minimal bodies until they are:
// no script list exists, and no ability or repair is used for a computer side.

#include "ai/not_yet_built.h"

void AIUseAbilities(int) {}
void AIRepairBuildings(int) {}
bool RequestUnitTransform(Unit*, uint32_t, const int16_t*) {
    return false;
}
bool IsRecentlyCaptured(const WorldObject*) {
    return false;
}

// The building's own enemy search for the unit AI's conditions: none until buildings have one.
WorldObject* FindEnemyNearBuilding(Building*, int, int, int, int) {
    return nullptr;
}
bool UseSpecialAbility(WorldObject*) {
    return false;
}
