// Formations: where each unit of a group goes when the group is ordered to a cell, and the turns
// that a group's facing takes from the direction of its move.
#pragma once

#include <cstdint>

class Unit;

inline constexpr int FormationTypeCount = 7;
inline constexpr int FormationGroupMax = 32;

struct CellOffset {
    int16_t dx = 0, dy = 0;
};
// The offset of the k-th placed unit of a group of n in a formation type 1..7 (zero outside).
CellOffset FormationOffset(int type, int n, int k);
// The destination of an offset around (x, y) for a facing 0..7.
void TurnFormationOffset(int facing, int x, int y, CellOffset offset, int& outX, int& outY);

// The facing (0..7) of a move by (dx, dy) = (start x - end x, end y - start y) when either is at
// least 5 cells and it differs from `current`; false otherwise.
bool GetTurnDirection(int dx, int dy, int current, int& out);
// The direction 0..7 from one cell to another.
int GetDirectionTo(int x0, int y0, int x1, int y1);

// Places the units from `units[0]` to `units[n-1]` (placing the highest formation rank first,
// then the lower formation order, then list order) around (x, y); out[i] is unit i's cell.
// False when n is outside 1..32.
bool ComputeFormationDestinations(int x, int y, int type, int facing, Unit* const* units, int n,
                                  int16_t (*out)[2]);
