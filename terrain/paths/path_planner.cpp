// The path planner: sector route, grid search in legs, walking with waits and detours.

#include "terrain/paths/path_planner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/clock/clock.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/paths/path_notices.h"
#include "terrain/paths/path_objects.h"
#include "terrain/paths/path_search_tables.h"
#include "terrain/paths/sector_routes.h"
#include "terrain/terrain_state.h"

namespace {

void Acknowledge(MapSprite* sprite, int kind, int variant) {
    if (auto f = GetPathNotices().unitAcknowledge) f(sprite, kind, variant);
}

// One set of tables, made at first use and kept in the terrain state, serves every planner. A
// search's nodes therefore last only until the next search writes over them, and a path has to be
// read out before another search starts.
PathSearchTables& Tables() {
    auto& state = GetTerrainState();
    if (!state.search) state.search = std::make_unique<PathSearchTables>();
    return *state.search;
}

// Nodes lie column by column, x times MaxMapCells plus y, whereas the passability grid lies row by
// row. An index worked out for one does not fit the other.
PathNode& Node(PathSearchTables& t, int x, int y) {
    return t.nodes[static_cast<size_t>(x) * MaxMapCells + y];
}

int Chebyshev(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// The outermost ring of cells is left out: on a map 64 wide, x may run from 1 to 62. The grid
// search keeps its neighbours to the same range.
bool IsInterior(const PassGrid* grid, PackedCell c) {
    return c.x >= 1 && c.y >= 1 && c.x <= grid->width - 2 && c.y <= grid->height - 2;
}

// nextIndex names the cell to step to, so the unit stands on the one before it: with nextIndex 3
// that is path[2]. Before the first step, or when the path no longer reaches that far, the start
// stands in.
PackedCell CurrentCell(const PathPlanner& p) {
    if (p.nextIndex > 0 && p.nextIndex - 1 < static_cast<int>(p.path.size())) {
        return p.path[p.nextIndex - 1];
    }
    return p.start;
}

int UnitSide(const PathPlanner& p) {
    return p.unit ? GetPathObjects().owner(p.unit) : -1;
}

// In units mode standing units block a cell. Otherwise they are ignored, so that a long route is
// not bent around units that may have moved on by the time it is walked.
bool EntryTest(const PassGrid* grid, int x, int y, int size, int kind, bool unitsMode) {
    return unitsMode ? CanEnterCell(grid, x, y, size, kind)
                     : CanEnterCellIgnoringUnits(grid, x, y, size, kind);
}

// Follows the parents from the goal backwards and fills the output from its end. The start is not
// written: from (5,5) to (8,5) the goal has 3 steps, giving (6,5), (7,5), (8,5). With no buffer
// the planner's own path is replaced and nextIndex returns to 0; a buffer that is too small fails
// before anything is written.
bool BuildPathFromNodes(PathPlanner& p, PackedCell* buffer, int capacity, PackedCell goal,
                        uint16_t& lengthOut) {
    PathSearchTables& t = Tables();
    const uint16_t length = Node(t, goal.x, goal.y).steps;
    PackedCell* out;
    if (buffer == nullptr) {
        p.path.assign(length, PackedCell{});
        p.nextIndex = 0;
        out = p.path.data();
    } else {
        if (length > capacity) return false;
        out = buffer;
    }
    PackedCell cell = goal;
    for (int i = length - 1; i >= 0; --i) {
        out[i] = cell;
        cell = Node(t, cell.x, cell.y).parent;
    }
    lengthOut = length;
    p.detourFailures = 0;
    return true;
}

// Follows the predecessors, which the flood in PlanPath must have set beforehand. Entry 0 is the
// region farthest along the route and the last entry is nearest the start, so PlanNextLeg counts
// its index down. Each entry keeps the current time, against which a later change of its block is
// measured.
bool CollectSectorWaypoints(PathPlanner& p) {
    p.waypoints.clear();
    const uint32_t now = tess::clock::TimeGetTime();
    // Regions from the goal back to the start. A chain longer than the planner holds keeps the
    // part nearest the start; the rest of the route is planned again once that part is walked.
    std::vector<SectorWaypoint> chain;
    // The count ends the walk even if the predecessors should form a ring.
    int guard = 0;
    for (SectorRegion* r = p.goalRegion; r != nullptr && guard < 65536; r = r->predecessor) {
        chain.push_back({r->regionIndex, r->blockNumber, now});
        r->routeFlag = 1;
        ++guard;
    }
    if (chain.size() > static_cast<size_t>(SectorWaypointCapacity)) {
        chain.erase(chain.begin(), chain.end() - SectorWaypointCapacity);
    }
    p.waypoints = std::move(chain);
    p.waypointCount = static_cast<uint16_t>(p.waypoints.size());
    return p.waypointCount > 0;
}

// The count of tries starts again at 0 with each call, so a new wait runs its full length even
// when the planner was waiting already.
void Wait(PathPlanner& p, bool acknowledge) {
    p.state = PlannerWaiting;
    p.waitTries = 0;
    if (acknowledge) Acknowledge(p.unit ? GetPathObjects().sprite(p.unit) : nullptr, 0, -1);
}

}  // namespace

// The reference points into the shared tables: the next grid search, whichever planner runs it,
// resets these numbers.
const SearchStatistics& GetLastSearchStatistics() {
    return Tables().statistics;
}

uint32_t NextFloodStamp() {
    // Never 0: a region made since the last flood carries stamp 0 and must not count as stamped.
    uint32_t& stamp = GetTerrainState().floodStamp;
    if (++stamp == 0) stamp = 1;
    return stamp;
}

// Because nodes lie column by column, the columns a map uses are one unbroken run from the
// beginning, and a narrower map needs only that part cleared.
void PreparePathSearch(int width) {
    PathSearchTables& t = Tables();
    const size_t columns = static_cast<size_t>(std::clamp(width, 0, MaxMapCells));
    // Zero is what the pages hold already and a valid node of no search.
    std::memset(static_cast<void*>(t.nodes.begin()), 0, columns * MaxMapCells * sizeof(PathNode));
    std::memset(static_cast<void*>(t.pool.begin()), 0, t.pool.size() * sizeof(SearchEntry));
}

// Does its work once, until RebuildPathCostGrid lowers the flag. The outer ring keeps class 0 in
// the table, so read classes through GetPathCostClass, which reports that ring as blocked.
void BuildPathCostGrid() {
    auto& state = GetTerrainState();
    if (state.terrainClassBuilt) return;
    PassGrid* grid = GetPassGrid();
    const TerrainView* view = grid && grid->mapView ? grid->mapView : GetTerrainView();
    state.terrainClass.fill(0);
    const int width = grid ? grid->width : GetMapWidth(view);
    const int height = grid ? grid->height : GetMapHeight(view);
    for (int x = 1; x <= width - 2; ++x) {
        for (int y = 1; y <= height - 2; ++y) {
            uint8_t cls = BlockedClass;
            if (GetCellPassability(view, x, y) != 0) {
                cls = std::min<uint8_t>(GetCellTerrainKind(view, x, y), BlockedClass);
            }
            state.terrainClass[x * MaxMapCells + y] = cls;
        }
    }
    MarkTerrainObstacles(grid);
    state.floodStamp = 0;
    // Raised before the sector graph is built, so that a call back into GetPathCostClass from
    // there reads the finished table and does not start this build again.
    state.terrainClassBuilt = true;
    if (!GetSectorRoutes().graphExists()) GetSectorRoutes().buildGraph();
}

void RebuildPathCostGrid() {
    // Only the classes and the terrain obstacles are made anew: a sector graph that already exists
    // is kept as it is.
    GetTerrainState().terrainClassBuilt = false;
    BuildPathCostGrid();
}

uint8_t GetPathCostClass(int x, int y) {
    BuildPathCostGrid();
    const PassGrid* grid = GetPassGrid();
    const int width = grid ? grid->width : GetMapWidth(GetTerrainView());
    const int height = grid ? grid->height : GetMapHeight(GetTerrainView());
    if (x < 1 || x >= width - 1 || y < 1 || y >= height - 1) return BlockedClass;
    return GetTerrainState().terrainClass[x * MaxMapCells + y];
}

// Everything the planner held is dropped, its path and target included. Without a unit the
// movement kind and footprint keep their defaults. The footprint is held to 1..3 because each grid
// cell has counters and regions for just those three sizes.
void InitPathPlanner(PathPlanner& p, WorldObject* unit) {
    BuildPathCostGrid();
    p = PathPlanner{};
    p.unit = unit;
    if (unit != nullptr) {
        p.movementKind = GetPathObjects().movementKind(unit);
        p.footprintSize =
            static_cast<uint8_t>(std::clamp<int>(GetPathObjects().footprintSize(unit), 1, 3));
    }
}

// An unchanged start returns before the replanning, so replanNow has no effect then; ReplanPath
// has to be called directly to force a new plan. SetPathGoal behaves the same way.
void SetPathStart(PathPlanner& p, int x, int y, bool replanNow, int mode) {
    const PackedCell c{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (c == p.start) return;
    p.start = c;
    if (replanNow) ReplanPath(p, mode);
}

void SetPathGoal(PathPlanner& p, int x, int y, bool replanNow, int mode) {
    const PackedCell c{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (c == p.goal) return;
    p.goal = c;
    if (replanNow) ReplanPath(p, mode);
}

// Length and nextIndex are zeroed first: a plan that fails leaves no cells to walk, and
// CurrentCell answers with the start, from which PlanNextLeg sets out.
bool ReplanPath(PathPlanner& p, int mode) {
    p.length = 0;
    p.nextIndex = 0;
    p.replanMode = mode;
    const bool ok = PlanPath(p, p.start, p.goal, nullptr, 0, p.length, false, 0);
    p.nextIndex = 0;
    return ok;
}

// Plans from the cell the unit has reached, not from the old start, and needs a path to exist
// already. The length goes to a local first, so a failure leaves the old path and its length in
// place, although start and goal may already be changed.
bool ReplanPathTo(PathPlanner& p, int x, int y) {
    if (p.path.empty()) return false;
    uint16_t length = 0;
    const PackedCell goal{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (!PlanPath(p, CurrentCell(p), goal, nullptr, 0, length, false, 0)) return false;
    p.detourFailures = 0;
    p.length = length;
    return true;
}

void FreePathBuffer(PathPlanner& p) {
    p.path.clear();
    p.path.shrink_to_fit();
    p.length = 0;
    p.nextIndex = 0;
}

// A best-first search over buckets indexed by f, the steps taken plus twice the Chebyshev distance
// left. The doubled distance draws it quickly to the goal at the price of a path that need not be
// the shortest. From (5,5) to (8,5) the start has f 6; stepping to (6,5) gives 1 + 4 = 5, to (5,6)
// 1 + 6 = 7, and to (4,5) 1 + 8 = 9. The smallest f goes first.
bool FindPathGrid(PathPlanner& p, PackedCell start, PackedCell goal, bool unitsMode,
                  PackedCell* buffer, int capacity, uint16_t& lengthOut, uint8_t fLimit) {
    if (start == goal) {
        lengthOut = 0;
        if (buffer == nullptr) {
            p.path.clear();
            p.nextIndex = 0;
        }
        return true;
    }
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready || !grid->InMap(start.x, start.y) ||
        !grid->InMap(goal.x, goal.y) || grid->width > MaxMapCells || grid->height > MaxMapCells) {
        return false;
    }
    PathSearchTables& t = Tables();
    // A node belongs to this search only if its stamp equals the generation, so raising the number
    // forgets all earlier nodes without clearing the table.
    if (++t.generation == 0) {  // the stamps wrapped: forget them all once
        for (PathNode& n : t.nodes) n.stamp = 0;
        t.generation = 1;
    }
    t.poolUsed = 0;
    t.statistics = {};
    const uint32_t gen = t.generation;

    // Lift the unit's own marks and the goal occupant's for the search.
    if (p.unit != nullptr) GetPathObjects().clearTerrainMarks(p.unit, 0);
    const int goalLayer = p.movementKind == 1 ? 1 : 0;
    WorldObject* goalOccupant = grid->Cell(goalLayer, goal.x, goal.y).occupant;
    // Remembers what was lifted from the goal so that the same thing is put back afterwards; -1
    // means nothing was. The unit itself is left out because its marks are lifted already.
    int goalOccupantKind = -1;
    if (goalOccupant != nullptr && goalOccupant != p.unit) {
        goalOccupantKind = GetPathObjects().kind(goalOccupant);
        if (goalOccupantKind == ObjectKindUnit) {
            GetPathObjects().clearTerrainMarks(goalOccupant, 0);
        } else if (goalOccupantKind == ObjectKindBuilding) {
            GetPathObjects().removeBuildingFromGrid(goalOccupant, 0);
        }
    }
    grid->anchorX = goal.x;
    grid->anchorY = goal.y;

    // Each bucket is the head of a chain through the pool, and -1 is an empty one.
    std::fill(t.buckets.begin(), t.buckets.end(), -1);
    // The newest entry of a bucket comes out first. A cell that finds the pool full or its f past
    // the last bucket is dropped; it is stamped all the same, so this search does not come back to
    // it.
    auto push = [&](PackedCell c, int f) {
        if (t.poolUsed >= SearchPoolSize || f >= SearchBucketCount) return false;
        SearchEntry& e = t.pool[t.poolUsed];
        e.cell = c;
        e.next = t.buckets[f];
        t.buckets[f] = t.poolUsed++;
        ++t.statistics.nodesOpened;
        return true;
    };
    PathNode& startNode = Node(t, start.x, start.y);
    startNode.steps = 0;
    startNode.g = 0;
    startNode.parent = NoCell;
    startNode.stamp = gen;
    startNode.f = static_cast<uint16_t>(2 * Chebyshev(start.x, start.y, goal.x, goal.y));
    push(start, startNode.f);

    const int bound = unitsMode ? UnitsSearchBound : StaticSearchBound;
    const int size = p.footprintSize;
    const int kind = p.movementKind;
    // The four diagonals come first: the corner test below relies on n < 4 meaning a diagonal
    // step.
    static constexpr int Dx[8] = {-1, 1, -1, 1, -1, 1, 0, 0};
    static constexpr int Dy[8] = {-1, -1, 1, 1, 0, 0, -1, 1};
    bool found = false;
    int f = startNode.f;
    while (!found) {
        if (fLimit != 0 && f > fLimit) break;
        int32_t index = t.buckets[f];
        // The chain is taken off its bucket before its cells are expanded. Left in place, the scan
        // for the next bucket would find the same cells again.
        t.buckets[f] = -1;
        while (index >= 0 && !found) {
            const PackedCell cell = t.pool[index].cell;
            index = t.pool[index].next;
            if (cell == goal) {
                found = true;
                break;
            }
            ++t.statistics.nodesExpanded;
            const PathNode& from = Node(t, cell.x, cell.y);
            for (int n = 0; n < 8; ++n) {
                const int nx = cell.x + Dx[n];
                const int ny = cell.y + Dy[n];
                if (nx < 1 || ny < 1 || nx > grid->width - 2 || ny > grid->height - 2) continue;
                PathNode& node = Node(t, nx, ny);
                // The first cell to reach a node stays its parent; a later and shorter way to it
                // is not considered.
                if (node.stamp == gen) continue;
                if (!EntryTest(grid, nx, ny, size, kind, unitsMode)) {
                    // A cell that cannot be entered is stamped too, so its other neighbours do not
                    // test it again.
                    node.stamp = gen;
                    continue;
                }
                // No diagonal step between two corners that cannot be entered.
                if (n < 4 && !EntryTest(grid, nx, cell.y, size, kind, unitsMode) &&
                    !EntryTest(grid, cell.x, ny, size, kind, unitsMode)) {
                    // Left without a stamp on purpose: the cell itself can be entered, and another
                    // neighbour may still reach it.
                    continue;
                }
                node.g = static_cast<uint16_t>(from.g + 1);
                node.steps = static_cast<uint16_t>(from.steps + 1);
                node.f = static_cast<uint16_t>(node.g + 2 * Chebyshev(nx, ny, goal.x, goal.y));
                node.parent = cell;
                node.stamp = gen;
                push(PackedCell{static_cast<int16_t>(nx), static_cast<int16_t>(ny)}, node.f);
            }
        }
        if (found) break;
        // One step changes the distance by at most one, so f changes by -1, +1 or +3. No bucket
        // below f - 1 can have filled meanwhile, and the scan may start there.
        int next = std::max(f - 1, 0);
        while (next < bound && t.buckets[next] < 0) ++next;
        if (next >= bound) break;
        f = next;
    }

    bool ok = false;
    if (found) ok = BuildPathFromNodes(p, buffer, capacity, goal, lengthOut);

    // The search loop is left by break and not by return, so the lifted marks go back on the grid
    // whether or not a path was found. A return added between the lifting and this point would
    // leave objects unmarked.
    if (p.unit != nullptr) GetPathObjects().remark(p.unit);
    if (goalOccupantKind == ObjectKindUnit) {
        GetPathObjects().remark(goalOccupant);
    } else if (goalOccupantKind == ObjectKindBuilding) {
        GetPathObjects().placeBuildingOnGrid(goalOccupant, 0);
    }
    grid->anchorX = -1;
    grid->anchorY = -1;
    return ok;
}

// Finds the cell nearest the reference that belongs to the given region or to a linked region the
// unit can enter, and whose footprint is free of buildings. Among equally near cells the first
// found stays, that is the lowest x and then the lowest y. Gives NoCell when the region is gone or
// no cell fits.
PackedCell ChooseSectorCell(PathPlanner& p, PackedCell reference, int blockColumn, int blockRow,
                            int footprintSize, int regionIndex) {
    PassGrid* grid = GetPassGrid();
    SectorRegion* region =
        GetSectorRoutes().findRegionAtCell(blockColumn, blockRow, regionIndex, footprintSize);
    if (grid == nullptr || region == nullptr) return NoCell;
    // A fresh stamp marks the accepted regions, so each cell below needs one comparison, and marks
    // left from earlier calls cannot match.
    const uint32_t stamp = NextFloodStamp();
    region->stamp = stamp;
    for (SectorRegion* n : region->links) {
        if (n->terrainClass == BuildingRegionClass ||
            MovementCost(p.movementKind, n->terrainClass) < 100) {
            n->stamp = stamp;
        }
    }
    // The window is 19 cells a side and reaches beyond the block into the linked regions: column 2
    // gives x from 11 to 29, and column 0 gives -5 to 13, cut to 1 to 13.
    const int x0 = std::max(8 * blockColumn - 5, 1);
    const int x1 = std::min(8 * blockColumn - 5 + 18, grid->width - 2);
    const int y0 = std::max(8 * blockRow - 5, 1);
    const int y1 = std::min(8 * blockRow - 5 + 18, grid->height - 2);
    PackedCell best = NoCell;
    int bestDistance = 1 << 30;
    BlockerList list;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            SectorRegion* r = GetCellRegion(grid, x, y, footprintSize);
            if (r == nullptr || r->stamp != stamp) continue;
            // A cell no nearer than the best cannot replace it: its footprint is not looked at.
            const int d = Chebyshev(x, y, reference.x, reference.y);
            if (d >= bestDistance) continue;
            if (!IsFootprintFreeOfBuildings(grid, x, y, footprintSize, p.movementKind, list,
                                            p.target, nullptr)) {
                continue;
            }
            bestDistance = d;
            best = PackedCell{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        }
    }
    return best;
}

// Without a buffer the result becomes the planner's own route: flood the sectors, pick a reachable
// goal, collect the waypoints and search the first leg. Units mode or an f limit skips the sectors
// and runs a single grid search, which is how FindDetour uses it. Start and goal must both lie
// inside the outer ring.
bool PlanPath(PathPlanner& p, PackedCell start, PackedCell goal, PackedCell* buffer, int capacity,
              uint16_t& lengthOut, bool unitsMode, uint8_t fLimit) {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready || !IsInterior(grid, start) || !IsInterior(grid, goal)) {
        return false;
    }
    if (buffer == nullptr) {
        p.start = start;
        p.goal = goal;
    }
    if (start == goal) {
        if (buffer == nullptr) p.nextIndex = 0;
        lengthOut = 0;
        return true;
    }
    const bool flying = p.movementKind == 1;
    const int size = p.footprintSize;
    SectorRegion* startRegion = GetCellRegion(grid, start.x, start.y, size);
    if (!flying && startRegion == nullptr) return false;
    if (unitsMode || fLimit != 0) {
        return FindPathGrid(p, start, goal, unitsMode, buffer, capacity, lengthOut, fLimit);
    }
    if (!flying) {
        const int side = UnitSide(p);
        const bool computer = side >= 0 && GetPathObjects().sideComputerControlled(side);
        // Flooded for the unit's own movement kind: a ship's route lies over water regions.
        GetSectorRoutes().flood(startRegion, p.movementKind, size, -1, -1, computer ? side : 255,
                                computer);
        GetSectorRoutes().setSearchUnit(p.unit ? GetPathObjects().id(p.unit) : 0xFFFF);
    }
    const int range =
        (p.target != nullptr && p.unit != nullptr) ? GetPathObjects().missileRange(p.unit) : 0;
    // A unit with a longer range and a target goes to the edge of a square around the goal, not
    // onto the goal. With the goal at (20,20), range 4 and the unit at (10,20), the ring runs from
    // 16 to 24 and (16,16), at distance 6, is met first; equally near cells do not replace it. If
    // no ring cell serves, the goal stays.
    if (range > 1) {
        const int x0 = std::max(goal.x - range, 1), x1 = std::min(goal.x + range, grid->width - 2);
        const int y0 = std::max(goal.y - range, 1), y1 = std::min(goal.y + range, grid->height - 2);
        std::vector<PackedCell> ring;
        for (int x = x0; x <= x1; ++x) ring.push_back({int16_t(x), int16_t(y0)});
        for (int x = x0; x <= x1; ++x) ring.push_back({int16_t(x), int16_t(y1)});
        for (int y = y0; y <= y1; ++y) ring.push_back({int16_t(x0), int16_t(y)});
        for (int y = y0; y <= y1; ++y) ring.push_back({int16_t(x1), int16_t(y)});
        PackedCell current = start;
        int16_t ux = 0, uy = 0;
        if (GetPathObjects().cell(p.unit, ux, uy)) current = {ux, uy};
        PackedCell best = NoCell;
        int bestDistance = 1 << 30;
        int bestFlood = -1;
        BlockerList list;
        for (const PackedCell c : ring) {
            if (!IsFootprintFreeOfBuildings(grid, c.x, c.y, size, p.movementKind, list, p.unit,
                                            nullptr)) {
                continue;
            }
            int flood = 0;
            if (!flying) {
                SectorRegion* r = GetCellRegion(grid, c.x, c.y, size);
                // A distance of -1 marks a region that the flood did not reach.
                if (r == nullptr || r->floodDistance == -1) continue;
                // Keeps a cell that is near in a straight line but far by route from winning: once
                // the best lies at flood distance 3, a region at 4 may still replace it and one at
                // 5 may not.
                if (!best.IsNone() && r->floodDistance > bestFlood + 1) continue;
                flood = r->floodDistance;
            }
            const int d = Chebyshev(c.x, c.y, current.x, current.y);
            if (d < bestDistance) {
                best = c;
                bestDistance = d;
                bestFlood = flood;
            }
        }
        if (!best.IsNone()) {
            goal = best;
            if (buffer == nullptr) p.goal = goal;
        }
    }
    // Flyers use no sectors. They advance in straight legs, so only the goal is needed.
    if (flying) {
        p.nextIndex = 0;
        p.waypointCount = 0;
        p.waypointIndex = 0;
        p.legTarget = goal;
        return PlanNextLeg(p, lengthOut);
    }
    uint32_t block = NoSectorBlock;
    int regionIndex = 0;
    if (!GetSectorRoutes().findNearestReachedRegion(block, goal.x, goal.y, regionIndex, size))
        return false;
    // The column is in the low 16 bits and the row in the high 16: block 0x00030005 is column 5,
    // row 3.
    const int blockColumn = static_cast<int>(block & 0xFFFF);
    const int blockRow = static_cast<int>(block >> 16);
    const PackedCell chosen = ChooseSectorCell(p, goal, blockColumn, blockRow, size, regionIndex);
    if (chosen.IsNone()) return false;
    // The unit already stands on the best cell it can reach. This counts as success with an empty
    // path, and waypointIndex 0 tells GetNextPathStep that the walk is over.
    if (chosen == start) {
        p.nextIndex = 0;
        lengthOut = 0;
        p.waypointIndex = 0;
        return true;
    }
    // From here the goal is the reachable cell, which may differ from the one asked for.
    p.goal = chosen;
    p.goalRegion = GetCellRegion(grid, chosen.x, chosen.y, size);
    if (!CollectSectorWaypoints(p)) return false;
    p.waypointIndex = p.waypointCount;
    return PlanNextLeg(p, lengthOut);
}

// Searches the next stretch from the current cell. On the ground each leg aims four waypoints
// nearer the goal: with 10 waypoints the index goes from 10 to 6, to 2 and then to 0, where the
// target is the goal itself. For flyers the index is only 1 while more legs follow and 0 on the
// last.
bool PlanNextLeg(PathPlanner& p, uint16_t& lengthOut) {
    const PackedCell current = CurrentCell(p);
    PackedCell target = p.goal;
    int k = 0;
    if (p.movementKind == 1) {
        const int dx = p.goal.x - current.x;
        const int dy = p.goal.y - current.y;
        if (std::max(std::abs(dx), std::abs(dy)) < FlyerLegCells + 1) {
            p.waypointIndex = 0;
        } else {
            p.waypointIndex = 1;
            auto sign = [](int v) { return v < 0 ? -1 : 1; };
            int tx, ty;
            if (dx == 0) {
                tx = current.x;
                ty = current.y + FlyerLegCells * sign(dy);
            } else if (dy == 0) {
                tx = current.x + FlyerLegCells * sign(dx);
                ty = current.y;
            } else if (std::abs(dx) <= std::abs(dy)) {
                // The longer axis moves a full leg and the shorter one in proportion. With dx 10
                // and dy -40, x grows by a quarter of FlyerLegCells and y falls by all of it.
                // Multiplying before dividing keeps the fraction from being lost to integer
                // division.
                tx = current.x + FlyerLegCells * sign(dy) * dx / dy;
                ty = current.y + FlyerLegCells * sign(dy);
            } else {
                tx = current.x + FlyerLegCells * sign(dx);
                ty = current.y + FlyerLegCells * sign(dx) * dy / dx;
            }
            target = {static_cast<int16_t>(tx), static_cast<int16_t>(ty)};
        }
        p.legTarget = target;
        p.nextIndex = 0;
        p.start = current;
        const bool ok = FindPathGrid(p, current, target, false, nullptr, 0, lengthOut, LegFLimit);
        if (&lengthOut != &p.length && ok) p.length = lengthOut;
        return ok;
    }
    k = p.waypointIndex - 4;
    if (k > 0 && k < static_cast<int>(p.waypoints.size()) && p.waypoints[k].time != 0) {
        const SectorWaypoint& w = p.waypoints[k];
        const uint32_t changed = GetSectorRoutes().blockChangeTime(w.blockNumber, p.footprintSize);
        // The block has changed since the waypoint was recorded, so its region index may no longer
        // name the same region. The whole route is planned again from here, with new times.
        if (tess::clock::TimeDiff(changed, w.time) > 0) {
            return PlanPath(p, current, p.goal, nullptr, 0, lengthOut, false, 0);
        }
        int column = 0, row = 0;
        GetSectorRoutes().blockPosition(w.blockNumber, column, row);
        SectorRegion* region =
            GetSectorRoutes().findRegion(w.blockNumber, w.regionIndex, p.footprintSize);
        if (region == nullptr) return false;
        target = ChooseSectorCell(p, {region->representativeX, region->representativeY}, column,
                                  row, p.footprintSize, w.regionIndex);
        if (target.IsNone()) return false;
    } else if (k <= 0 && p.waypointCount >= SectorWaypointCapacity && current != p.goal) {
        // The route was cut to what the planner holds: plan the rest from here.
        if (Chebyshev(current.x, current.y, p.goal.x, p.goal.y) > LegFLimit / 3) {
            // Nearer than this the goal is searched directly: the first f is twice the distance,
            // at most two thirds of LegFLimit, which leaves the rest for going around things.
            return PlanPath(p, current, p.goal, nullptr, 0, lengthOut, false, 0);
        }
    }
    if (!FindPathGrid(p, current, target, false, nullptr, 0, lengthOut, LegFLimit)) return false;
    if (&lengthOut != &p.length) p.length = lengthOut;
    // The leg's state is stored only after the search succeeded, so a failed leg can be tried
    // again from the same place. The cell was taken at the top because the search resets
    // nextIndex, after which CurrentCell would give the old start.
    p.start = current;
    p.legTarget = target;
    p.nextIndex = 0;
    p.waypointIndex = static_cast<uint16_t>(std::max(k, 0));
    return true;
}

// Searches around the units in the way to a later clear cell of the path and splices the result
// in. The clock is shared by all planners, so one attempt within 100 ticks makes the others return
// false at once, which the caller counts as a failed detour.
bool FindDetour(PathPlanner& p) {
    auto& state = GetTerrainState();
    const uint32_t now = tess::clock::TimeGetTime();
    if (tess::clock::TimeDiff(state.detourClock, now) > 0) return false;
    state.detourClock = now + 100;
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || p.length == 0) return false;

    std::vector<int> candidates;
    BlockerList list;
    for (int i = p.nextIndex; i < p.length; ++i) {
        const PackedCell c = p.path[i];
        if (IsFootprintClear(grid, c.x, c.y, p.footprintSize, p.movementKind, list, p.unit,
                             p.target)) {
            candidates.push_back(i);
            // After a clear cell up to eight are skipped, yet the last cell is still looked at.
            // With length 30 and i 4 the next is 13; with length 10 and i 4 the skip is 4 and the
            // next is 9, the last.
            i += std::min(std::max(p.length - i - 2, 0), 8);
        }
    }
    // No cell ahead is clear. If more legs follow, the detour is given up; on the last leg the
    // final cell is tried anyway.
    if (candidates.empty()) {
        if (p.waypointIndex != 0) return false;
        candidates.push_back(p.length - 1);
    }
    const PackedCell current = CurrentCell(p);
    PackedCell detour[DetourBufferCells];
    for (const int index : candidates) {
        uint16_t length = 0;
        if (!PlanPath(p, current, p.path[index], detour, DetourBufferCells, length, true,
                      DetourFLimit)) {
            continue;
        }
        // The walked part is kept so that nextIndex stays valid and now names the detour's first
        // cell. The detour ends on path[index], so the old path resumes one later: length 12,
        // nextIndex 3, index 6 and a detour of 5 give 3 + 5 + 5 = 13.
        std::vector<PackedCell> path(p.path.begin(), p.path.begin() + p.nextIndex);
        path.insert(path.end(), detour, detour + length);
        path.insert(path.end(), p.path.begin() + index + 1, p.path.begin() + p.length);
        p.path = std::move(path);
        p.length = static_cast<uint16_t>(p.path.size());
        return true;
    }
    return false;
}

// Tells the caller where to go now. The unit's current cell means wait, (-1,-1) with finished
// false means an enemy is in the way and stands in p.blocking, and finished true means the walk is
// over, whether at the goal or given up. Test finished before using the cell.
PackedCell GetNextPathStep(PathPlanner& p, bool advance, bool& finished) {
    finished = false;
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr) {
        finished = true;
        return NoCell;
    }
    MapSprite* sprite = p.unit ? GetPathObjects().sprite(p.unit) : nullptr;
    const int side = UnitSide(p);
    constexpr PackedCell Blocked{-1, -1};

    if (p.nextIndex >= p.length) {
        if (p.waypointIndex == 0) {
            finished = true;
            return NoCell;
        }
        // Nine calls wait and the tenth tries the leg again; a failure starts the count anew.
        if (p.state == PlannerWaiting && ++p.waitTries < 10) return CurrentCell(p);
        if (!PlanNextLeg(p, p.length)) {
            Wait(p, false);
            return CurrentCell(p);
        }
        if (p.length == 0) {
            finished = true;
            return NoCell;
        }
    }
    const PackedCell current = CurrentCell(p);
    // A later cell of the path that has come next to the unit is taken at once, but never
    // diagonally between two corners that the search would not pass either.
    for (int j = p.nextIndex + 1; j < p.length && j <= p.nextIndex + 4; ++j) {
        const PackedCell c = p.path[j];
        if (Chebyshev(c.x, c.y, current.x, current.y) > 1) continue;
        if (c.x != current.x && c.y != current.y &&
            !EntryTest(grid, c.x, current.y, p.footprintSize, p.movementKind, false) &&
            !EntryTest(grid, current.x, c.y, p.footprintSize, p.movementKind, false)) {
            continue;
        }
        p.nextIndex = static_cast<uint16_t>(j);
        break;
    }
    PackedCell next = p.path[p.nextIndex];
    bool blocked = false;
    if (!IsFootprintClear(grid, next.x, next.y, p.footprintSize, p.movementKind, p.blockers, p.unit,
                          nullptr)) {
        p.blocking = FindBlockingEnemy(p.blockers, p.target, side);
        if (p.blocking != nullptr && p.blocking == p.target) return Blocked;
        // The end of a leg is only a place on the way, so a new leg is planned instead of a detour
        // to the occupied cell.
        if (p.nextIndex == p.length - 1 && p.waypointIndex != 0) {
            if (p.state == PlannerWaiting && ++p.waitTries < 10) return current;
            PlanNextLeg(p, p.length);
            Wait(p, true);
            return current;
        }
        blocked = true;
    }
    if (blocked) {
        BlockerList standing;
        FilterStandingBlockers(standing, p.blockers, side);
        const bool waiting = p.state == PlannerWaiting;
        if (waiting) {
            // Four calls wait and the fifth looks for a detour.
            if (++p.waitTries < 5) return current;
        } else {
            p.waitTries = 0;
            p.detourFailures = 0;
            // The filter left no standing blocker, so the planner waits for the way to clear
            // before it spends a search on a detour.
            if (standing.count == 0) {
                p.detourFailed = 0;
                Wait(p, true);
                return current;
            }
            // The last cell of the whole route is held by something standing, so the walk ends
            // beside it.
            if (p.nextIndex == p.length - 1 && p.waypointIndex == 0) {
                finished = true;
                return NoCell;
            }
        }
        if (FindDetour(p)) {
            p.detourFailed = 0;
            // The splice changed the path, so the cell read earlier is out of date.
            next = p.path[p.nextIndex];
            if (IsFootprintClear(grid, next.x, next.y, p.footprintSize, p.movementKind, p.blockers,
                                 p.unit, nullptr)) {
                p.state = PlannerMoving;
                if (p.unit == nullptr || !GetPathObjects().isCritter(p.unit))
                    Acknowledge(sprite, 1, 1);
                p.waitTries = 0;
            } else {
                p.blocking = FindBlockingEnemy(p.blockers, p.target, side);
                if (p.blocking != nullptr) return Blocked;
                Wait(p, true);
                return current;
            }
        } else {
            p.detourFailed = 1;
            if (!waiting) {
                Wait(p, true);
                return current;
            }
            // Each failure is followed by another wait of five calls, so it takes 100 failures,
            // some 500 calls, before the leg is planned again or, on the last leg, the walk is
            // given up.
            if (++p.detourFailures < 100) {
                p.waitTries = 0;
                return current;
            }
            if (p.waypointIndex != 0) {
                PlanNextLeg(p, p.length);
                p.detourFailures = 0;
                return CurrentCell(p);
            }
            finished = true;
            return NoCell;
        }
    }
    // Without advance the step is reported but not taken. The planning and waiting above happen
    // all the same, so such a call can still change the planner.
    if (advance) {
        ++p.nextIndex;
        p.waitTries = 0;
        p.state = PlannerMoving;
    }
    return next;
}
