// The passability grid.

#include "terrain/paths/pass_grid.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "messages/authority/authority.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/paths/path_notices.h"
#include "terrain/paths/path_objects.h"
#include "terrain/paths/path_search_tables.h"
#include "terrain/terrain_state.h"

namespace {

// Keeps a two-layer grid that tells which movers may enter a cell and what stands on it. Terrain
// and features set bits, units and buildings raise counters, and each such mark is spread at once
// over the anchor cells of sizes 1 to 3 whose footprint would touch it. An entry test therefore
// reads a single cell, while the footprint checks walk the cells and list the blockers by id. The
// grid lives in the terrain state beside the terrain class table, which must be filled before
// terrain obstacles are marked. Most functions do nothing until the grid is ready.
constexpr int16_t CostTable[4][TerrainClassCount] = {
    {2, 2, 2, 1000, 2, 1000, 2, 2, 2, 2, 1000, 2, 2000},
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2000},
    {1000, 1000, 1000, 2, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
    {2, 2, 2, 2, 2, 1000, 2, 2, 2, 2, 1000, 2, 2000},
};

// Kind 1 has layer 1 to itself; the other kinds share layer 0 and so meet each other's marks.
int LayerOfKind(int kind) {
    return kind == 1 ? 1 : 0;
}

// Adds `delta` to the counters reached by a mark at (x, y): counter 3 over columns x-1..x+1 and
// rows y..y+2, counter 2 where column <= x and row <= y+1, counter 1 at (x, y). Counters never
// go below zero.
void ChangeCounters(PassGrid* grid, int layer, int x, int y, int delta) {
    if (grid == nullptr || !grid->ready) return;
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, grid->width - 1);
    const int y0 = std::max(y, 0), y1 = std::min(y + 2, grid->height - 1);
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            PassCell& c = grid->Cell(layer, cx, cy);
            auto apply = [delta](uint8_t& counter) {
                // The sum is an int, so taking 1 from 0 clamps to 0 instead of wrapping to 255.
                counter = static_cast<uint8_t>(std::clamp(counter + delta, 0, 255));
            };
            apply(c.counters[2]);
            // A size 2 footprint reaches one column right and one row up from its anchor, so a
            // mark at (5, 5) touches the anchors in columns 4 to 5 and rows 5 to 6. This must stay
            // in step with FootprintRange.
            if (cx <= x && cy <= y + 1) apply(c.counters[1]);
            if (cx == x && cy == y) apply(c.counters[0]);
        }
    }
}

// Spreads over the same anchors as ChangeCounters, but on layer 0 only and with bits instead of
// counts. Marking a cell twice changes nothing, and a single mark cannot be taken back, because
// neighbouring marks share the bits.
void SetFeatureBits(PassGrid* grid, int x, int y, uint8_t size1, uint8_t size2, uint8_t size3) {
    if (grid == nullptr || !grid->ready) return;
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, grid->width - 1);
    const int y0 = std::max(y, 0), y1 = std::min(y + 2, grid->height - 1);
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            PassCell& c = grid->Cell(0, cx, cy);
            c.featureBits |= size3;
            if (cx <= x && cy <= y + 1) c.featureBits |= size2;
            if (cx == x && cy == y) c.featureBits |= size1;
        }
    }
}

bool EntryTest(const PassGrid* grid, int x, int y, int size, int kind, int counterMode) {
    // Tested first, so the anchor cell passes whatever its counters and bits say.
    if (x == grid->anchorX && y == grid->anchorY) return true;
    // Only sizes 1 to 3 have a counter, so this also keeps the index size - 1 below within range.
    if (size < 1 || size > 3) return true;
    if (!grid->InMap(x, y)) return false;
    const PassCell& c = grid->Cell(LayerOfKind(kind), x, y);
    const uint8_t counter = c.counters[size - 1];
    if (counterMode == 0 && counter != 0) return false;
    // A building mark counts 16 and a unit mark 1. Nine cells of a size 3 footprint with one unit
    // mark each make 9, still below 16, so units alone pass here while one building refuses entry.
    // Mode 2 skips both counter tests.
    if (counterMode == 1 && counter >= 16) return false;
    const uint8_t g = static_cast<uint8_t>(1 << (size - 1));
    // Bits 1, 2, 4 stand for ground obstacles at sizes 1 to 3, and 8, 16, 32 for water obstacles;
    // size 2 tests 2 and 16.
    const uint8_t w = static_cast<uint8_t>(8 << (size - 1));
    const bool gSet = (c.featureBits & g) != 0;
    const bool wSet = (c.featureBits & w) != 0;
    if (kind == 0 && gSet) return false;
    if (kind == 2 && wSet) return false;
    // Kind 3 is refused only where both the ground and the water bit are set. Kind 1 is tested
    // against no bits at all.
    if (kind == 3 && gSet && wSet) return false;
    return true;
}

// The footprint of a size anchored at (x, y), clipped to the map.
void FootprintRange(const PassGrid* grid, int x, int y, int size, int& x0, int& x1, int& y0,
                    int& y1) {
    // The anchor is on the bottom row: at (5, 5) size 2 covers columns 5 to 6 and rows 4 to 5,
    // size 3 covers columns 4 to 6 and rows 3 to 5.
    x0 = std::max(x - (size - 1) / 2, 0);
    x1 = std::min(x - (size - 1) / 2 + size - 1, grid->width - 1);
    y0 = std::max(y - size + 1, 0);
    y1 = std::min(y, grid->height - 1);
}

void CollectFootprintOccupants(PassGrid* grid, int x, int y, int size, int layer,
                               std::vector<WorldObject*>& found, const WorldObject* except1,
                               const WorldObject* except2) {
    int x0, x1, y0, y1;
    FootprintRange(grid, x, y, size, x0, x1, y0, y1);
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            WorldObject* o = grid->Cell(layer, cx, cy).occupant;
            if (o == nullptr || o == except1 || o == except2) continue;
            found.push_back(o);
            // An object on several cells is pushed once per cell. All marks are cleared here,
            // before FootprintBlockers sets the first one; clearing and setting in one loop would
            // lose the mark at the object's next cell.
            GetPathObjects().setScratchMark(o, 0);
        }
    }
}

bool FootprintBlockers(PassGrid* grid, int x, int y, int size, int kind, BlockerList& list,
                       const WorldObject* except1, const WorldObject* except2, bool unitsBlock) {
    list.Clear();
    if (grid == nullptr || !grid->ready) return false;
    // GetMovementLayer leaves its outputs alone for an unknown kind, so the zeros make such a kind
    // use layer 0.
    int layer = 0, medium = 0;
    GetMovementLayer(kind, layer, medium);
    // Refused terrain returns false with an empty list, so a caller cannot take an empty list
    // alone to mean a free footprint.
    if (layer == 0 && !IsFootprintTerrainPassable(grid, x, y, kind, size)) return false;
    std::vector<WorldObject*> found;
    CollectFootprintOccupants(grid, x, y, size, layer, found, except1, except2);
    for (WorldObject* o : found) {
        const int objectKind = GetPathObjects().kind(o);
        if (objectKind != ObjectKindUnit && objectKind != ObjectKindBuilding) {
            // Objects that are neither unit nor building have no id to give, so they are listed as
            // NoBlockerId, once for every cell they hold in the footprint.
            list.Append(NoBlockerId);
            continue;
        }
        if (!unitsBlock && objectKind == ObjectKindUnit) continue;
        if (GetPathObjects().scratchMark(o) != 0) continue;  // listed already
        // An occupant whose id no longer leads to an object does not block.
        if (GetPathObjects().byId(GetPathObjects().id(o), -1) == nullptr) continue;
        GetPathObjects().setScratchMark(o, 1);
        list.Append(GetPathObjects().id(o));
    }
    return list.count == 0;
}

bool CheckArea(PassGrid* grid, int x, int y, int prevX, int prevY, int layer, bool site,
               uint16_t& index) {
    if (grid == nullptr || !grid->ready || !IsNetHost() || !grid->InMap(x, y)) return false;
    const int l = layer == 1 ? 1 : 0;
    auto read = [&](int cx, int cy) {
        const PassCell& c = grid->Cell(l, cx, cy);
        return site ? c.site : c.eventArea;
    };
    index = read(x, y);
    if (index == NoArea) return false;
    // Only crossing into an area counts: a step from index 4 to index 4 reports nothing, from 4 to
    // 7 reports 7. A previous cell of -1 or outside the map counts as coming from elsewhere.
    if (prevX != -1 && prevY != -1 && grid->InMap(prevX, prevY) && read(prevX, prevY) == index) {
        return false;
    }
    return true;
}

}  // namespace

// Values outside the table cost 2000, which is above the limit of 100 used by the callers here, so
// an unknown kind or class is impassable.
int16_t MovementCost(int kind, int terrainClass) {
    if (kind < 0 || kind > 3 || terrainClass < 0 || terrainClass >= TerrainClassCount) {
        return 2000;
    }
    return CostTable[kind][terrainClass];
}

PassGrid* GetPassGrid() {
    return GetTerrainState().passGrid.get();
}

PassGrid* CreatePassGrid(TerrainView* mapView, int width, int height) {
    // The old grid is destroyed even if the new one then fails, so pointers from an earlier
    // GetPassGrid must not be kept across this call.
    DeletePassGrid();
    auto& state = GetTerrainState();
    state.passGrid = std::make_unique<PassGrid>();
    // Clears the ready flag, without which InitPassGrid would return early and allocate nothing.
    ResetPassGrid(state.passGrid.get());
    if (!InitPassGrid(state.passGrid.get(), mapView, width, height, 0)) {
        state.passGrid.reset();
        return nullptr;
    }
    ClearPassGridOccupants(state.passGrid.get(), 0);
    PreparePathSearch(width);
    return state.passGrid.get();
}

void DeletePassGrid() {
    auto& state = GetTerrainState();
    if (state.passGrid) FreePassGrid(state.passGrid.get());
    state.passGrid.reset();
}

void ResetPassGrid(PassGrid* grid) {
    if (grid == nullptr) return;
    grid->ready = 0;
    grid->width = grid->height = grid->stride = 0;
    grid->layers[0].clear();
    grid->layers[1].clear();
    grid->mapView = nullptr;
    grid->anchorX = grid->anchorY = -1;
}

bool InitPassGrid(PassGrid* grid, TerrainView* mapView, int width, int height, int) {
    if (grid == nullptr) return false;
    // A ready grid is kept as it is, even when another size is asked for; it must be freed or
    // reset first.
    if (grid->ready) return true;
    if (!grid->layers[0].empty() && width == grid->width && height == grid->height) return true;
    if (mapView == nullptr) return false;
    // The terrain class table is indexed by x * MaxMapCells + y, so a longer side would run into
    // the next column or past the end.
    if (width < 1 || height < 1 || width > MaxMapCells || height > MaxMapCells) {
        GetTerrainState().lastError = "passability grid: a map of " + std::to_string(width) +
                                      " x " + std::to_string(height) +
                                      " cells is refused: each side must be 1 to 256 cells";
        return false;
    }
    // Sides are rounded up to whole squares of 10 cells: 100 stays 100, 101 becomes 110. Cells
    // must therefore be addressed by the stride and not by the width.
    const int stride = ((width - 1) / 10 + 1) * 10;
    const int rows = ((height - 1) / 10 + 1) * 10;
    try {
        for (auto& layer : grid->layers) layer.assign(static_cast<size_t>(stride) * rows, {});
    } catch (const std::bad_alloc&) {
        grid->ready = 0;
        return false;
    }
    grid->width = width;
    grid->height = height;
    grid->stride = stride;
    grid->mapView = mapView;
    static uint32_t nextSerial = 0;
    // Grows with every successful set-up, so a rebuilt grid can be told from its predecessor even
    // if size and address are the same.
    grid->serial = ++nextSerial;
    grid->ready = 1;
    return true;
}

void FreePassGrid(PassGrid* grid) {
    if (grid == nullptr) return;
    grid->layers[0] = {};
    grid->layers[1] = {};
    grid->ready = 0;
}

void ClearPassGridOccupants(PassGrid* grid, int) {
    if (grid == nullptr || !grid->ready) return;
    for (auto& layer : grid->layers) {
        for (PassCell& c : layer) {
            c.occupant = nullptr;
            // Also drops the flags set by MarkCellsBlocked, which must be marked again afterwards.
            // Feature bits, areas, sites and regions stay.
            c.flags &= static_cast<uint8_t>(~CellOccupied);
            c.counters[0] = c.counters[1] = c.counters[2] = 0;
        }
    }
}

void AddUnitMark(PassGrid* grid, int x, int y, int kind) {
    ChangeCounters(grid, LayerOfKind(kind), x, y, 1);
}

// Must get the same cell and kind as the matching AddUnitMark; otherwise the counters of other
// anchors go down and the first ones stay raised.
void RemoveUnitMark(PassGrid* grid, int x, int y, int kind) {
    ChangeCounters(grid, LayerOfKind(kind), x, y, -1);
}

void AddBuildingMark(PassGrid* grid, int x, int y) {
    ChangeCounters(grid, 0, x, y, 16);
}

void RemoveBuildingMark(PassGrid* grid, int x, int y) {
    ChangeCounters(grid, 0, x, y, -16);
}

// Sets ground and water bits together, which closes the cell to kinds 0, 2 and 3.
void MarkFeatureFootprint(PassGrid* grid, int x, int y) {
    SetFeatureBits(grid, x, y, 1 | 8, 2 | 16, 4 | 32);
}

void MarkGroundObstacle(PassGrid* grid, int x, int y) {
    SetFeatureBits(grid, x, y, 1, 2, 4);
}

void MarkWaterObstacle(PassGrid* grid, int x, int y) {
    SetFeatureBits(grid, x, y, 8, 16, 32);
}

void MarkTerrainObstacles(PassGrid* grid) {
    if (grid == nullptr || !grid->ready) return;
    const auto& classes = GetTerrainState().terrainClass;
    for (int y = 0; y < grid->height; ++y) {
        for (int x = 0; x < grid->width; ++x) {
            const uint8_t cls = classes[x * MaxMapCells + y];
            // Table costs are 2, 1000 or 2000, so 100 separates passable from impassable. Class 3
            // costs 1000 for kind 0 and 2 for kind 2, and so becomes a ground obstacle only.
            if (MovementCost(0, cls) > 100) MarkGroundObstacle(grid, x, y);
            if (MovementCost(2, cls) > 100) MarkWaterObstacle(grid, x, y);
        }
    }
}

// Sets the flag without an occupant, which IsCellOccupied reports as occupied whatever its count
// arguments are. The counters are untouched, so CanEnterCell does not see these cells. The
// rectangle is clipped: x = -2 with w = 5 marks columns 0 to 2.
void MarkCellsBlocked(PassGrid* grid, int x, int y, int w, int h) {
    if (grid == nullptr || !grid->ready) return;
    for (int cy = std::max(y, 0); cy < y + h && cy < grid->height; ++cy) {
        for (int cx = std::max(x, 0); cx < x + w && cx < grid->width; ++cx) {
            grid->Cell(0, cx, cy).flags |= CellOccupied;
        }
    }
}

// Writing NoArea takes the cell out of its area, since CheckArea treats that value as none.
bool SetCellEventArea(PassGrid* grid, int x, int y, uint16_t index, int layer) {
    if (grid == nullptr || !grid->ready || !grid->InMap(x, y)) return false;
    grid->Cell(layer == 1 ? 1 : 0, x, y).eventArea = index;
    return true;
}

bool SetCellSite(PassGrid* grid, int x, int y, uint16_t index, int layer) {
    if (grid == nullptr || !grid->ready || !grid->InMap(x, y)) return false;
    grid->Cell(layer == 1 ? 1 : 0, x, y).site = index;
    return true;
}

bool CheckCellEventArea(PassGrid* grid, int owner, int x, int y, MapSprite* sprite, int prevX,
                        int prevY, int layer) {
    uint16_t index = NoArea;
    if (!CheckArea(grid, x, y, prevX, prevY, layer, false, index)) return false;
    // The result tells whether an area was entered, also when no notice handler is installed.
    if (auto f = GetPathNotices().eventAreaEntered) f(owner, index, sprite);
    return true;
}

bool CheckCellSite(PassGrid* grid, int owner, int x, int y, MapSprite* sprite, int prevX, int prevY,
                   int layer) {
    uint16_t index = NoArea;
    if (!CheckArea(grid, x, y, prevX, prevY, layer, true, index)) return false;
    if (auto f = GetPathNotices().siteEntered) f(owner, index, sprite);
    return true;
}

bool IsCellOccupied(const PassGrid* grid, int x, int y, int layer, bool countUnits,
                    bool countBuildings, const WorldObject* except1, const WorldObject* except2) {
    if (grid == nullptr || !grid->ready || !grid->InMap(x, y)) return false;
    const PassCell& c = grid->Cell(layer == 1 ? 1 : 0, x, y);
    if ((c.flags & CellOccupied) == 0) return false;
    if (c.occupant != nullptr && (c.occupant == except1 || c.occupant == except2)) return false;
    // A flagged cell without an occupant has no kind to ask for, so it counts as occupied before
    // the object lookup.
    if (c.occupant == nullptr) return true;
    const int kind = GetPathObjects().kind(c.occupant);
    if (kind == ObjectKindBuilding) return countBuildings;
    if (kind == ObjectKindUnit) return countUnits;
    return true;
}

bool CanEnterCell(const PassGrid* grid, int x, int y, int size, int kind) {
    return EntryTest(grid, x, y, size, kind, 0);
}

bool CanEnterCellIgnoringUnits(const PassGrid* grid, int x, int y, int size, int kind) {
    return EntryTest(grid, x, y, size, kind, 1);
}

bool CanEnterCellStatic(const PassGrid* grid, int x, int y, int size, int kind) {
    return EntryTest(grid, x, y, size, kind, 2);
}

void GetMovementLayer(int kind, int& layerOut, int& mediumOut) {
    switch (kind) {
        case 0:
            layerOut = 0;
            mediumOut = 0;
            break;
        case 1:
            layerOut = 1;
            mediumOut = 0;
            break;
        case 2:
            layerOut = 0;
            mediumOut = 1;
            break;
        case 3:
            layerOut = 0;
            mediumOut = 2;
            break;
        default:
            break;
    }
}

bool IsFootprintTerrainPassable(const PassGrid* grid, int x, int y, int kind, int size) {
    if (grid == nullptr) return false;
    const auto& classes = GetTerrainState().terrainClass;
    int x0, x1, y0, y1;
    FootprintRange(grid, x, y, size, x0, x1, y0, y1);
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            // Reads the class table itself, so the answer does not depend on obstacle marks having
            // been set. Footprint cells beyond the map edge were clipped off and are not tested.
            if (MovementCost(kind, classes[cx * MaxMapCells + cy]) > 100) return false;
        }
    }
    return true;
}

bool IsFootprintFreeOfBuildings(PassGrid* grid, int x, int y, int size, int kind, BlockerList& list,
                                const WorldObject* except1, const WorldObject* except2) {
    // Units are passed over and do not appear in the list either; buildings and objects without an
    // id still block.
    return FootprintBlockers(grid, x, y, size, kind, list, except1, except2, false);
}

bool IsFootprintClear(PassGrid* grid, int x, int y, int size, int kind, BlockerList& list,
                      const WorldObject* except1, const WorldObject* except2) {
    return FootprintBlockers(grid, x, y, size, kind, list, except1, except2, true);
}

WorldObject* FindBlockingEnemy(const BlockerList& list, WorldObject* target, int owner) {
    WorldObject* enemy = nullptr;
    for (int i = 0; i < list.count; ++i) {
        if (list.ids[i] == NoBlockerId) continue;
        WorldObject* o = GetPathObjects().byId(list.ids[i], -1);
        if (o == nullptr) continue;
        // The target wins at once, whoever owns it. Failing that, the last listed object not
        // allied with the owner is returned, or null when there is none.
        if (o == target) return target;
        if (!GetPathObjects().sidesAllied(GetPathObjects().owner(o), owner)) enemy = o;
    }
    return enemy;
}

void FilterStandingBlockers(BlockerList& out, const BlockerList& list, int owner) {
    // Emptied before the input is read, so out and list must be two different lists.
    out.Clear();
    for (int i = 0; i < list.count; ++i) {
        const uint16_t id = list.ids[i];
        // There is no object to look up behind this value, so it is carried over unchanged.
        if (id == NoBlockerId) {
            out.Append(id);
            continue;
        }
        WorldObject* o = GetPathObjects().byId(id, -1);
        if (o == nullptr) continue;
        if (GetPathObjects().kind(o) != ObjectKindUnit ||
            GetPathObjects().canPathThroughUnit(o, owner))
            out.Append(id);
    }
}

void SetCellRegion(PassGrid* grid, int x, int y, SectorRegion* region, int size) {
    // Each size has its own region per cell, size 2 in regions[1], because a larger mover may be
    // cut off where a smaller one gets through. Regions are kept on layer 0 only.
    if (grid == nullptr || !grid->ready || !grid->InMap(x, y) || size < 1 || size > 3) return;
    grid->Cell(0, x, y).regions[size - 1] = region;
}

SectorRegion* GetCellRegion(const PassGrid* grid, int x, int y, int size) {
    if (grid == nullptr || !grid->ready || !grid->InMap(x, y) || size < 1 || size > 3) {
        return nullptr;
    }
    return grid->Cell(0, x, y).regions[size - 1];
}

// Must run while the object still exists, because the cells hold bare pointers that later checks
// hand to the object lookups. Only the pointer is cleared; the occupied flag and the counters stay
// as they are.
void ForgetOccupant(PassGrid* grid, const WorldObject* object) {
    if (grid == nullptr || !grid->ready || object == nullptr) return;
    for (auto& layer : grid->layers) {
        for (PassCell& c : layer) {
            if (c.occupant == object) c.occupant = nullptr;
        }
    }
}

void ForgetStaleOccupantCells(PassGrid* grid, const WorldObject* object) {
    if (grid == nullptr || !grid->ready || object == nullptr) return;
    int16_t ox = 0, oy = 0;
    // Without a known position no cell can be judged stale, so the grid is left alone.
    if (!GetPathObjects().cell(object, ox, oy)) return;
    for (auto& layer : grid->layers) {
        for (int y = 0; y < grid->height; ++y) {
            for (int x = 0; x < grid->width; ++x) {
                PassCell& c = layer[y * grid->stride + x];
                // The distance is the larger of the two axis offsets: for an object at (20, 20)
                // the cell (24, 17) is 4 away and kept, (25, 20) is 5 away and forgotten.
                if (c.occupant == object && std::max(std::abs(x - ox), std::abs(y - oy)) > 4) {
                    c.occupant = nullptr;
                }
            }
        }
    }
}
