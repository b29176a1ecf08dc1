#include "world/buildings/unit_exit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "terrain/grid/terrain_view.h"
#include "terrain/paths/pass_grid.h"
#include "world/placement/free_cell.h"

namespace {

// The spiral of FindFreeCell gives up after 299 steps, which never takes it more than 9 cells
// from its start on either axis.
constexpr int SearchReach = 10;

uint32_t Packed(int x, int y) {
    return static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 16);
}

}  // namespace

bool FindUnitExitCell(int x, int y, int& outX, int& outY, int footprint, int movementKind) {
    outX = outY = -1;
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return false;
    if (const TerrainView* view = GetTerrainView()) {
        x = std::clamp(x, 0, std::max(0, GetMapWidth(view) - 1));
        y = std::clamp(y, 0, std::max(0, GetMapHeight(view) - 1));
    }
    int layer = 0, medium = 0;
    GetMovementLayer(movementKind, layer, medium);
    const int size = std::clamp(footprint, 1, 3);
    // The plain search lets units stand on one another; the cells where a footprint of this
    // size would cover anything already marked (a unit, or a building's edge) are left out.
    std::vector<uint32_t> taken;
    const int gridLayer = layer == 1 ? 1 : 0;
    for (int cy = y - SearchReach; cy <= y + SearchReach; ++cy) {
        for (int cx = x - SearchReach; cx <= x + SearchReach; ++cx) {
            if (!grid->InMap(cx, cy)) continue;
            if (grid->Cell(gridLayer, cx, cy).counters[size - 1] != 0) {
                taken.push_back(Packed(cx, cy));
            }
        }
    }
    FreeCellResult cell =
        FindFreeCell(x, y, layer, taken.data(), static_cast<int>(taken.size()), false, footprint);
    if (!cell.Found()) cell = FindFreeCell(x, y, layer, nullptr, 0, false, footprint);
    outX = cell.x;
    outY = cell.y;
    return cell.Found();
}
