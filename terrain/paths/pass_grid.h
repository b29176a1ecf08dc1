// The passability grid: what stands on every cell of the battle map and whether a footprint of
// a given size and movement kind may stand there. Two layers (0 ground and water, 1 flying),
// footprint counters (+1 per unit cell, +16 per building cell), feature bits, the scenario's
// event areas and the sites, and the sector graph's regions. Cell (x, y) is y x stride + x.
#pragma once

#include <cstdint>
#include <vector>

class TerrainView;
class MapSprite;
class WorldObject;
struct SectorRegion;

inline constexpr uint8_t CellOccupied = 0x80;
inline constexpr uint16_t NoArea = 0xFFFF;
inline constexpr uint16_t NoBlockerId = 0xFFFF;
inline constexpr int BlockerCapacity = 11;

struct PassCell {
    uint8_t flags = 0;                // bit 7: occupied
    uint8_t counters[3] = {0, 0, 0};  // footprint sizes 1, 2, 3
    uint8_t featureBits = 0;          // 1,2,4 ground; 8,16,32 water (sizes 1,2,3)
    uint16_t eventArea = NoArea;
    uint16_t site = NoArea;
    uint8_t area = 255;
    WorldObject* occupant = nullptr;
    SectorRegion* regions[3] = {nullptr, nullptr, nullptr};
    uint8_t reserved = 0;
    WorldObject* item = nullptr;
};

// A 16-bit count and its entries: object ids, or 0xFFFF for a blocker without one.
struct BlockerList {
    uint16_t count = 0;
    uint16_t ids[BlockerCapacity] = {};
    void Clear() { count = 0; }
    bool Append(uint16_t id) {
        if (count >= BlockerCapacity) return false;
        ids[count++] = id;
        return true;
    }
};

class PassGrid {
public:
    int16_t anchorX = -1, anchorY = -1;
    uint8_t ready = 0;
    int32_t width = 0, height = 0;
    int32_t stride = 0;
    std::vector<PassCell> layers[2];
    TerrainView* mapView = nullptr;
    // Raised each time the cells are made anew, so that what refers to the cells of an earlier
    // grid (the sector graph's regions) can tell.
    uint32_t serial = 0;

    PassCell& Cell(int layer, int x, int y) { return layers[layer][y * stride + x]; }
    const PassCell& Cell(int layer, int x, int y) const { return layers[layer][y * stride + x]; }
    bool InMap(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The battle's grid, null when none.
PassGrid* GetPassGrid();
// Creates the state's grid (freeing a previous one) and initialises it.
PassGrid* CreatePassGrid(TerrainView* mapView, int width, int height);
void DeletePassGrid();

void ResetPassGrid(PassGrid* grid);
// False for a null map view, a size outside 1..256 (refused) or a failed allocation.
bool InitPassGrid(PassGrid* grid, TerrainView* mapView, int width, int height, int zero);
void FreePassGrid(PassGrid* grid);
// Frees and deletes the battle's grid when there is one.
inline void DiscardPassGrid() {
    if (PassGrid* grid = GetPassGrid()) {
        FreePassGrid(grid);
        DeletePassGrid();
    }
}
// Forgets every occupant and clears the occupied bit, and also clears the footprint counters,
// which the objects rebuild when they mark themselves again, so they never count an object
// twice.
void ClearPassGridOccupants(PassGrid* grid, int zero = 0);

void AddUnitMark(PassGrid* grid, int x, int y, int kind);
void RemoveUnitMark(PassGrid* grid, int x, int y, int kind);
void AddBuildingMark(PassGrid* grid, int x, int y);
void RemoveBuildingMark(PassGrid* grid, int x, int y);
void MarkFeatureFootprint(PassGrid* grid, int x, int y);
void MarkGroundObstacle(PassGrid* grid, int x, int y);
void MarkWaterObstacle(PassGrid* grid, int x, int y);
void MarkTerrainObstacles(PassGrid* grid);
void MarkCellsBlocked(PassGrid* grid, int x, int y, int w, int h);

bool SetCellEventArea(PassGrid* grid, int x, int y, uint16_t index, int layer);
bool SetCellSite(PassGrid* grid, int x, int y, uint16_t index, int layer);
// prevX / prevY of -1 mean no previous cell.
bool CheckCellEventArea(PassGrid* grid, int owner, int x, int y, MapSprite* sprite, int prevX,
                        int prevY, int layer);
bool CheckCellSite(PassGrid* grid, int owner, int x, int y, MapSprite* sprite, int prevX, int prevY,
                   int layer);

bool IsCellOccupied(const PassGrid* grid, int x, int y, int layer, bool countUnits,
                    bool countBuildings, const WorldObject* except1, const WorldObject* except2);
bool CanEnterCell(const PassGrid* grid, int x, int y, int size, int kind);
bool CanEnterCellIgnoringUnits(const PassGrid* grid, int x, int y, int size, int kind);
bool CanEnterCellStatic(const PassGrid* grid, int x, int y, int size, int kind);
void GetMovementLayer(int kind, int& layerOut, int& mediumOut);
bool IsFootprintTerrainPassable(const PassGrid* grid, int x, int y, int kind, int size);
bool IsFootprintFreeOfBuildings(PassGrid* grid, int x, int y, int size, int kind, BlockerList& list,
                                const WorldObject* except1, const WorldObject* except2);
bool IsFootprintClear(PassGrid* grid, int x, int y, int size, int kind, BlockerList& list,
                      const WorldObject* except1, const WorldObject* except2);
WorldObject* FindBlockingEnemy(const BlockerList& list, WorldObject* target, int owner);
void FilterStandingBlockers(BlockerList& out, const BlockerList& list, int owner);
void SetCellRegion(PassGrid* grid, int x, int y, SectorRegion* region, int size);
SectorRegion* GetCellRegion(const PassGrid* grid, int x, int y, int size);
void ForgetOccupant(PassGrid* grid, const WorldObject* object);
void ForgetStaleOccupantCells(PassGrid* grid, const WorldObject* object);

// The movement cost of a kind (0..3) on a terrain class (0..12); above 100 forbids entry.
int16_t MovementCost(int kind, int terrainClass);
