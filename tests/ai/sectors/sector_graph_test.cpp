#include "ai/sectors/sector_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "map/map_links.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "platform/clock/clock.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/terrain_state.h"
#include "tests/world/world_builder.h"
#include "world/placement/free_cell.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

constexpr uint8_t Land = 0, Water = 3, Rock = 12;

class AiSectorGraph : public ::testing::Test {
protected:
    void SetUp() override { tess::clock::InstallClock(&clock); }
    void TearDown() override {
        for (int s = 0; s < 7; ++s) SetSidePresent(s, false);
        delete world;
        tess::clock::InstallClock(nullptr);
    }
    PassGrid& Make(int cells, const std::function<uint8_t(int, int)>& terrain) {
        world = new world_test::WorldBuilder(cells);
        world->SetTerrain(terrain);
        return world->Grid();
    }
    SectorRegion* At(int x, int y, int size = 1) {
        return GetCellRegion(GetPassGrid(), x, y, size);
    }
    // Floods from the region of a cell, unweighted and without limits.
    void Flood(int x, int y, int movementKind, int size = 1) {
        SectorRegion* start = At(x, y, size);
        ASSERT_NE(start, nullptr) << x << "," << y;
        FloodSectors(start, movementKind, size, -1, -1, 255, false);
    }
    bool Reached(int x, int y, int size = 1) {
        const SectorRegion* r = At(x, y, size);
        return r != nullptr && r->floodDistance >= 0;
    }

    tess::clock::ManualClock clock{5000};
    world_test::WorldBuilder* world = nullptr;
};

TEST_F(AiSectorGraph, BlocksCoverTheMapAndTheBorderHasNoRegion) {
    struct Case {
        int cells, blocks, squares;
    };
    for (const Case c : {Case{64, 8, 4}, Case{192, 24, 12}, Case{256, 32, 16}}) {
        SCOPED_TRACE(c.cells);
        delete world;
        world = nullptr;
        PassGrid& grid = Make(c.cells, [](int, int) { return Land; });
        const SectorGraph* g = GetSectorGraph();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->blocksPerSide, c.blocks);
        EXPECT_EQ(g->squaresPerSide, c.squares);
        const int last = c.cells - 1;
        for (int size = 1; size <= 3; ++size) {
            for (int i = 0; i < c.cells; ++i) {
                ASSERT_EQ(At(i, 0, size), nullptr);
                ASSERT_EQ(At(i, last, size), nullptr);
                ASSERT_EQ(At(0, i, size), nullptr);
                ASSERT_EQ(At(last, i, size), nullptr);
            }
            // The interior of an open field: one region per block, also for the largest
            // footprint.
            SectorRegion* r = At(last - 2, last - 2, size);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r, FindRegionAtCell((last - 2) / 8, (last - 2) / 8, 0, size));
            EXPECT_EQ(FindRegionAtCell((last - 2) / 8, (last - 2) / 8, 1, size), nullptr);
            EXPECT_EQ(r->representativeX, ((last - 2) / 8) * 8 + 4);
        }
        (void)grid;
    }
}

TEST_F(AiSectorGraph, NonSquareMapTakesItsBlocksFromTheLongerSide) {
    world = new world_test::WorldBuilder(32);
    // A 64 x 128 battle map in place of the builder's square one.
    FreeSectorGraph();
    TerrainState& map = GetTerrainState();
    map.view->mapWidth = 64;
    map.view->mapHeight = 128;
    CreatePassGrid(map.view.get(), 64, 128);
    MarkTerrainObstacles(GetPassGrid());
    BuildSectorGraph();
    const SectorGraph* g = GetSectorGraph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->blocksPerSide, 16);
    EXPECT_NE(At(60, 120), nullptr);
    EXPECT_EQ(At(60, 127), nullptr);
    EXPECT_NE(FindRegionAtCell(7, 15, 0, 1), nullptr);
    EXPECT_EQ(FindRegionAtCell(8, 15, 0, 1), nullptr);  // right of the map
    Flood(5, 5, 0);
    EXPECT_TRUE(Reached(60, 120));
}

TEST_F(AiSectorGraph, MovementKindsAgainstLandAndWater) {
    // Land on the left, a lake from column 24 on.
    Make(64, [](int x, int) { return x >= 24 ? Water : Land; });
    EXPECT_EQ(At(30, 30)->terrainClass, Water);
    struct Case {
        int fromX, kind;
        bool land, water;
    };
    const Case cases[] = {
        {10, 0, true, false},  // ground
        {10, 1, true, true},   // flying
        {10, 3, true, true},   // amphibious
        {40, 2, false, true},  // ship
        {40, 3, true, true},   // amphibious from the water
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.fromX << " kind " << c.kind);
        Flood(c.fromX, 30, c.kind);
        EXPECT_EQ(Reached(5, 5), c.land);
        EXPECT_EQ(Reached(60, 60), c.water);
    }
}

TEST_F(AiSectorGraph, BuildingRegionIsReachedNotCrossedAndMeasured) {
    // A rock wall down column 20 whose only gap (rows 10..12) a 3 x 3 building fills.
    Make(64, [](int x, int y) { return x == 20 && (y < 10 || y > 12) ? Rock : Land; });
    world->AddBuildingType("BHBA", 3, 3);
    SetSidePresent(1, true);
    Building* gate = world->AddBuilding("BHBA", 1, 20, 10);  // columns 19..21, rows 10..12
    ASSERT_NE(gate, nullptr);
    SectorRegion* inside = At(20, 11);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->terrainClass, BuildingRegionClass);
    EXPECT_EQ(inside->buildingId, gate->id);

    Flood(5, 11, 0);
    EXPECT_TRUE(Reached(20, 11));
    EXPECT_FALSE(Reached(40, 11));
    Flood(5, 11, 1);  // a flyer's flood goes on through it
    EXPECT_TRUE(Reached(40, 11));

    // The weighted flood of the computer player gives the building its distance.
    MeasureBuildingDistances(At(5, 11), 0);
    EXPECT_EQ(GetBuildingFloodDistance(gate->id), inside->floodDistance);
    EXPECT_GT(GetBuildingFloodDistance(gate->id), 0);
    EXPECT_FALSE(Reached(40, 11));
}

TEST_F(AiSectorGraph, DistanceLimitAndLargeFootprintsInNarrowGaps) {
    // A wall down column 32 with a gap of two cells (rows 30, 31).
    Make(64, [](int x, int y) { return x == 32 && y != 30 && y != 31 ? Rock : Land; });
    for (int size = 1; size <= 3; ++size) {
        SCOPED_TRACE(size);
        Flood(10, 40, 0, size);
        EXPECT_EQ(Reached(50, 40, size), size < 3);
    }
    // Steps cost 2 or 3 and the last bucket walked is the limit's.
    FloodSectors(At(10, 40), 0, 1, 10, -1, 255, false);
    int highest = 0;
    for (const auto& block : GetSectorGraph()->blocks[0]) {
        for (const auto& r : block.regions) highest = std::max(highest, r->floodDistance);
    }
    EXPECT_GE(highest, 12);
    EXPECT_LE(highest, 13);
}

TEST_F(AiSectorGraph, AFeaturePlacedInAGapClosesIt) {
    Make(64, [](int x, int y) { return x == 32 && y != 30 && y != 31 ? Rock : Land; });
    world->AddFeatureType(1, 2);
    Flood(10, 40, 0);
    ASSERT_TRUE(Reached(50, 40));
    ASSERT_NE(world->AddFeature("FROC", 32, 30), nullptr);  // rows 30 and 31
    Flood(10, 40, 0);
    EXPECT_FALSE(Reached(50, 40));
}

TEST_F(AiSectorGraph, NearestReachedRegionIsTheNearestBlockNotTheShortestFlood) {
    // A closed pocket of rock around block (3, 3); the goal lies inside.
    Make(64, [](int x, int y) {
        const bool ring = (x == 23 || x == 32) && y >= 23 && y <= 32;
        return ring || ((y == 23 || y == 32) && x >= 23 && x <= 32) ? Rock : Land;
    });
    Flood(60, 28, 0);  // from the east: block (4, 3) has the shortest flood distance
    ASSERT_FALSE(Reached(27, 27));
    uint32_t block = 0;
    int index = -1;
    ASSERT_TRUE(FindNearestReachedRegion(block, 27, 27, index, 1));
    // (4, 3) is found first; (2, 3), whose centre is nearer to the goal, replaces it.
    EXPECT_EQ(block & 0xFFFF, 2u);
    EXPECT_EQ(block >> 16, 3u);
    EXPECT_EQ(index, 0);
    const SectorRegion* east = FindRegionAtCell(4, 3, 0, 1);
    const SectorRegion* west = FindRegionAtCell(2, 3, index, 1);
    EXPECT_LT(east->floodDistance, west->floodDistance);

    // A reached goal region is its own answer.
    ASSERT_TRUE(FindNearestReachedRegion(block, 50, 50, index, 1));
    EXPECT_EQ(block, 6u | 6u << 16);
    // Nothing reached (no flood for that footprint yet): no answer, and the spiral ends on a
    // map of fewer blocks than its limit.
    EXPECT_FALSE(FindNearestReachedRegion(block, 50, 50, index, 2));
    EXPECT_EQ(block, NoSectorBlock);
}

TEST_F(AiSectorGraph, PlacementSearchForAnOccupantNamesItAsTheSearchUnit) {
    Make(32, [](int, int) { return Land; });
    world->AddArmyType("AHSW", 0);
    EXPECT_EQ(GetSectorSearchUnit(), -1);
    Unit* unit = world->AddUnit("AHSW", 0, 10, 10);
    ASSERT_NE(unit, nullptr);
    FindFreeCell(10, 10, 0, nullptr, 0, false, 1);
    EXPECT_EQ(GetSectorSearchUnit(), -1);
    FindFreeCell(10, 10, 0, nullptr, 0, true, 1);
    EXPECT_EQ(GetSectorSearchUnit(), static_cast<int16_t>(unit->id));
}

TEST_F(AiSectorGraph, SiteReservationsAreRefusedUntilReleased) {
    Make(32, [](int, int) { return Land; });
    EXPECT_TRUE(ReserveSiteCells(10, 10, 3, 3));
    EXPECT_FALSE(ReserveSiteCells(10, 10, 3, 3));
    EXPECT_TRUE(ReserveSiteCells(13, 10, 3, 3));   // beside it
    EXPECT_FALSE(ReserveSiteCells(12, 12, 2, 2));  // overlaps both
    EXPECT_TRUE(ReserveSiteCells(5, 5, 0, 0));
    // The first order ends: its site is free again, the neighbour's stays reserved.
    EXPECT_TRUE(ReleaseSectorMarks(10, 10, 3, 3));
    EXPECT_FALSE(ReleaseSectorMarks(10, 10, 3, 3));
    EXPECT_TRUE(ReserveSiteCells(10, 10, 3, 3));
    EXPECT_FALSE(ReserveSiteCells(13, 10, 1, 1));
    // Clipped to the interior: the border never holds a mark.
    EXPECT_TRUE(ReserveSiteCells(0, 0, 2, 2));
    EXPECT_EQ(GetPassGrid()->Cell(0, 0, 0).reserved, 0);
    EXPECT_EQ(GetPassGrid()->Cell(0, 1, 1).reserved, 1);
    // A graph built for a new battle starts without marks.
    FreeSectorGraph();
    BuildSectorGraph();
    EXPECT_TRUE(ReserveSiteCells(10, 10, 3, 3));
}

TEST_F(AiSectorGraph, BuildingRebuildsItsBlocksAndTheirChangeTimes) {
    Make(64, [](int, int) { return Land; });
    world->AddBuildingType("BHBA", 3, 3);
    const int near = 3 * 8 + 2;  // block (2, 3)
    const int below = 4 * 8 + 2;
    const int far = 6 * 8 + 6;
    EXPECT_EQ(GetSectorBlockChangeTime(near, 1), 5000u);
    clock.Advance(700);
    // Rows 29..31 at the bottom of block row 3: size 3 footprints anchored two rows lower, in
    // block row 4, cover it too.
    ASSERT_NE(world->AddBuilding("BHBA", 1, 20, 29), nullptr);
    for (int size = 1; size <= 3; ++size) EXPECT_EQ(GetSectorBlockChangeTime(near, size), 5700u);
    EXPECT_EQ(GetSectorBlockChangeTime(below, 3), 5700u);
    EXPECT_EQ(GetSectorBlockChangeTime(far, 1), 5000u);
    const SectorRegion* r = At(21, 33, 3);  // its footprint reaches row 31
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->terrainClass, BuildingRegionClass);
    // Links of the rebuilt blocks lead to live regions both ways.
    Flood(5, 5, 0, 3);
    EXPECT_TRUE(Reached(60, 60, 3));
}

TEST_F(AiSectorGraph, StrengthOfEnemiesSpreadsToNeighboursNotAcrossTheMapEdge) {
    Make(64, [](int, int) { return Land; });
    world->AddArmyType("AHSW", 0);
    for (int s : {0, 1, 6}) SetSidePresent(s, true);
    Unit* enemy = world->AddUnit("AHSW", 1, 2, 20, 40);  // square (0, 1), the left edge
    ASSERT_NE(enemy, nullptr);
    enemy->record.SetI16(unit_record::Speed, 20);
    UpdateSectorStrength();
    const int32_t there = GetSectorStrength(0, 2, 20);
    EXPECT_GT(there, 0);
    EXPECT_EQ(GetSectorStrength(0, 20, 20), there >> 1);  // the square to its right
    EXPECT_EQ(GetSectorStrength(0, 60, 2), 0);  // the end of the row above is no neighbour
    EXPECT_EQ(GetSectorStrength(1, 2, 20), 0);  // its own side
    EXPECT_EQ(GetSectorStrength(6, 2, 20), there);
    EXPECT_EQ(GetSectorStrength(3, 2, 20), 0);  // a side that is not in the game

    // Refreshed at most every 3 s.
    enemy->sprite->PlaceSpriteAtTile(40, 40, enemy);
    clock.Advance(2000);
    UpdateSectorStrength();
    EXPECT_EQ(GetSectorStrength(0, 2, 20), there);
    clock.Advance(1500);
    UpdateSectorStrength();
    EXPECT_EQ(GetSectorStrength(0, 2, 20), 0);
    EXPECT_EQ(GetSectorStrength(0, 40, 40), there);
}

// The flood a route asks for is kept while nothing it reads changes, and a route flood of the
// latest inputs is put back from its copy after others. After any change or any other flood
// between two route floods of the same inputs the regions and the buildings' distances must hold
// exactly what a new flood gives.
TEST_F(AiSectorGraph, RouteFloodAfterAChangeIsTheFreshFlood) {
    struct Case {
        const char* change;
        std::function<void(Unit*)> apply;
    };
    const Case cases[] = {
        {"nothing", [](Unit*) {}},
        {"a feature closes the gap", [&](Unit*) { world->AddFeature("FROC", 32, 30); }},
        {"a building stands in the gap", [&](Unit*) { world->AddBuilding("BHBA", 2, 31, 29); }},
        {"the enemy moved",
         [&](Unit* enemy) {
             enemy->sprite->PlaceSpriteAtTile(20, 40, enemy);
             clock.Advance(3001);
             UpdateSectorStrength();
         }},
        {"a flood from elsewhere", [&](Unit*) { Flood(50, 50, 0); }},
        {"route floods from elsewhere",
         [&](Unit*) {
             FloodSectorsForRoute(At(50, 50), 0, 1, -1, -1, 0, true);
             FloodSectorsForRoute(At(20, 10), 0, 1, -1, -1, 0, true);
         }},
        {"route floods from elsewhere, then a change",
         [&](Unit*) {
             FloodSectorsForRoute(At(50, 50), 0, 1, -1, -1, 0, true);
             world->AddFeature("FROC", 32, 30);
         }},
        {"the graph was built again",
         [](Unit*) {
             FreeSectorGraph();
             BuildSectorGraph();
         }},
    };
    // Every region's flood result, in the graph's order, and the buildings' distances.
    auto results = [] {
        std::vector<std::pair<int32_t, const SectorRegion*>> out;
        for (const SectorBlock& block : GetSectorGraph()->blocks[0]) {
            for (const auto& r : block.regions) out.emplace_back(r->floodDistance, r->predecessor);
        }
        const auto& distances = GetSectorGraph()->buildingDistances;
        return std::pair(out, std::map<uint16_t, int32_t>(distances.begin(), distances.end()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Make(64, [](int x, int y) { return x == 32 && y != 30 && y != 31 ? Rock : Land; });
        world->AddFeatureType(1, 2);
        world->AddBuildingType("BHBA", 3, 3);
        world->AddArmyType("AHSW", 0);
        for (int s : {0, 1}) SetSidePresent(s, true);
        Unit* enemy = world->AddUnit("AHSW", 1, 50, 10, 40);
        ASSERT_NE(enemy, nullptr);
        ASSERT_NE(world->AddBuilding("BHBA", 1, 56, 20), nullptr);
        enemy->record.SetI16(unit_record::Speed, 20);
        clock.Advance(3001);
        UpdateSectorStrength();
        FloodSectorsForRoute(At(10, 40), 0, 1, -1, -1, 0, true);
        ASSERT_TRUE(Reached(50, 40));
        ASSERT_FALSE(GetSectorGraph()->buildingDistances.empty());
        c.apply(enemy);
        FloodSectorsForRoute(At(10, 40), 0, 1, -1, -1, 0, true);
        const auto kept = results();
        FloodSectors(At(10, 40), 0, 1, -1, -1, 0, true);
        EXPECT_EQ(kept, results());
        delete world;
        world = nullptr;
    }
}

}  // namespace
