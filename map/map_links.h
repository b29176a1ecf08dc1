// Operations of other parts of the game that the battle map calls: the world objects, the sector
// graph of the computer player, the network session, the graphics engine and the sound. Until
// those parts are built their minimal bodies live in map/not_yet_built_map.cpp as weak
// definitions, so that the real operation (or a test's fake) replaces them.
#pragma once

#include <cstdint>

class WorldObject;
class MapSprite;

// --- World objects -----------------------------------------------------------------------------
inline constexpr int ObjectKindUnit = 0;
inline constexpr int ObjectKindBuilding = 1;
uint16_t GetObjectId(const WorldObject* object);
// 0 unit, 1 building, 2 feature, 3 ground item, 4 other.
int GetObjectKind(const WorldObject* object);
int16_t GetObjectOwner(const WorldObject* object);
uint8_t GetObjectScratchMark(const WorldObject* object);
void SetObjectScratchMark(WorldObject* object, uint8_t value);
// The object registered under the id, null when none (or the id is negative).
WorldObject* GetObjectById(int id, int side);
// The cell of the object's sprite; false when it has none.
bool GetObjectCell(const WorldObject* object, int16_t& x, int16_t& y);
MapSprite* GetObjectSprite(const WorldObject* object);
// AllianceTable[a][b] != 0.
bool AreSidesAllied(int sideA, int sideB);
// False only for an allied unit walking a path.
bool CanPathThroughUnit(const WorldObject* unit, int side);
// A unit's own marks off the grid, and its re-mark operation.
void ClearTerrainMarks(WorldObject* unit, int zero);
void RemarkObject(WorldObject* object);
void RemoveBuildingFromGrid(WorldObject* building, int zero);
void PlaceBuildingOnGrid(WorldObject* building, int zero);
// The unit's type: movement kind (0 ground, 1 flying, 2 water, 3 amphibious) and footprint
// height in cells (1..3).
uint8_t GetUnitMovementKind(const WorldObject* unit);
uint8_t GetUnitFootprintSize(const WorldObject* unit);
// The missile range of the unit's status record (0 for melee units).
int GetUnitMissileRange(const WorldObject* unit);
bool IsCritterType(const WorldObject* unit);
bool IsSideComputerControlled(int side);

// --- Network session ---------------------------------------------------------------------------
bool IsNetHost();

// --- Scenario events and sites -----------------------------------------------------------------
void CheckEventConditions(int owner, int eventIndex, MapSprite* sprite);
void SiteEnter(int owner, int siteIndex, MapSprite* sprite);

// --- Graphics engine ---------------------------------------------------------------------------
bool IsPixelFormat555();
// The tile bitmap budget in bytes that the memory plan has set.
int32_t GetMapBitmapBudget();

// --- Sound -------------------------------------------------------------------------------------
void PlayUnitAcknowledge(MapSprite* sprite, int flag, int event);

// --- Sector graph (computer player) ------------------------------------------------------------
struct SectorRegion {
    uint16_t blockNumber = 0;
    uint8_t regionIndex = 0;
    int16_t representativeX = 0, representativeY = 0;
    uint8_t terrainClass = 255;  // 255: none
    int32_t floodDistance = -1;  // -1: not reached by the last flood
    SectorRegion* predecessor = nullptr;
    uint8_t routeFlag = 0;
    uint32_t stamp = 0;
    SectorRegion** neighbours = nullptr;  // linked regions
    int neighbourCount = 0;
};
bool SectorGraphExists();
void BuildSectorGraph();
void FloodSectors(SectorRegion* start, int zero, int footprintSize, int a, int b, int player,
                  bool computer);
void SetSectorSearchUnit(uint16_t unitId);
// The block (column, row; 0xFFFF when none) and region index to aim for.
bool FindSectorRoute(int16_t goalX, int16_t goalY, int footprintSize, int& blockColumn,
                     int& blockRow, int& regionIndex);
SectorRegion* FindRegionAtCell(int blockColumn, int blockRow, int regionIndex, int footprintSize);
SectorRegion* FindSectorRegion(int blockColumn, int blockRow, int regionIndex, int footprintSize);
// The block column and row of a block number.
void SectorBlockPosition(int blockNumber, int& blockColumn, int& blockRow);
// When the regions of a block for a footprint size last changed (milliseconds).
uint32_t GetSectorBlockChangeTime(int blockNumber, int footprintSize);
