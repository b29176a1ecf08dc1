// One order or selection change given on the battlefield with the mouse: the mouse schemes, the
// battle screen's tick and the panel's portrait clicks fill it, ExecuteBattleCommand carries it
// out on the local player's selection.
#pragma once

#include <cstdint>

class WorldObject;

struct BattleCommand {
    int16_t kind = 0;  // 1..62; 0 none
    WorldObject* object = nullptr;
    int16_t x = 0;
    int16_t y = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
    WorldObject* target = nullptr;
};

// Carries out the record; kinds without an action and values outside 1..62 do nothing.
void ExecuteBattleCommand(BattleCommand& command);
