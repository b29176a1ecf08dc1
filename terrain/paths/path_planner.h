// The path planner: every move of a unit is routed by one PathPlanner. The sector graph says
// through which regions the goal can be reached; a best-first search on the cell grid plans one
// leg at a time (f = steps + 2 x Chebyshev distance, buckets by f, last in first out). While
// walking the planner cuts corners, waits for units in the way, plans short detours around
// standing obstacles and reports a target or enemy in the way.
#pragma once

#include <cstdint>
#include <vector>

#include "terrain/paths/pass_grid.h"

class WorldObject;
struct SectorRegion;

struct PackedCell {
    int16_t x = -1;
    int16_t y = -1;
    bool operator==(const PackedCell&) const = default;
    bool IsNone() const { return x == -1 && y == -1; }
};
inline constexpr PackedCell NoCell{-1, -1};

inline constexpr int SectorWaypointCapacity = 700;
inline constexpr int StaticSearchBound = 2000;
inline constexpr int UnitsSearchBound = 4000;
inline constexpr int SearchBucketCount = 5000;
inline constexpr int SearchPoolSize = 65000;
inline constexpr int LegFLimit = 150;
inline constexpr int DetourFLimit = 90;
inline constexpr int DetourBufferCells = 100;
inline constexpr int FlyerLegCells = 32;

enum PlannerState : uint16_t { PlannerNew = 0, PlannerMoving = 1, PlannerWaiting = 2 };

struct SectorWaypoint {
    uint8_t regionIndex = 0;
    uint16_t blockNumber = 0;
    uint32_t time = 0;
};

struct PathPlanner {
    uint8_t footprintSize = 1;
    BlockerList blockers;
    PackedCell start, goal;
    std::vector<PackedCell> path;  // the start is not included; the last is the leg's target
    uint16_t length = 0;
    uint16_t nextIndex = 0;
    int32_t replanMode = -1;
    uint16_t state = PlannerNew;
    uint8_t waitTries = 0;
    uint8_t detourFailures = 0;
    WorldObject* target = nullptr;
    WorldObject* blocking = nullptr;
    WorldObject* unit = nullptr;
    uint8_t movementKind = 0;
    SectorRegion* goalRegion = nullptr;
    std::vector<SectorWaypoint> waypoints;  // at most SectorWaypointCapacity
    uint16_t waypointCount = 0;
    PackedCell legTarget;
    uint16_t waypointIndex = 0;
    uint8_t detourFailed = 0;
};

// What the last grid search did, for measurements.
struct SearchStatistics {
    uint32_t nodesExpanded = 0;
    uint32_t nodesOpened = 0;
};

void InitPathPlanner(PathPlanner& planner, WorldObject* unit);
void SetPathStart(PathPlanner& planner, int x, int y, bool replanNow, int mode);
void SetPathGoal(PathPlanner& planner, int x, int y, bool replanNow, int mode);
// buffer/capacity: a caller's buffer for a direct grid search, or null for the planner's own.
bool PlanPath(PathPlanner& planner, PackedCell start, PackedCell goal, PackedCell* buffer,
              int capacity, uint16_t& lengthOut, bool unitsMode, uint8_t fLimit);
bool ReplanPath(PathPlanner& planner, int mode);
bool ReplanPathTo(PathPlanner& planner, int x, int y);
// The next cell; NoCell-like (0xFFFF, 0xFFFF) when the target or an enemy blocks the way (see
// planner.blocking); `finished` set when the path is done or given up. The unit's own cell
// while it waits. With advance false it only looks.
PackedCell GetNextPathStep(PathPlanner& planner, bool advance, bool& finished);
void FreePathBuffer(PathPlanner& planner);

bool FindPathGrid(PathPlanner& planner, PackedCell start, PackedCell goal, bool unitsMode,
                  PackedCell* buffer, int capacity, uint16_t& lengthOut, uint8_t fLimit);
PackedCell ChooseSectorCell(PathPlanner& planner, PackedCell reference, int blockColumn,
                            int blockRow, int footprintSize, int regionIndex);
bool PlanNextLeg(PathPlanner& planner, uint16_t& lengthOut);
bool FindDetour(PathPlanner& planner);

uint8_t GetPathCostClass(int x, int y);
void BuildPathCostGrid();
void RebuildPathCostGrid();
uint32_t NextFloodStamp();
const SearchStatistics& GetLastSearchStatistics();
