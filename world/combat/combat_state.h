// The combat code's program-wide state: the count of living AHEX units of each side.
#pragma once

#include <cstdint>

#include "world/objects/world_object.h"

struct CombatState {
    uint16_t ahexCount[SideCount] = {};
};

CombatState& GetCombatState();
// Back to the state of a new battle.
void ResetCombatState();
