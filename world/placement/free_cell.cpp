/*
 * Looks for a cell where a unit of a given size can be placed, walking a square spiral outwards
 * from the start. Qualifies decides whether a cell can be used at all; FindFreeCell scores those
 * that pass by distance and height difference and keeps the lowest score. Without a ready pass
 * grid, or with no match within the step limit, the result's Found is false.
 */
#include "world/placement/free_cell.h"

#include <algorithm>
#include <cstdlib>

#include "terrain/grid/terrain_view.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/terrain_state.h"
#include "world/objects/object_map_links.h"
#include "world/objects/sector_notices.h"

namespace {

// Enough for the whole 17 x 17 square around the start (288 steps) and 11 cells of the next ring.
constexpr int GiveUpAfterSteps = 299;
constexpr int StepsAfterFirst = 11;

bool Qualifies(const PassGrid* grid, int x, int y, int layer, const uint32_t* exclusions,
               int exclusionCount, bool needsOccupant, int size) {
    // Must come first, because the packing and the lookups below rely on x and y lying within the
    // map.
    if (!grid->InMap(x, y)) return false;
    const uint32_t packed = static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 16);
    for (int i = 0; i < exclusionCount; ++i) {
        if (exclusions[i] == packed) return false;
    }
    const int gridLayer = layer == 1 ? 1 : 0;
    const int kind = layer == 1 ? 1 : 0;
    const PassCell& cell = grid->Cell(gridLayer, x, y);
    // An occupant that is not a unit blocks the cell outright; a unit is left to the checks
    // further down.
    if ((cell.flags & CellOccupied) != 0 && GetObjectKind(cell.occupant) != ObjectKindUnit) {
        return false;
    }
    const uint8_t terrainClass = GetTerrainState().terrainClass[x * MaxMapCells + y];
    if (MovementCost(kind, terrainClass) > 100) return false;
    if (needsOccupant && gridLayer == 0 && cell.occupant == nullptr) return false;
    return CanEnterCellStatic(grid, x, y, size, kind);
}

int Height(int x, int y) {
    const TerrainView* view = GetTerrainView();
    return view != nullptr ? GetCellHeight(view, x, y) : 0;
}
}  // namespace

FreeCellResult FindFreeCell(int x, int y, int layer, const uint32_t* exclusions, int exclusionCount,
                            bool needsOccupant, int size, int occupantX, int occupantY) {
    FreeCellResult result;
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return result;
    // A search for a cell with an occupant names the occupant of the start (or of the given
    // occupant cell) to the sector graph.
    const int ox = occupantX >= 0 ? occupantX : x;
    const int oy = occupantX >= 0 ? occupantY : y;
    if (needsOccupant && layer != 1 && grid->InMap(ox, oy)) {
        if (const WorldObject* occupant = grid->Cell(0, ox, oy).occupant) {
            SetSectorSearchUnitOf(GetObjectId(occupant));
        }
    }
    if (Qualifies(grid, x, y, layer, exclusions, exclusionCount, needsOccupant, size)) {
        result.x = static_cast<int16_t>(x);
        result.y = static_cast<int16_t>(y);
        return result;
    }
    const int startHeight = Height(x, y);
    int cx = x, cy = y;
    int bestScore = 0;
    int stepsLeft = -1;  // counts down once the first qualifying cell was found
    // The spiral: +x, +y, then two -x, two -y, three +x, three +y, ...
    static const int Dx[4] = {1, 0, -1, 0};
    static const int Dy[4] = {0, 1, 0, -1};
    int direction = 0, run = 1, taken = 0, turns = 0;
    for (int step = 1; step <= GiveUpAfterSteps; ++step) {
        cx += Dx[direction];
        cy += Dy[direction];
        if (++taken == run) {
            taken = 0;
            direction = (direction + 1) % 4;
            if (++turns % 2 == 0) ++run;
        }
        if (Qualifies(grid, cx, cy, layer, exclusions, exclusionCount, needsOccupant, size)) {
            const int dx = std::abs(cx - x), dy = std::abs(cy - y);
            // One level of height weighs as much as four cells of distance: dx = 3, dy = 1 scores
            // 1 + 2 * 3 = 7 on the flat and 15 with a height difference of 1. On a tie the earlier
            // cell stays.
            const int score = std::min(dx, dy) +
                              2 * (std::max(dx, dy) + 4 * std::abs(Height(cx, cy) - startHeight));
            if (!result.Found() || score < bestScore) {
                result.x = static_cast<int16_t>(cx);
                result.y = static_cast<int16_t>(cy);
                bestScore = score;
            }
            if (stepsLeft < 0) stepsLeft = StepsAfterFirst;
        }
        // The count of 11 already drops to 10 in the step that sets it, so 11 further cells are
        // tried before the break, unless the step limit comes first.
        if (stepsLeft >= 0 && stepsLeft-- == 0) break;
    }
    return result;
}
