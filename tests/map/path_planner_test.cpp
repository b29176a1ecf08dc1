/*
 * Checks route search and step-by-step walking on small generated maps. A planner is set up for a
 * unit, or for none, then PlanPath or FindPathGrid fills its path and length, and GetNextPathStep
 * hands the cells out while reacting to whatever has since moved into the way. Results are judged
 * by two helpers that share no code with the search: a breadth-first count of the fewest steps and
 * a walk along the finished path. Both ignore units, so tests about units in the way compare the
 * returned cells directly. Searches work on the shared grid, and several tests verify that its
 * marks are intact afterwards.
 */
#include "terrain/paths/path_planner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>

#include "map/map_state.h"
#include "platform/clock/clock.h"
#include "tests/map/map_fakes.h"

namespace {

// Map callback for open ground. In the other callbacks here 12 closes a cell to walkers, while 3
// stops walkers but lets flyers through.
uint8_t Open(int, int) {
    return 0;
}

// Shortest number of 8-way steps by breadth-first search with the same step rules.
int BfsSteps(const PassGrid* grid, PackedCell s, PackedCell g, int size, int kind) {
    // Holds the step count per cell, with -1 for cells not reached yet.
    std::vector<int> dist(grid->width * grid->height, -1);
    std::deque<PackedCell> q{s};
    dist[s.y * grid->width + s.x] = 0;
    while (!q.empty()) {
        const PackedCell c = q.front();
        q.pop_front();
        // The queue yields cells in order of distance, so the first time the goal comes out its
        // count is the smallest possible. A start equal to the goal gives 0.
        if (c == g) return dist[c.y * grid->width + c.x];
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int nx = c.x + dx, ny = c.y + dy;
                // The outermost ring of cells is left out, matching the planner, which refuses
                // goals there. On a 30 by 30 map only 1 to 28 are usable both ways.
                if ((dx == 0 && dy == 0) || nx < 1 || ny < 1 || nx > grid->width - 2 ||
                    ny > grid->height - 2 || dist[ny * grid->width + nx] >= 0) {
                    continue;
                }
                if (!CanEnterCellIgnoringUnits(grid, nx, ny, size, kind)) continue;
                // A diagonal is refused only when both cells beside it are closed; one open side
                // is enough. ExpectWalkable applies the same rule, and the two must stay in step
                // or the length comparisons lose their meaning.
                if (dx != 0 && dy != 0 && !CanEnterCellIgnoringUnits(grid, nx, c.y, size, kind) &&
                    !CanEnterCellIgnoringUnits(grid, c.x, ny, size, kind)) {
                    continue;
                }
                // Set when the cell is queued, not when it is taken out, so that no cell enters
                // the queue twice.
                dist[ny * grid->width + nx] = dist[c.y * grid->width + c.x] + 1;
                q.push_back({int16_t(nx), int16_t(ny)});
            }
        }
    }
    // The queue ran dry: the goal cannot be reached.
    return -1;
}

// Every step is to a neighbour that the unit may enter, no diagonal squeezes between two
// closed corners, and the route ends on the goal.
void ExpectWalkable(const PassGrid* grid, const PathPlanner& p, PackedCell start, PackedCell goal) {
    // An empty path passes only if the start is already the goal. The ASSERT macros leave just
    // this helper when they fail, so the calling test carries on.
    PackedCell at = start;
    for (int i = 0; i < p.length; ++i) {
        const PackedCell n = p.path[i];
        ASSERT_LE(std::max(std::abs(n.x - at.x), std::abs(n.y - at.y)), 1) << "step " << i;
        ASSERT_TRUE(CanEnterCellIgnoringUnits(grid, n.x, n.y, p.footprintSize, p.movementKind))
            << "step " << i << " into " << n.x << "," << n.y;
        // Straight steps have no corners to squeeze between, so only moves that change both
        // coordinates are tested.
        if (n.x != at.x && n.y != at.y) {
            ASSERT_TRUE(
                CanEnterCellIgnoringUnits(grid, n.x, at.y, p.footprintSize, p.movementKind) ||
                CanEnterCellIgnoringUnits(grid, at.x, n.y, p.footprintSize, p.movementKind))
                << "diagonal between closed corners at step " << i;
        }
        at = n;
    }
    EXPECT_EQ(at, goal);
}

class MapPathPlanner : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::Reset();
        tess::clock::InstallClock(&clock);
    }
    // The clock is a member that dies with the fixture, so it has to be uninstalled here or the
    // global pointer would dangle.
    void TearDown() override { tess::clock::InstallClock(nullptr); }
    // The unit may be null; such planners are compared below with a breadth-first search for size
    // 1 and movement kind 0.
    PathPlanner Planner(WorldObject* unit) {
        PathPlanner p;
        InitPathPlanner(p, unit);
        return p;
    }
    tess::clock::ManualClock clock{1000};
};

TEST_F(MapPathPlanner, StartEqualsGoalAndCellsOnTheBorder) {
    PassGrid* grid = fakes::MakeMap(30, 30, Open);
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    PathPlanner p = Planner(unit);
    EXPECT_TRUE(PlanPath(p, {5, 5}, {5, 5}, nullptr, 0, p.length, false, 0));
    EXPECT_EQ(p.length, 0);
    // Column 0 and row 29 are the border of this map, and a goal there is refused even on open
    // ground.
    EXPECT_FALSE(PlanPath(p, {5, 5}, {0, 5}, nullptr, 0, p.length, false, 0));
    EXPECT_FALSE(PlanPath(p, {5, 5}, {5, 29}, nullptr, 0, p.length, false, 0));
    EXPECT_EQ(grid->Cell(0, 5, 5).occupant, unit);
}

TEST_F(MapPathPlanner, TiesOpenDiagonalsFirstAndRoutesAreShortest) {
    fakes::MakeMap(30, 30, Open);
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    PathPlanner p = Planner(unit);
    ASSERT_TRUE(PlanPath(p, {5, 5}, {10, 8}, nullptr, 0, p.length, false, 0));
    // The offset is 5 by 3, and a diagonal covers both at once, so the larger of the two is the
    // length.
    EXPECT_EQ(p.length, 5);
    EXPECT_EQ(p.path[0], (PackedCell{6, 6}));
    ASSERT_TRUE(PlanPath(p, {5, 5}, {5, 9}, nullptr, 0, p.length, false, 0));
    EXPECT_EQ(p.length, 4);
    ExpectWalkable(GetPassGrid(), p, {5, 5}, {5, 9});
}

TEST_F(MapPathPlanner, UnreachableGoalFailsAndRestoresTheGrid) {
    // A closed ring of blocked cells around (20, 20).
    PassGrid* grid = fakes::MakeMap(40, 40, [](int x, int y) {
        return uint8_t(std::max(std::abs(x - 20), std::abs(y - 20)) == 2 ? 12 : 0);
    });
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    PathPlanner p = Planner(unit);
    // The ring spans 18 to 22 and shuts in a 3 by 3 pocket. FindPathGrid keeps to the exact goal
    // and fails, unlike PlanPath in the next test.
    EXPECT_FALSE(FindPathGrid(p, {5, 5}, {20, 20}, false, nullptr, 0, p.length, 0));
    // A leftover anchor would keep the goal enterable for later checks. The counter of 1 further
    // down shows that the unit's own mark is neither lost nor doubled.
    EXPECT_EQ(grid->anchorX, -1);
    EXPECT_EQ(grid->Cell(0, 5, 5).occupant, unit);
    EXPECT_EQ(grid->Cell(0, 5, 5).counters[0], 1);
}

TEST_F(MapPathPlanner, GoalInAClosedPocketLeadsToTheNearestReachableCell) {
    // A closed ring of rock around (20, 20), inside the same block as open ground around it.
    PassGrid* grid = fakes::MakeMap(40, 40, [](int x, int y) {
        return uint8_t(std::max(std::abs(x - 20), std::abs(y - 20)) == 2 ? 12 : 0);
    });
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    PathPlanner p = Planner(unit);
    ASSERT_TRUE(PlanPath(p, {5, 5}, {20, 20}, nullptr, 0, p.length, false, 0));
    // PlanPath moves the goal instead of failing. The ring lies at distance 2, so the nearest cell
    // outside it is at distance 3, and p.goal holds the replacement.
    EXPECT_EQ(std::max(std::abs(p.goal.x - 20), std::abs(p.goal.y - 20)), 3);
    ExpectWalkable(grid, p, {5, 5}, p.goal);
}

TEST_F(MapPathPlanner, OccupiedGoalIsReachableAndItsMarksComeBack) {
    PassGrid* grid = fakes::MakeMap(30, 30, Open);
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    WorldObject* house = fakes::AddObject(ObjectKindBuilding, 1, 12, 5);
    PathPlanner p = Planner(unit);
    ASSERT_TRUE(FindPathGrid(p, {5, 5}, {12, 5}, true, nullptr, 0, p.length, 0));
    // ExpectWalkable is not used, because the last cell is closed again once the building's marks
    // are back.
    EXPECT_EQ(p.path.back(), (PackedCell{12, 5}));
    EXPECT_EQ(grid->Cell(0, 12, 5).occupant, house);
    EXPECT_EQ(grid->Cell(0, 12, 5).counters[0], 16);
}

TEST_F(MapPathPlanner, FLimitAndSearchBoundStopLongSearches) {
    // A wall with its gap far away: the goal behind it needs a long detour.
    fakes::MakeMap(120, 120, [](int x, int y) { return uint8_t(x == 20 && y > 2 ? 12 : 0); });
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 15, 110);
    PathPlanner p = Planner(unit);
    // The last argument caps the search and 0 lifts that cap. The gap is at rows 0 to 2, so the
    // way runs 108 rows up to row 2 and 108 back, 216 steps, which is beyond 150.
    EXPECT_FALSE(FindPathGrid(p, {15, 110}, {25, 110}, false, nullptr, 0, p.length, 150));
    ASSERT_TRUE(FindPathGrid(p, {15, 110}, {25, 110}, false, nullptr, 0, p.length, 0));
    EXPECT_GT(p.length, 200);
    ExpectWalkable(GetPassGrid(), p, {15, 110}, {25, 110});
    // A serpentine on the largest map: the way is far longer than either bound allows.
    fakes::Reset();
    // Walls stand at each fourth column from 4 to 252, with the gap at row 254 for x = 4, row 1
    // for x = 8, and so on in turn. Each wall therefore costs a run over nearly the full height.
    auto serpentine = [](int x, int y) {
        if (x < 4 || x > 252 || x % 4 != 0) return uint8_t{0};
        const int gap = (x / 4) % 2 == 0 ? 1 : 254;
        return uint8_t(y == gap ? 0 : 12);
    };
    const PassGrid* big = fakes::MakeMap(256, 256, serpentine);
    PathPlanner q = Planner(nullptr);
    EXPECT_GT(BfsSteps(big, {2, 2}, {254, 2}, 1, 0), 4000);
    // Fails with no cap given, though the count above proves that a way exists: the search has a
    // bound of its own.
    EXPECT_FALSE(FindPathGrid(q, {2, 2}, {254, 2}, false, nullptr, 0, q.length, 0));
    EXPECT_FALSE(FindPathGrid(q, {2, 2}, {254, 2}, true, nullptr, 0, q.length, 0));
    // Only two walls lie between, about 500 steps, which fits the bound. Reusing the planner also
    // shows that the failed searches left nothing behind that disturbs it.
    ASSERT_TRUE(FindPathGrid(q, {2, 2}, {10, 2}, false, nullptr, 0, q.length, 0));
    EXPECT_EQ(q.length, BfsSteps(big, {2, 2}, {10, 2}, 1, 0));
}

TEST_F(MapPathPlanner, FlyersCrossWaterInLegsOf32Cells) {
    fakes::MakeMap(160, 40, [](int x, int) { return uint8_t(x > 20 && x < 60 ? 3 : 0); });
    WorldObject* bird = fakes::AddObject(ObjectKindUnit, 0, 10, 20, 1, 1);
    PathPlanner p = Planner(bird);
    ASSERT_TRUE(PlanPath(p, {10, 20}, {110, 20}, nullptr, 0, p.length, false, 0));
    // The path holds only the first leg, 10 + 32 = 42, so the walk check ends there and not at the
    // final goal.
    EXPECT_EQ(p.legTarget, (PackedCell{42, 20}));
    EXPECT_EQ(p.waypointIndex, 1);
    ExpectWalkable(GetPassGrid(), p, {10, 20}, {42, 20});
    WorldObject* walker = fakes::AddObject(ObjectKindUnit, 0, 10, 22);
    PathPlanner w = Planner(walker);
    // The band from x = 21 to 59 fills the full height, so a walker has no way round it.
    EXPECT_FALSE(FindPathGrid(w, {10, 22}, {70, 22}, false, nullptr, 0, w.length, 0));
    // The flyer walks leg after leg to the goal.
    bool finished = false;
    int steps = 0;
    PackedCell at{10, 20};
    // The cap ends the loop if the finished flag never comes. The cell returned together with that
    // flag is not counted as a step.
    while (steps < 500) {
        const PackedCell next = GetNextPathStep(p, true, finished);
        if (finished) break;
        at = next;
        ++steps;
    }
    EXPECT_EQ(at, (PackedCell{110, 20}));
    // 110 - 10 = 100, so joining the legs adds no extra or repeated steps.
    EXPECT_EQ(steps, 100);
}

TEST_F(MapPathPlanner, RangedUnitStopsOnTheNearestRingCell) {
    fakes::MakeMap(40, 40, Open);
    WorldObject* archer = fakes::AddObject(ObjectKindUnit, 0, 5, 20);
    archer->range = 4;
    WorldObject* target = fakes::AddObject(ObjectKindUnit, 1, 20, 20);
    PathPlanner p = Planner(archer);
    // Must be set before planning, since range and target together move the end of the route from
    // the target to a ring 4 cells around it. The near side of that ring is column 16, 11 steps
    // away.
    p.target = target;
    ASSERT_TRUE(PlanPath(p, {5, 20}, {20, 20}, nullptr, 0, p.length, false, 0));
    // (16, 16) and (16, 20) are equally near; the top row comes first in the ring.
    EXPECT_EQ(p.path.back(), (PackedCell{16, 16}));
    ExpectWalkable(GetPassGrid(), p, {5, 20}, {16, 16});
}

TEST_F(MapPathPlanner, WaitsForAWalkingAllyAndMovesOnWhenItLeaves) {
    fakes::MakeMap(30, 30, Open);
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    PathPlanner p = Planner(unit);
    ASSERT_TRUE(PlanPath(p, {5, 5}, {10, 5}, nullptr, 0, p.length, false, 0));
    // Added after planning, so the stored route still leads through (6, 5) and the conflict
    // appears only when the step is requested.
    WorldObject* ally = fakes::AddObject(ObjectKindUnit, 0, 6, 5);
    ally->walking = true;
    bool finished = false;
    // Waiting is reported by returning the cell the unit already stands on, with the route kept
    // for the next call.
    EXPECT_EQ(GetNextPathStep(p, true, finished), (PackedCell{5, 5}));
    EXPECT_EQ(p.state, PlannerWaiting);
    EXPECT_EQ(fakes::acknowledgements, 1);
    fakes::RemoveObject(ally);
    EXPECT_EQ(GetNextPathStep(p, true, finished), (PackedCell{6, 5}));
    EXPECT_EQ(p.state, PlannerMoving);
}

TEST_F(MapPathPlanner, DetoursAroundAStandingBlockerAndStopsAtTheTarget) {
    PassGrid* grid = fakes::MakeMap(30, 30, Open);
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    PathPlanner p = Planner(unit);
    ASSERT_TRUE(PlanPath(p, {5, 5}, {12, 5}, nullptr, 0, p.length, false, 0));
    fakes::AddObject(ObjectKindUnit, 0, 6, 5);  // an ally that stands still
    bool finished = false;
    const PackedCell step = GetNextPathStep(p, true, finished);
    EXPECT_FALSE(finished);
    // Checked by hand because the walk check ignores units and would accept a route through the
    // ally.
    EXPECT_NE(step, (PackedCell{6, 5}));
    EXPECT_EQ(std::max(std::abs(step.x - 5), std::abs(step.y - 5)), 1);
    EXPECT_EQ(p.path.back(), (PackedCell{12, 5}));
    ExpectWalkable(grid, p, {5, 5}, {12, 5});

    WorldObject* target = fakes::AddObject(ObjectKindUnit, 1, 8, 8);
    PathPlanner q = Planner(unit);
    q.target = target;
    ASSERT_TRUE(PlanPath(q, {5, 5}, {10, 10}, nullptr, 0, q.length, false, 0));
    // The first two calls use up (6, 6) and (7, 7); the third would enter (8, 8), where the target
    // stands. NoCell with finished still false tells this stop apart from an arrival.
    GetNextPathStep(q, true, finished);
    GetNextPathStep(q, true, finished);
    EXPECT_EQ(GetNextPathStep(q, true, finished), NoCell);
    EXPECT_FALSE(finished);
    EXPECT_EQ(q.blocking, target);
}

TEST_F(MapPathPlanner, NextStepNeverCutsBetweenTwoClosedCorners) {
    // Rocks at (6,5) and (5,6): the way from (5,5) to (6,6) goes round them.
    PassGrid* grid = fakes::MakeMap(30, 30, [](int x, int y) {
        return uint8_t((x == 6 && y == 5) || (x == 5 && y == 6) ? 12 : 0);
    });
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    PathPlanner p = Planner(unit);
    ASSERT_TRUE(PlanPath(p, {5, 5}, {6, 6}, nullptr, 0, p.length, false, 0));
    ExpectWalkable(grid, p, {5, 5}, {6, 6});
    bool finished = false;
    const PackedCell first = GetNextPathStep(p, true, finished);
    // The direct diagonal has both sides closed. A way round takes 3 steps, for example (6, 4),
    // (7, 5), (6, 6), where each diagonal has one open side.
    EXPECT_NE(first, (PackedCell{6, 6}));
    EXPECT_EQ(first, p.path[0]);
}

TEST_F(MapPathPlanner, RoutesOnGeneratedMapsAreWalkableAndShortest) {
    // The fixed seed repeats the maps from run to run, but the standard leaves the distributions'
    // algorithm open, so another library may draw different ones. The generator runs on across
    // kinds, so reordering them changes the maps too.
    std::mt19937 rng(11);
    for (int kind = 0; kind < 3; ++kind) {
        // SetUp ran once for the whole test, so each new map needs its own reset.
        fakes::Reset();
        std::uniform_int_distribution<int> coin(0, 99);
        std::vector<uint8_t> cells(64 * 64);
        for (int x = 0; x < 64; ++x) {
            for (int y = 0; y < 64; ++y) {
                bool blocked = false;
                // Kind 0 scatters rocks over a quarter of the cells. Kind 1 builds walls at each
                // sixth column and row; the wall at x = 12 is open where y % 9 is 5, such as rows
                // 5, 14 and 23. Kind 2 fills diagonal bands of 8 by 8 blocks to about 90 percent.
                if (kind == 0) blocked = coin(rng) < 25;
                if (kind == 1)
                    blocked = (x % 6 == 0 && y % 9 != x % 7) || (y % 6 == 0 && coin(rng) < 60);
                if (kind == 2) blocked = ((x / 8 + y / 8) % 3 == 0) && coin(rng) < 90;
                cells[x * 64 + y] = blocked ? 12 : 0;
            }
        }
        const PassGrid* grid =
            fakes::MakeMap(64, 64, [&](int x, int y) { return cells[x * 64 + y]; });
        // Stays off the border, which would be refused whatever the terrain.
        std::uniform_int_distribution<int> pos(1, 62);
        int checked = 0;
        for (int tries = 0; tries < 400 && checked < 40; ++tries) {
            const PackedCell s{int16_t(pos(rng)), int16_t(pos(rng))};
            const PackedCell g{int16_t(pos(rng)), int16_t(pos(rng))};
            if (!CanEnterCellIgnoringUnits(grid, s.x, s.y, 1, 0) ||
                !CanEnterCellIgnoringUnits(grid, g.x, g.y, 1, 0)) {
                continue;
            }
            const int shortest = BfsSteps(grid, s, g, 1, 0);
            PathPlanner p = Planner(nullptr);
            const bool ok = FindPathGrid(p, s, g, false, nullptr, 0, p.length, 0);
            ASSERT_EQ(ok, shortest >= 0)
                << kind << ": " << s.x << "," << s.y << " to " << g.x << "," << g.y;
            // Unreachable pairs have served their purpose once both searches agree, and they do
            // not count towards the 40.
            if (!ok) continue;
            ExpectWalkable(grid, p, s, g);
            // A shorter path than the breadth-first count would mean a broken step rule. The upper
            // limit for 40 steps is 40 + 10 + 2 = 52.
            EXPECT_GE(p.length, shortest);
            // The search weighs the remaining distance double: it may give up a little length
            // for speed, never much.
            EXPECT_LE(p.length, shortest + shortest / 4 + 2)
                << kind << ": " << s.x << "," << s.y << " to " << g.x << "," << g.y;
            ++checked;
        }
        // Guards against a map so closed that hardly any route was compared.
        EXPECT_GE(checked, 20) << kind;
    }
}

}  // namespace
