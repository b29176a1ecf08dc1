// What the battle map asks of the battle screen above it about what the player is laying out:
// the wall chain being placed and its pieces, the drag box of a selection, and the waypoints of
// a patrol. The battle screen serves it (InstallBattleScreenMarks in battlescreen/); until then
// nothing is being laid out.
#pragma once

#include <cstdint>

struct BattleScreenMarks {
    bool (*wallChainActive)() = [] { return false; };
    int (*wallChainCount)() = [] { return 0; };
    bool (*wallChainPiece)(int index, int& x, int& y,
                           uint32_t& code) = [](int, int&, int&, uint32_t&) { return false; };
    // The drag box in view pixels; false while none is shown.
    bool (*dragRect)(int16_t& x, int16_t& y, int16_t& width, int16_t& height) =
        [](int16_t&, int16_t&, int16_t&, int16_t&) { return false; };
    // The waypoints of the patrol being laid out: their count and each cell (x low 16 bits, y
    // high 16 bits).
    int (*waypointCount)() = [] { return 0; };
    uint32_t (*waypoint)(int index) = [](int) { return uint32_t{0}; };
};

BattleScreenMarks& GetBattleScreenMarks();
