// Operations of the battle screen that are not built yet, with minimal bodies until they are: no
// battle screen or control panel exists.

#include "battlescreen/not_yet_built.h"

#include "world/buildings/building.h"

// No unit type carries the brew flag until the army types give it.
bool HasBrewFlag(const Unit*) {
    return false;
}
// The healing spell of buildings is not built yet.
void CastMajorHealing(Building*, int) {}
