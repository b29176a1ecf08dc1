// Operations of the computer player that are not built yet, with minimal bodies until they are:
// no script list or computer player exists, and the sector graph is one region.

#include "ai/not_yet_built.h"

#include "map/paths/pass_grid.h"

void LoadAIScriptList() {}
void FreeAIScriptList() {}
void FreeAIManager() {}

// Until the sector graph exists, the whole map is one region for each footprint size, reached
// from everywhere: the planner then aims straight at the goal's block and its grid search finds
// the way (or finds none).
namespace {
struct WholeMapRegions {
    SectorRegion regions[3];
    const PassGrid* grid = nullptr;
};
WholeMapRegions& Regions() {
    static WholeMapRegions regions;
    return regions;
}
}  // namespace

void FreeSectorGraph() {
    Regions().grid = nullptr;
}

bool SectorGraphExists() {
    return Regions().grid != nullptr && Regions().grid == GetPassGrid();
}
void BuildSectorGraph() {
    PassGrid* grid = GetPassGrid();
    WholeMapRegions& r = Regions();
    r.grid = grid;
    if (grid == nullptr) return;
    for (int s = 0; s < 3; ++s) r.regions[s].floodDistance = 0;
    for (int y = 0; y < grid->height; ++y) {
        for (int x = 0; x < grid->width; ++x) {
            for (int s = 1; s <= 3; ++s) SetCellRegion(grid, x, y, &r.regions[s - 1], s);
        }
    }
}
void FloodSectors(SectorRegion* start, int, int, int, int, int, bool) {
    if (start != nullptr) start->floodDistance = 0;
}
void SetSectorSearchUnit(uint16_t) {}
bool FindSectorRoute(int16_t x, int16_t y, int, int& column, int& row, int& index) {
    column = x / 8;
    row = y / 8;
    index = 0;
    return x >= 0 && y >= 0;
}
SectorRegion* FindRegionAtCell(int, int, int, int size) {
    return size >= 1 && size <= 3 ? &Regions().regions[size - 1] : nullptr;
}
SectorRegion* FindSectorRegion(int, int, int, int size) {
    return FindRegionAtCell(0, 0, 0, size);
}
void SectorBlockPosition(int blockNumber, int& column, int& row) {
    column = blockNumber % 32;
    row = blockNumber / 32;
}
uint32_t GetSectorBlockChangeTime(int, int) {
    return 0;
}
