// The sector graph: a coarse view of the battle map for route planning and the computer players.
// The map is cut into blocks of 8 x 8 cells; inside a block the cells that a footprint (size 1 to
// 3) can move between form regions, and regions of neighbouring cells are linked. A flood over
// the regions tells the path planner whether and how far a goal can be reached before its cell
// search runs. The graph also keeps a per-side map of enemy strength on squares of 16 x 16 cells.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "terrain/paths/sector_region.h"

class PassGrid;
class WorldObject;

inline constexpr int SectorBlockCells = 8;
inline constexpr int SectorSquareCells = 16;
inline constexpr int SectorMaxBlocksPerSide = 32;
inline constexpr int SectorFootprintSizes = 3;
inline constexpr int SectorSides = 7;
inline constexpr int WeightedFloodBuckets = 500;
inline constexpr int PlainFloodBuckets = 4;
inline constexpr int MaxWeightedStepCost = 499;
inline constexpr int NearestRegionBlockLimit = 500;
inline constexpr int NearestRegionMorePositions = 9;
inline constexpr uint32_t StrengthRefreshMs = 3000;

// Terrain kinds of the cost classes, as the flood sees them.
enum SectorTerrain : uint8_t { SectorLand = 0, SectorWater = 1, SectorBlocked = 2 };

struct SectorBlock {
    std::vector<std::unique_ptr<SectorRegion>> regions;  // in creation order
    uint32_t changeTime = 0;  // when its regions were last built (real milliseconds)
};

// Raw and spread enemy strength of one 16 x 16 square, per side.
struct SectorStrengthSquare {
    int32_t raw[SectorSides] = {};
    int32_t spread[SectorSides] = {};
};

// The inputs of the flood whose results (distance, predecessor) the regions of a footprint size
// hold, with the graph's change count at that time.
struct SectorFloodInputs {
    bool valid = false;
    const SectorRegion* start = nullptr;
    int movementKind = 0, distanceLimit = 0, dangerLimit = 0, side = 0;
    bool weighted = false;
    uint32_t changeCount = 0;
    bool operator==(const SectorFloodInputs&) const = default;
};

// A route flood's results kept apart from the regions: every region's distance and predecessor
// (of the flood's footprint size, in the graph's order) and the building distances the flood
// wrote, in the order it wrote them.
struct SectorFloodCopy {
    SectorFloodInputs inputs;
    int footprintSize = 0;
    std::vector<std::pair<int32_t, SectorRegion*>> regions;
    std::vector<std::pair<uint16_t, int32_t>> buildings;
    uint32_t lastUse = 0;
};
inline constexpr size_t SectorFloodCopies = 8;

struct SectorGraph {
    bool built = false;
    // Counts every change of what a flood reads: the regions, their links and the strength map.
    uint32_t changeCount = 0;
    // The flood the regions of each footprint size hold now.
    SectorFloodInputs lastFlood[SectorFootprintSizes];
    // The grid whose cells hold the regions (and its serial, so a new grid at the same address is
    // not taken for it).
    const PassGrid* grid = nullptr;
    uint32_t gridSerial = 0;
    int width = 0, height = 0;
    int blocksPerSide = 0;
    int squaresPerSide = 0;
    // Blocks by footprint size 1..3, each blocksPerSide x blocksPerSide (by x side + bx).
    std::vector<SectorBlock> blocks[SectorFootprintSizes];
    std::vector<SectorStrengthSquare> strength;
    uint32_t nextStrengthRefresh = 0;
    int16_t searchUnit = -1;
    // The flood distance of the buildings whose regions the last weighted flood reached, by id.
    std::unordered_map<uint16_t, int32_t> buildingDistances;
    // The flood's bucket queue, kept between floods.
    std::vector<std::vector<SectorRegion*>> buckets;
    // The bucket a flood walks; kept with the buckets so that the storage they trade stays.
    std::vector<SectorRegion*> floodCurrent;
    // The building distances the last flood wrote, in order.
    std::vector<std::pair<uint16_t, int32_t>> floodBuildingWrites;
    // The latest route floods: the units of a side ordered at once start in a few regions, taken
    // in turn, so a route flood of inputs flooded lately is put back from its copy, not flooded
    // again. A copy is good only while the change count it was made at holds.
    std::vector<SectorFloodCopy> floodCopies;
    uint32_t floodCopyUses = 0;
};

// The graph of the running battle, null when none is built for the current passability grid.
SectorGraph* GetSectorGraph();
bool SectorGraphExists();
// Builds the graph once for the battle's grid: regions and links of the whole map, every
// reservation mark cleared.
void BuildSectorGraph();
// After a building, feature or wall changed the passability of a cell rectangle: rebuilds the
// regions of the blocks it touches and the links of those blocks and their neighbours. Builds
// the whole graph when none exists.
void RebuildSectors(int x, int y, int width, int height);
// Kept for the callers that mark feature changes; RebuildSectors does the work.
void NoteFeatureChange(int x, int y, int width, int height);
// Reserves a building site (the rectangle clipped to the map's interior): true when no cell of it
// was reserved before.
bool ReserveSiteCells(int x, int y, int width, int height);
// Releases a site's reservation: true when every cell of it was reserved.
bool ReleaseSectorMarks(int x, int y, int width, int height);
// Frees the regions, clears them from the cells of the grid they were built on and forgets the
// graph.
void FreeSectorGraph();
// Serves the graph to the path planner (terrain/paths/sector_routes.h).
void InstallSectorRoutes();

// The bucket-queue flood from a region over the regions of its footprint size. movementKind
// 0 ground, 1 flying, 2 water, 3 amphibious; limits of -1 mean none; side 0..6 or 255 (none)
// chooses the strength map that the danger limit and the weighting read.
void FloodSectors(SectorRegion* start, int movementKind, int footprintSize, int distanceLimit,
                  int dangerLimit, int side, bool weighted);
// The flood for a route: many units of a side ordered at once start from the same region, so a
// flood whose inputs equal those of the flood the regions still hold, with nothing it reads
// changed since, is not run again. Its results are exactly those a new flood would give.
void FloodSectorsForRoute(SectorRegion* start, int movementKind, int footprintSize,
                          int distanceLimit, int dangerLimit, int side, bool weighted);
// Counts a change of the regions, their links or the strength map: every kept flood is stale.
void NoteSectorGraphChange(SectorGraph& g);
void SetSectorSearchUnit(uint16_t unitId);
int16_t GetSectorSearchUnit();
// The region with that index in a block's list for footprint size 1..3; null when none.
SectorRegion* FindSectorRegion(int blockNumber, int regionIndex, int footprintSize);
SectorRegion* FindRegionAtCell(int blockColumn, int blockRow, int regionIndex, int footprintSize);
// After a flood: the reached region nearest to a cell. packedBlock is bx | by << 16, NoSectorBlock
// when none was found (then the result is false).
bool FindNearestReachedRegion(uint32_t& packedBlock, int x, int y, int& regionIndex,
                              int footprintSize);
// The block column and row of a block number.
void SectorBlockPosition(int blockNumber, int& blockColumn, int& blockRow);
// When the regions of a block for a footprint size were last built (0 when unknown).
uint32_t GetSectorBlockChangeTime(int blockNumber, int footprintSize);
// Forgets the building distances of a side, then floods weighted for the side from `start`
// (footprint size 1): every reached building gets its distance.
void MeasureBuildingDistances(SectorRegion* start, int side);
// The distance the last MeasureBuildingDistances gave a building, -1 when unreached.
int32_t GetBuildingFloodDistance(uint16_t buildingId);

// The enemy strength map: refreshed at most every 3 s of real time from the sprites of every
// map row; each side sees the units and armed buildings of the sides it is not allied with.
void UpdateSectorStrength();
void SpreadSectorStrength();
int32_t GetSectorStrength(int side, int x, int y);

// The terrain kind of a cost class, and whether a movement kind may enter a terrain kind.
uint8_t SectorTerrainOfClass(int costClass);
bool MovementMayEnterTerrain(int movementKind, int terrainKind);
