/*
 * Exercises the pass grid's free functions on a fresh 20 by 20 map per test, with objects, the
 * host flag and the record of fired events supplied by shared fakes. Marks written into cells
 * raise counters kept per footprint size, and the entry, blocker and trigger checks then read
 * those cells back. An anchor cell stored on the grid overrides the entry check, so it is set only
 * after the blocked cases have run. The size test builds its own grid to probe limits and
 * clipping.
 */
#include "terrain/paths/pass_grid.h"

#include <gtest/gtest.h>

#include "map/map_state.h"
#include "tests/map/map_fakes.h"

namespace {

class MapPassGrid : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because the fakes live outside the fixture: fired lists, objects or a
        // cleared host flag would otherwise carry over from an earlier test.
        fakes::Reset();
        grid = fakes::MakeMap(20, 20, [](int, int) { return uint8_t{0}; });
    }
    PassGrid* grid = nullptr;
};

TEST_F(MapPassGrid, UnitMarkCountersCoverTheFootprintRangesAndClipAtTheEdge) {
    // The mark counts for each anchor whose footprint would cover it. A size 3 footprint spans x -
    // 1 to x + 1 and y - 2 to y, so anchors in columns 0 to 1 and rows 5 to 7 see it, while column
    // -1 is clipped.
    AddUnitMark(grid, 0, 5, 0);
    for (int y = 4; y <= 8; ++y) {
        for (int x = 0; x <= 2; ++x) {
            const PassCell& c = grid->Cell(0, x, y);
            EXPECT_EQ(c.counters[0], (x == 0 && y == 5) ? 1 : 0) << x << "," << y;
            EXPECT_EQ(c.counters[1], (x == 0 && (y == 5 || y == 6)) ? 1 : 0) << x << "," << y;
            EXPECT_EQ(c.counters[2], (x <= 1 && y >= 5 && y <= 7) ? 1 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(grid->Cell(1, 0, 5).counters[0], 0) << "ground marks stay in layer 0";
    RemoveUnitMark(grid, 0, 5, 0);
    RemoveUnitMark(grid, 0, 5, 0);  // never below zero
    EXPECT_EQ(grid->Cell(0, 0, 5).counters[2], 0);
}

TEST_F(MapPassGrid, BuildingsBlockTheStaticTestUnitsOnlyTheFullOne) {
    AddBuildingMark(grid, 5, 5);
    AddUnitMark(grid, 10, 10, 0);
    // Size 3 at (6, 7) covers 5 to 7 both ways and so touches the building at (5, 5). Size 3 at
    // (11, 12) touches the unit at (10, 10) in the same way.
    struct Case {
        int x, y, size;
        bool enter, ignoringUnits;
    } cases[] = {{5, 5, 1, false, false},  {6, 7, 3, false, false},  {5, 6, 2, false, false},
                 {10, 10, 1, false, true}, {11, 12, 3, false, true}, {12, 12, 1, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CanEnterCell(grid, c.x, c.y, c.size, 0), c.enter) << c.x << "," << c.y;
        EXPECT_EQ(CanEnterCellIgnoringUnits(grid, c.x, c.y, c.size, 0), c.ignoringUnits)
            << c.x << "," << c.y;
        // Holds in the building rows too, so neither sort of mark counts in this check.
        EXPECT_TRUE(CanEnterCellStatic(grid, c.x, c.y, c.size, 0));
    }
    grid->anchorX = 5;
    grid->anchorY = 5;
    EXPECT_TRUE(CanEnterCell(grid, 5, 5, 1, 0)) << "the search goal is always enterable";
}

TEST_F(MapPassGrid, MovementKindsAgainstGroundWaterAndFeatureBits) {
    for (PassCell& c : grid->layers[0]) c.featureBits = 0;  // no terrain: only the marks below
    MarkGroundObstacle(grid, 2, 2);
    MarkWaterObstacle(grid, 4, 4);
    MarkGroundObstacle(grid, 6, 6);
    MarkWaterObstacle(grid, 6, 6);
    MarkFeatureFootprint(grid, 8, 8);
    // Amphibious movement needs only one open medium: it passes (2, 2) and (4, 4) but fails at (6,
    // 6), where both are marked. A feature stops all kinds but the flying one.
    struct Case {
        int x, y;
        bool ground, flying, water, amphibious;
    } cases[] = {{2, 2, false, true, true, true},
                 {4, 4, true, true, false, true},
                 {6, 6, false, true, false, false},
                 {8, 8, false, true, false, false},
                 {12, 12, true, true, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CanEnterCell(grid, c.x, c.y, 1, 0), c.ground) << c.x;
        EXPECT_EQ(CanEnterCell(grid, c.x, c.y, 1, 1), c.flying) << c.x;
        EXPECT_EQ(CanEnterCell(grid, c.x, c.y, 1, 2), c.water) << c.x;
        EXPECT_EQ(CanEnterCell(grid, c.x, c.y, 1, 3), c.amphibious) << c.x;
    }
    // Size 2 amphibious: one cell only ground-blocked and another only water-blocked.
    MarkGroundObstacle(grid, 14, 14);
    // The footprint covers columns 14 and 15, so closures in two different cells add up to a
    // refusal.
    MarkWaterObstacle(grid, 15, 14);
    EXPECT_FALSE(CanEnterCell(grid, 14, 14, 2, 3));
    int layer = 9, medium = 9;
    GetMovementLayer(1, layer, medium);
    EXPECT_EQ(layer, 1);
    GetMovementLayer(7, layer, medium);
    EXPECT_EQ(layer, 1) << "unknown kinds leave the outputs";
    EXPECT_EQ(MovementCost(2, 3), 2);
    EXPECT_EQ(MovementCost(0, 10), 1000);
}

TEST_F(MapPassGrid, RepeatedRemarkingDoesNotInflateTheCounters) {
    WorldObject* unit = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    fakes::AddObject(ObjectKindBuilding, 1, 9, 9);
    const PassCell before = grid->Cell(0, 5, 5);
    // A unit adds 1 to its counter and a building 16. If clearing missed the counters, 20 rounds
    // would leave the unit's cell at 21, above the weight of a building.
    for (int i = 0; i < 20; ++i) {
        ClearPassGridOccupants(grid);
        fakes::Mark(unit);
        fakes::Mark(GetObjectById(2, -1));
    }
    EXPECT_EQ(grid->Cell(0, 5, 5).counters[0], before.counters[0]);
    EXPECT_EQ(grid->Cell(0, 5, 5).counters[2], 1);
    EXPECT_EQ(grid->Cell(0, 9, 9).counters[0], 16);
    EXPECT_TRUE(CanEnterCellIgnoringUnits(grid, 5, 5, 1, 0));
}

TEST_F(MapPassGrid, EventAndSiteAreasFireOnEnteringOnlyOnTheHost) {
    for (int x = 3; x <= 5; ++x) SetCellEventArea(grid, x, 3, 7, 0);
    SetCellEventArea(grid, 6, 3, 8, 0);
    SetCellSite(grid, 3, 3, 2, 0);
    // An area fires when the previous cell lies outside it: (2, 3) to (3, 3) enters area 7, (3, 3)
    // to (4, 3) stays inside, and (5, 3) to (6, 3) passes from 7 to 8.
    EXPECT_TRUE(CheckCellEventArea(grid, 0, 3, 3, nullptr, 2, 3, 0));
    EXPECT_FALSE(CheckCellEventArea(grid, 0, 4, 3, nullptr, 3, 3, 0));
    EXPECT_TRUE(CheckCellEventArea(grid, 0, 6, 3, nullptr, 5, 3, 0));
    EXPECT_TRUE(CheckCellSite(grid, 0, 3, 3, nullptr, -1, -1, 0));
    EXPECT_FALSE(CheckCellEventArea(grid, 0, 25, 3, nullptr, 5, 3, 0));
    EXPECT_EQ(fakes::firedEvents, (std::vector<int>{7, 8}));
    EXPECT_EQ(fakes::firedSites, (std::vector<int>{2}));
    fakes::host = false;
    EXPECT_FALSE(CheckCellEventArea(grid, 0, 3, 3, nullptr, 2, 3, 0));
    EXPECT_FALSE(SetCellSite(grid, 20, 0, 1, 0));
}

TEST_F(MapPassGrid, BlockersAreCollectedOnceAndFiltered) {
    WorldObject* walker = fakes::AddObject(ObjectKindUnit, 0, 5, 5);
    walker->walking = true;
    WorldObject* enemy = fakes::AddObject(ObjectKindUnit, 1, 6, 5);
    WorldObject* big = fakes::AddObject(ObjectKindBuilding, 1, 5, 4);
    BlockerList list;
    EXPECT_FALSE(IsFootprintClear(grid, 6, 5, 3, 0, list, nullptr, nullptr));
    EXPECT_EQ(list.count, 3);
    // Each check refills the list instead of appending, hence 1 after the 3 above.
    EXPECT_FALSE(IsFootprintFreeOfBuildings(grid, 6, 5, 3, 0, list, nullptr, nullptr));
    EXPECT_EQ(list.count, 1);
    EXPECT_TRUE(IsFootprintFreeOfBuildings(grid, 6, 5, 1, 0, list, nullptr, nullptr));
    IsFootprintClear(grid, 6, 5, 3, 0, list, nullptr, nullptr);
    EXPECT_EQ(FindBlockingEnemy(list, nullptr, 0), enemy) << "the last hostile listed";
    EXPECT_EQ(FindBlockingEnemy(list, big, 0), big) << "the target at once";
    BlockerList standing;
    FilterStandingBlockers(standing, list, 0);
    EXPECT_EQ(standing.count, 2) << "the walking ally steps aside";
    // Moves only the object; the grid still names it at (6, 5) until the stale cell is dropped.
    enemy->x = 15;
    ForgetStaleOccupantCells(grid, enemy);
    EXPECT_EQ(grid->Cell(0, 6, 5).occupant, nullptr);
}

TEST_F(MapPassGrid, SizesOutsideTheCeilingAreRefused) {
    PassGrid other;
    MapView view;
    EXPECT_FALSE(InitPassGrid(&other, &view, 320, 64, 0));
    EXPECT_FALSE(InitPassGrid(&other, nullptr, 64, 64, 0));
    ASSERT_TRUE(InitPassGrid(&other, &view, 45, 33, 0));
    EXPECT_EQ(other.stride, 50);
    // Columns -2 to 1 and rows 30 to 37 are asked for; the part on the map ends at column 1 and
    // row 32.
    MarkCellsBlocked(&other, -2, 30, 4, 8);
    EXPECT_TRUE(IsCellOccupied(&other, 1, 32, 0, false, false, nullptr, nullptr));
    EXPECT_FALSE(IsCellOccupied(&other, 2, 32, 0, true, true, nullptr, nullptr));
}

}  // namespace
