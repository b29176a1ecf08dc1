// The combat code's program-wide state: the count of living AHEX units of each side.
#pragma once

#include <cstdint>

#include "world/objects/world_object.h"

struct CombatState {
    uint16_t ahexCount[SideCount] = {};
};

CombatState& GetCombatState();
// Makes `state` current (null: the program's own), so that a test can run several machines in
// one process. Returns the previous one.
CombatState* SetCurrentCombatState(CombatState* state);
// Back to the state of a new battle.
void ResetCombatState();
