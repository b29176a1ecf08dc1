// Minimal bodies of the operations of other parts of the game that the battle map calls, until
// those parts are built. Weak, so that the real operation replaces them: no objects, no sector
// graph, a single machine that is the host, the 5-6-5 display format.

#include "map/map_links.h"

#define TESS_WEAK __attribute__((weak))

TESS_WEAK uint16_t GetObjectId(const WorldObject*) { return 0xFFFF; }
TESS_WEAK int GetObjectKind(const WorldObject*) { return 4; }
TESS_WEAK int16_t GetObjectOwner(const WorldObject*) { return -1; }
TESS_WEAK uint8_t GetObjectScratchMark(const WorldObject*) { return 0; }
TESS_WEAK void SetObjectScratchMark(WorldObject*, uint8_t) {}
TESS_WEAK WorldObject* GetObjectById(int, int) { return nullptr; }
TESS_WEAK bool GetObjectCell(const WorldObject*, int16_t&, int16_t&) { return false; }
TESS_WEAK MapSprite* GetObjectSprite(const WorldObject*) { return nullptr; }
TESS_WEAK bool AreSidesAllied(int a, int b) { return a == b; }
TESS_WEAK bool CanPathThroughUnit(const WorldObject*, int) { return true; }
TESS_WEAK void ClearTerrainMarks(WorldObject*, int) {}
TESS_WEAK void RemarkObject(WorldObject*) {}
TESS_WEAK void RemoveBuildingFromGrid(WorldObject*, int) {}
TESS_WEAK void PlaceBuildingOnGrid(WorldObject*, int) {}
TESS_WEAK uint8_t GetUnitMovementKind(const WorldObject*) { return 0; }
TESS_WEAK uint8_t GetUnitFootprintSize(const WorldObject*) { return 1; }
TESS_WEAK int GetUnitMissileRange(const WorldObject*) { return 0; }
TESS_WEAK bool IsCritterType(const WorldObject*) { return false; }
TESS_WEAK bool IsSideComputerControlled(int) { return false; }
TESS_WEAK bool IsNetHost() { return true; }
TESS_WEAK void CheckEventConditions(int, int, MapSprite*) {}
TESS_WEAK void SiteEnter(int, int, MapSprite*) {}
TESS_WEAK bool IsPixelFormat555() { return false; }
TESS_WEAK int32_t GetMapBitmapBudget() { return 8 * 1024 * 1024; }
TESS_WEAK void PlayUnitAcknowledge(MapSprite*, int, int) {}
TESS_WEAK bool SectorGraphExists() { return false; }
TESS_WEAK void BuildSectorGraph() {}
TESS_WEAK void FloodSectors(SectorRegion*, int, int, int, int, int, bool) {}
TESS_WEAK void SetSectorSearchUnit(uint16_t) {}
TESS_WEAK bool FindSectorRoute(int16_t, int16_t, int, int& column, int& row, int& index) {
    column = row = 0xFFFF;
    index = 0;
    return false;
}
TESS_WEAK SectorRegion* FindRegionAtCell(int, int, int, int) { return nullptr; }
TESS_WEAK SectorRegion* FindSectorRegion(int, int, int, int) { return nullptr; }
TESS_WEAK void SectorBlockPosition(int blockNumber, int& column, int& row) {
    column = blockNumber % 32;
    row = blockNumber / 32;
}
TESS_WEAK uint32_t GetSectorBlockChangeTime(int, int) { return 0; }
