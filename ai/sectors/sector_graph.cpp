// The sector graph: blocks, their regions and links, site reservations and the graph's life.

#include "ai/sectors/sector_graph.h"

#include <algorithm>

#include "ai/ai_state.h"
#include "map/map_links.h"
#include "platform/clock/clock.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"

namespace {

// Terrain kind by cost class: 3 and 5 water, 10 and 12 blocked, the rest land.
constexpr uint8_t TerrainOfClass[13] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 2, 0, 2};
// Movement kind (0 ground, 1 flying, 2 water, 3 amphibious) against terrain kind.
constexpr bool MayEnter[4][3] = {
    {true, false, false},
    {true, true, true},
    {false, true, false},
    {true, true, false},
};

// The outermost ring of cells never gets a region. On a map 64 cells wide, x runs from 1 to 62,
// the same range that BuildBlockRegions scans.
bool IsInterior(const SectorGraph& g, int x, int y) {
    return x >= 1 && y >= 1 && x <= g.width - 2 && y <= g.height - 2;
}

// Footprint sizes count from 1 while the tables count from 0, and blocks lie row by row. Nothing
// is range-checked here, so callers clamp bx and by first.
SectorBlock& Block(SectorGraph& g, int size, int bx, int by) {
    return g.blocks[size - 1][static_cast<size_t>(by) * g.blocksPerSide + bx];
}

// Frees a block's regions for a size and clears them from its cells.
void ClearBlock(SectorGraph& g, PassGrid* grid, int size, int bx, int by) {
    // The cells hold plain pointers to regions that the block owns, so they are emptied before the
    // regions are destroyed. The far edge is clipped because the last block of a row or column can
    // reach past the map.
    const int x0 = bx * SectorBlockCells, y0 = by * SectorBlockCells;
    for (int y = y0; y < std::min(y0 + SectorBlockCells, g.height); ++y) {
        for (int x = x0; x < std::min(x0 + SectorBlockCells, g.width); ++x) {
            SetCellRegion(grid, x, y, nullptr, size);
        }
    }
    Block(g, size, bx, by).regions.clear();
}

// Gives the region every cell of the block that the start cell reaches through cells of the
// same kind: an ordinary region takes cells that the footprint may enter apart from units, a
// building region the cells that the same occupant closes.
void FillRegionCells(SectorGraph& g, PassGrid* grid, SectorRegion* region, int sx, int sy, int size,
                     int movementKind, const WorldObject* occupant) {
    // Integer division rounds down to the block's first cell: with 8 cells a side, a start at 13
    // gives 8. The fill stays within this block, so an area that spans two blocks becomes two
    // regions joined later by links.
    const int bx0 = (sx / SectorBlockCells) * SectorBlockCells;
    const int by0 = (sy / SectorBlockCells) * SectorBlockCells;
    const bool ordinary = region->terrainClass != BuildingRegionClass;
    // One slot per cell of the block is enough: a cell gets its region before it is pushed, and
    // cells with a region are skipped, so none is pushed twice.
    int stackX[SectorBlockCells * SectorBlockCells];
    int stackY[SectorBlockCells * SectorBlockCells];
    int top = 0;
    SetCellRegion(grid, sx, sy, region, size);
    stackX[top] = sx;
    stackY[top++] = sy;
    while (top > 0) {
        --top;
        const int cx = stackX[top], cy = stackY[top];
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx, ny = cy + dy;
                // The bounds are tested before the cell's region is read. Diagonal neighbours
                // count as touching, here as in LinkBlockRegions.
                if ((dx == 0 && dy == 0) || nx < bx0 || ny < by0 || nx >= bx0 + SectorBlockCells ||
                    ny >= by0 + SectorBlockCells || !IsInterior(g, nx, ny) ||
                    GetCellRegion(grid, nx, ny, size) != nullptr) {
                    continue;
                }
                const bool open = CanEnterCellIgnoringUnits(grid, nx, ny, size, movementKind);
                bool take;
                if (ordinary) {
                    take = open;
                } else {
                    // Occupants are compared by pointer, so two cells without an occupant also
                    // match. That can happen when the anchor cell is empty but the footprint is
                    // still closed.
                    take = !open && CanEnterCellStatic(grid, nx, ny, size, movementKind) &&
                           grid->Cell(0, nx, ny).occupant == occupant;
                }
                if (!take) continue;
                SetCellRegion(grid, nx, ny, region, size);
                stackX[top] = nx;
                stackY[top++] = ny;
            }
        }
    }
}

// Scans the block row by row for each footprint size. The first cell without a region starts a new
// one and the fill claims everything it reaches, so one pass covers the block. The new regions
// have no links until LinkBlockRegions runs.
void BuildBlockRegions(SectorGraph& g, PassGrid* grid, int bx, int by, uint32_t now) {
    for (int size = 1; size <= SectorFootprintSizes; ++size) {
        ClearBlock(g, grid, size, bx, by);
        SectorBlock& block = Block(g, size, bx, by);
        block.changeTime = now;
        const int x0 = std::max(bx * SectorBlockCells, 1);
        // The end is exclusive and leaves out the map's outer ring: on a width of 64 the last
        // block scans x from 56 to 62.
        const int x1 = std::min(bx * SectorBlockCells + SectorBlockCells, g.width - 1);
        const int y0 = std::max(by * SectorBlockCells, 1);
        const int y1 = std::min(by * SectorBlockCells + SectorBlockCells, g.height - 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (GetCellRegion(grid, x, y, size) != nullptr) continue;
                const uint8_t costClass = GetPathCostClass(x, y);
                const uint8_t terrain = SectorTerrainOfClass(costClass);
                if (terrain == SectorBlocked) continue;
                // The start cell's terrain picks the movement kind for the whole fill. By the
                // MayEnter table, kind 0 enters land alone and kind 2 water alone.
                const int movementKind = terrain == SectorLand ? 0 : 2;
                if (!CanEnterCellStatic(grid, x, y, size, movementKind)) continue;
                // A block holds at most 64 cells, so its regions fit the index byte.
                auto region = std::make_unique<SectorRegion>();
                region->regionIndex = static_cast<uint8_t>(block.regions.size());
                region->footprintSize = static_cast<uint8_t>(size);
                region->blockNumber = static_cast<uint16_t>(by * g.blocksPerSide + bx);
                // The middle of the block, not of the region: block column 3 gives x = 28 for all
                // its regions. The cell there may belong to another region or to none.
                region->representativeX = static_cast<int16_t>(bx * SectorBlockCells + 4);
                region->representativeY = static_cast<int16_t>(by * SectorBlockCells + 4);
                const WorldObject* occupant = nullptr;
                if (CanEnterCellIgnoringUnits(grid, x, y, size, movementKind)) {
                    // This is the start cell's class only. The fill doesn't compare cost classes,
                    // so other cells of the region may have a different one.
                    region->terrainClass = costClass;
                } else {
                    // Must be set before FillRegionCells, which reads it to choose between its two
                    // rules for taking cells.
                    region->terrainClass = BuildingRegionClass;
                    occupant = grid->Cell(0, x, y).occupant;
                    if (occupant != nullptr && GetObjectKind(occupant) == ObjectKindBuilding) {
                        region->buildingId = GetObjectId(occupant);
                    }
                }
                // Taken before the move empties the unique_ptr. The region itself stays in place
                // when the vector grows, so the pointers stored in cells remain valid.
                SectorRegion* r = region.get();
                block.regions.push_back(std::move(region));
                FillRegionCells(g, grid, r, x, y, size, movementKind, occupant);
            }
        }
    }
}

// Adds one direction only and keeps each link once, however many cells the two regions share along
// their border. The reverse link comes when the scan reaches a cell of the other region.
void AddRegionLink(SectorRegion* from, SectorRegion* to) {
    if (std::find(from->links.begin(), from->links.end(), to) == from->links.end()) {
        from->links.push_back(to);
    }
}

// Remakes the links of every region in an inclusive range of blocks. The blocks' regions must
// already be built, since links are found by comparing the regions of neighbouring cells.
void LinkBlockRegions(SectorGraph& g, PassGrid* grid, int bx0, int by0, int bx1, int by1) {
    for (int size = 1; size <= SectorFootprintSizes; ++size) {
        for (int by = by0; by <= by1; ++by) {
            for (int bx = bx0; bx <= bx1; ++bx) {
                // Flood results that may name a region of a rebuilt block go with the links.
                for (auto& r : Block(g, size, bx, by).regions) {
                    r->links.clear();
                    r->predecessor = nullptr;
                    r->floodDistance = -1;
                }
            }
        }
        const int x0 = std::max(bx0 * SectorBlockCells, 1);
        const int y0 = std::max(by0 * SectorBlockCells, 1);
        const int x1 = std::min((bx1 + 1) * SectorBlockCells, g.width - 1);
        const int y1 = std::min((by1 + 1) * SectorBlockCells, g.height - 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                SectorRegion* r = GetCellRegion(grid, x, y, size);
                if (r == nullptr) continue;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // Neighbours are limited by the map and not by the block range, so regions
                        // at the range's edge regain their links to blocks outside it.
                        if (nx < 0 || ny < 0 || nx >= g.width || ny >= g.height) continue;
                        SectorRegion* n = GetCellRegion(grid, nx, ny, size);
                        if (n != nullptr && n != r) AddRegionLink(r, n);
                    }
                }
            }
        }
    }
}

void RebuildRectangle(SectorGraph& g, PassGrid* grid, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    // A closed cell also closes the larger footprints anchored up to one column beside it and two
    // rows below it: their blocks are rebuilt too.
    const int left = std::max(x - 1, 0), top = std::max(y, 0);
    // For x = 8, y = 8 and a size of 2 by 2, the cells become 7 to 10 across and 8 to 11 down.
    // With 8-cell blocks that rebuilds columns 0 and 1 of row 1.
    const int right = std::min(x + w, g.width - 1), bottom = std::min(y + h + 1, g.height - 1);
    // A rectangle well outside the map comes out of the clipping with its ends reversed.
    if (left > right || top > bottom) return;
    const int bx0 = left / SectorBlockCells, bx1 = right / SectorBlockCells;
    const int by0 = top / SectorBlockCells, by1 = bottom / SectorBlockCells;
    NoteSectorGraphChange(g);
    const uint32_t now = tess::clock::TimeGetTime();
    // All blocks are rebuilt before any linking, because a link may join two blocks of this same
    // rectangle.
    for (int bx = bx0; bx <= bx1; ++bx) {
        for (int by = by0; by <= by1; ++by) BuildBlockRegions(g, grid, bx, by, now);
    }
    const int last = g.blocksPerSide - 1;
    // The ring of blocks around the rebuilt ones is relinked too: its regions may still point to
    // regions just destroyed. One block is enough, as links only join regions whose cells touch.
    LinkBlockRegions(g, grid, std::max(bx0 - 1, 0), std::max(by0 - 1, 0), std::min(bx1 + 1, last),
                     std::min(by1 + 1, last));
}

// Clears the regions from the cells when the grid they were built on is still the battle's.
void ReleaseGraph(SectorGraph& g) {
    PassGrid* grid = GetPassGrid();
    // The serial is compared as well as the address, since a later grid could be allocated at the
    // same place. If either differs, the cells are left alone.
    if (grid != nullptr && grid == g.grid && grid->serial == g.gridSerial && grid->ready) {
        for (int y = 0; y < grid->height; ++y) {
            for (int x = 0; x < grid->width; ++x) {
                for (int size = 1; size <= SectorFootprintSizes; ++size) {
                    SetCellRegion(grid, x, y, nullptr, size);
                }
            }
        }
    }
    for (auto& table : g.blocks) table.clear();
    NoteSectorGraphChange(g);
}

// Corners are inclusive and are changed in place. False means that no interior cell is left, as
// for a rectangle lying wholly on the outer ring.
bool ClipToInterior(const PassGrid* grid, int& x0, int& y0, int& x1, int& y1) {
    x0 = std::max(x0, 1);
    y0 = std::max(y0, 1);
    x1 = std::min(x1, grid->width - 2);
    y1 = std::min(y1, grid->height - 2);
    return x0 <= x1 && y0 <= y1;
}

}  // namespace

// Class 5 gives water. Numbers outside the table, such as -1 or 13, count as blocked.
uint8_t SectorTerrainOfClass(int costClass) {
    return costClass >= 0 && costClass < 13 ? TerrainOfClass[costClass] : SectorBlocked;
}

bool MovementMayEnterTerrain(int movementKind, int terrainKind) {
    if (movementKind < 0 || movementKind > 3 || terrainKind < 0 || terrainKind > 2) return false;
    return MayEnter[movementKind][terrainKind];
}

// Returns null for a graph built on another grid as well as for none, so callers never get regions
// that belong to an earlier grid. The AI state keeps ownership.
SectorGraph* GetSectorGraph() {
    SectorGraph* g = GetAIState().sectorGraph.get();
    const PassGrid* grid = GetPassGrid();
    if (g == nullptr || !g->built || grid == nullptr || g->grid != grid ||
        g->gridSerial != grid->serial) {
        return nullptr;
    }
    return g;
}

bool SectorGraphExists() {
    return GetSectorGraph() != nullptr;
}

// Does nothing while a current graph exists or the grid isn't ready, so it may be called
// repeatedly.
void BuildSectorGraph() {
    if (SectorGraphExists()) return;
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return;
    auto& holder = GetAIState().sectorGraph;
    // A graph of an earlier grid: its cells are gone, its regions are dropped.
    if (holder) ReleaseGraph(*holder);
    holder = std::make_unique<SectorGraph>();
    SectorGraph& g = *holder;
    g.built = true;
    g.grid = grid;
    g.gridSerial = grid->serial;
    g.width = grid->width;
    g.height = grid->height;
    // Blocks per side from the larger side, so that non-square maps are covered too.
    const int cells = std::max(g.width, g.height);
    // Rounds up so that a partial block at the edge still counts: 100 cells in blocks of 8 give 13
    // per side.
    g.blocksPerSide =
        std::min((cells + SectorBlockCells - 1) / SectorBlockCells, SectorMaxBlocksPerSide);
    g.squaresPerSide = (cells + SectorSquareCells - 1) / SectorSquareCells;
    for (auto& table : g.blocks) {
        table.clear();
        table.resize(static_cast<size_t>(g.blocksPerSide) * g.blocksPerSide);
    }
    g.strength.assign(static_cast<size_t>(g.squaresPerSide) * g.squaresPerSide, {});
    // Needs the sizes and the resized tables from above. Covering the whole map, it builds and
    // links every block through the same path as a later partial change.
    RebuildRectangle(g, grid, 0, 0, g.width, g.height);
    // Clears the reservations of the whole interior, so any site reserved before the graph was
    // built loses its marks.
    ReleaseSectorMarks(0, 0, g.width, g.height);
    g.nextStrengthRefresh = 0;
    g.searchUnit = -1;
}

// Without a current graph the whole map is built instead, which already covers the rectangle.
void RebuildSectors(int x, int y, int width, int height) {
    SectorGraph* g = GetSectorGraph();
    if (g == nullptr) {
        BuildSectorGraph();
        return;
    }
    RebuildRectangle(*g, GetPassGrid(), x, y, width, height);
}

void NoteFeatureChange(int, int, int, int) {}

// Marks every interior cell of the rectangle and returns whether all were free before. A false
// result undoes nothing: the cells stay marked. With no ready grid, or no interior cell, there is
// nothing to conflict with and the result is true.
bool ReserveSiteCells(int x, int y, int width, int height) {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return true;
    // Turns the size into inclusive corners: x = 10 with width 3 covers 10 to 12.
    int x0 = x, y0 = y, x1 = x + width - 1, y1 = y + height - 1;
    if (!ClipToInterior(grid, x0, y0, x1, y1)) return true;
    bool free = true;
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            PassCell& cell = grid->Cell(0, cx, cy);
            if (cell.reserved != 0) free = false;
            cell.reserved = 1;
        }
    }
    return free;
}

// Returns whether every interior cell of the rectangle was still marked, and clears them all
// either way. Unlike ReserveSiteCells, it returns false when no grid is ready.
bool ReleaseSectorMarks(int x, int y, int width, int height) {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return false;
    // Exactly the rectangle that was reserved: a cell beyond it may belong to another site.
    int x0 = x, y0 = y, x1 = x + width - 1, y1 = y + height - 1;
    if (!ClipToInterior(grid, x0, y0, x1, y1)) return true;
    bool all = true;
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            PassCell& cell = grid->Cell(0, cx, cy);
            if (cell.reserved == 0) all = false;
            cell.reserved = 0;
        }
    }
    return all;
}

void FreeSectorGraph() {
    auto& holder = GetAIState().sectorGraph;
    if (!holder) return;
    // The cells must drop their region pointers before the graph that owns the regions goes.
    ReleaseGraph(*holder);
    holder.reset();
}

// The id is kept in the graph: it is dropped when there is no current one, and a newly built graph
// starts again at -1.
void SetSectorSearchUnit(uint16_t unitId) {
    if (SectorGraph* g = GetSectorGraph()) g->searchUnit = static_cast<int16_t>(unitId);
}

int16_t GetSectorSearchUnit() {
    const SectorGraph* g = GetSectorGraph();
    return g != nullptr ? g->searchUnit : -1;
}

// The result points into the block and lasts only until that block is rebuilt or the graph is
// freed. Indexes follow the order of creation, so after a rebuild the same index may name a
// different region.
SectorRegion* FindSectorRegion(int blockNumber, int regionIndex, int footprintSize) {
    SectorGraph* g = GetSectorGraph();
    if (g == nullptr || footprintSize < 1 || footprintSize > SectorFootprintSizes ||
        blockNumber < 0 || blockNumber >= g->blocksPerSide * g->blocksPerSide || regionIndex < 0) {
        return nullptr;
    }
    auto& regions = g->blocks[footprintSize - 1][static_cast<size_t>(blockNumber)].regions;
    if (regionIndex >= static_cast<int>(regions.size())) return nullptr;
    return regions[static_cast<size_t>(regionIndex)].get();
}

// Takes block coordinates, not cells. Column and row are checked separately because a column past
// the side would still give a valid number: with 8 blocks per side, row 1 column 8 would become
// 16, the start of row 2.
SectorRegion* FindRegionAtCell(int blockColumn, int blockRow, int regionIndex, int footprintSize) {
    const SectorGraph* g = GetSectorGraph();
    if (g == nullptr || blockColumn < 0 || blockRow < 0 || blockColumn >= g->blocksPerSide ||
        blockRow >= g->blocksPerSide) {
        return nullptr;
    }
    return FindSectorRegion(blockRow * g->blocksPerSide + blockColumn, regionIndex, footprintSize);
}

// The reverse of row * side + column: with 8 blocks per side, block 19 is column 3, row 2. Without
// a graph the side counts as 1, which avoids dividing by zero.
void SectorBlockPosition(int blockNumber, int& blockColumn, int& blockRow) {
    const SectorGraph* g = GetSectorGraph();
    const int side = g != nullptr && g->blocksPerSide > 0 ? g->blocksPerSide : 1;
    blockColumn = blockNumber % side;
    blockRow = blockNumber / side;
}

// The clock time at which the block's regions were last rebuilt, or 0 for bad arguments or no
// graph. Blocks that were only relinked beside a change keep their old time.
uint32_t GetSectorBlockChangeTime(int blockNumber, int footprintSize) {
    SectorGraph* g = GetSectorGraph();
    if (g == nullptr || footprintSize < 1 || footprintSize > SectorFootprintSizes ||
        blockNumber < 0 || blockNumber >= g->blocksPerSide * g->blocksPerSide) {
        return 0;
    }
    return g->blocks[footprintSize - 1][static_cast<size_t>(blockNumber)].changeTime;
}
