// What the battle map asks of units and buildings: type values, their marks on the passability
// grid, and whether an allied unit will step out of the way.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "map/map_links.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "tests/world/world_builder.h"
#include "world/orders/order_list.h"
#include "world/units/unit.h"

namespace {

using CellState = std::tuple<const WorldObject*, int, int, int, int>;

// Occupant, flags and counters of every cell of a layer.
std::vector<CellState> Snapshot(const PassGrid& grid, int layer) {
    std::vector<CellState> out;
    for (const PassCell& c : grid.layers[layer]) {
        out.emplace_back(c.occupant, c.flags, c.counters[0], c.counters[1], c.counters[2]);
    }
    return out;
}

class ObjectsOnMap : public ::testing::Test {
protected:
    world_test::WorldBuilder world;
};

TEST_F(ObjectsOnMap, UnitValuesComeFromItsArmyType) {
    world.AddArmyType("AHKN", 0, 2, 2);
    world.AddArmyType("AHGR", 1, 1, 5);  // taller than any footprint the planner knows
    world.AddArmyType("AWSH", 9);        // no such movement kind
    world.AddArmyType("ACSH", 0);
    struct Case {
        const char* code;
        int16_t range;
        int movementKind, footprint, missileRange;
        bool critter;
    };
    const Case cases[] = {
        {"AHKN", 0, 0, 2, 0, false}, {"AHGR", 6, 1, 3, 6, false}, {"AWSH", -2, 0, 1, 0, false},
        {"ACSH", 0, 0, 1, 0, true},  {"AZZZ", 3, 0, 1, 3, false},  // no army type: a ground unit of
                                                                   // one cell
    };
    int x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Unit* unit = world.AddUnit(c.code, 0, x, 4);
        x += 4;
        ASSERT_NE(unit, nullptr);
        unit->record.SetI16(unit_record::Range, c.range);
        EXPECT_EQ(GetUnitMovementKind(unit), c.movementKind);
        EXPECT_EQ(GetUnitFootprintSize(unit), c.footprint);
        EXPECT_EQ(GetUnitMissileRange(unit), c.missileRange);
        EXPECT_EQ(IsCritterType(unit), c.critter);
    }
    // A building is no unit: it neither flies nor shoots.
    world.AddArmyType("BHTW", 1, 3, 3);
    Building* tower = world.AddBuilding("BHTW", 0, 20, 20);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(GetUnitMovementKind(tower), 0);
    EXPECT_EQ(GetUnitFootprintSize(tower), 1);
    EXPECT_FALSE(IsCritterType(tower));
}

TEST_F(ObjectsOnMap, UnitsMarkTheirFootprintAndClearOnlyTheirOwnCells) {
    world.AddArmyType("AHKN", 0, 2, 2);
    world.AddArmyType("AHGR", 1, 1, 1);
    world.AddArmyType("AHSW", 0, 1, 1);
    PassGrid& grid = world.Grid();
    struct Case {
        const char* code;
        const char* neighbour;  // a unit of the same layer that stands in the footprint
        int layer, width;
    };
    int x = 4;
    for (const Case c : {Case{"AHKN", "AHSW", 0, 2}, Case{"AHGR", "AHGR", 1, 1}}) {
        SCOPED_TRACE(c.code);
        // The neighbour stands on the upper left cell of the footprint and keeps it.
        Unit* other = world.AddUnit(c.neighbour, 1, x, 10 - (c.width - 1));
        ASSERT_NE(other, nullptr);
        const std::vector<CellState> before = Snapshot(grid, c.layer);
        const std::vector<CellState> otherLayer = Snapshot(grid, 1 - c.layer);
        Unit* unit = world.AddUnit(c.code, 0, x, 10);
        ASSERT_NE(unit, nullptr);
        // Columns from x - (w - 1) / 2, rows up to the unit's own; taken cells stay taken.
        for (int y = 11 - c.width; y <= 10; ++y) {
            for (int cx = x; cx < x + c.width; ++cx) {
                const bool neighbours = cx == x && y == 10 - (c.width - 1);
                EXPECT_EQ(grid.Cell(c.layer, cx, y).occupant, neighbours ? other : unit)
                    << cx << "," << y;
                EXPECT_NE(grid.Cell(c.layer, cx, y).flags & CellOccupied, 0);
            }
        }
        EXPECT_EQ(Snapshot(grid, 1 - c.layer), otherLayer);
        ClearTerrainMarks(unit, 0);
        EXPECT_EQ(Snapshot(grid, c.layer), before);
        x += 6;
    }
    // A dead unit, or one inside another object, marks nothing.
    const std::vector<CellState> before = Snapshot(grid, 0);
    Unit* dead = world.AddUnit("AHSW", 0, 20, 20);
    ASSERT_NE(dead, nullptr);
    ClearTerrainMarks(dead, 0);
    dead->state = ObjectStateDead;
    dead->MarkOnGrid(0);
    Unit* inside = world.AddUnit("AHSW", 0, 22, 20);
    ClearTerrainMarks(inside, 0);
    inside->inside = 1;
    inside->MarkOnGrid(0);
    EXPECT_EQ(Snapshot(grid, 0), before);
}

TEST_F(ObjectsOnMap, BuildingMarksFollowItsShapeAndComeOffAgain) {
    // Three columns, two rows; the right-hand cell of the first row is not part of it.
    world.AddBuildingType("BHBA", 3, 2, {0b100, 0});
    PassGrid& grid = world.Grid();
    Building* barracks = world.AddBuilding("BHBA", 0, 10, 10);
    Feature* rock = world.AddFeature("FRCK", 25, 25);
    ASSERT_TRUE(barracks && rock);
    // Placing it marked it; take it off to watch the marks come and go.
    RemoveBuildingFromGrid(barracks, 0);
    grid.Cell(0, 9, 11).occupant = rock;  // a cell already taken stays with its holder
    const std::vector<CellState> before = Snapshot(grid, 0);

    PlaceBuildingOnGrid(barracks, 0);
    using Cell = std::pair<int, int>;
    std::vector<Cell> held;
    for (int y = 0; y < world_test::MapCells; ++y) {
        for (int x = 0; x < world_test::MapCells; ++x) {
            if (grid.Cell(0, x, y).occupant == barracks) {
                held.push_back({x, y});
                EXPECT_NE(grid.Cell(0, x, y).flags & CellOccupied, 0);
                EXPECT_GE(grid.Cell(0, x, y).counters[0], 16);
            }
        }
    }
    EXPECT_EQ(held, (std::vector<Cell>{{9, 10}, {10, 10}, {10, 11}, {11, 11}}));
    EXPECT_EQ(grid.Cell(0, 9, 11).occupant, rock);

    RemoveBuildingFromGrid(barracks, 0);
    EXPECT_EQ(Snapshot(grid, 0), before);

    // A building of a type nobody knows marks nothing, and one at the map's edge only the
    // cells inside it.
    Building* unknown = world.AddBuilding("BXXX", 0, 20, 20);
    Building* edge = world.AddBuilding("BHBA", 0, world_test::MapCells - 1, 5);
    ASSERT_TRUE(unknown && edge);
    RemoveBuildingFromGrid(edge, 0);
    PlaceBuildingOnGrid(unknown, 0);
    EXPECT_EQ(Snapshot(grid, 0), before);
    PlaceBuildingOnGrid(edge, 0);
    EXPECT_EQ(grid.Cell(0, world_test::MapCells - 2, 5).occupant, edge);
    EXPECT_EQ(grid.Cell(0, world_test::MapCells - 1, 6).occupant, edge);
    RemoveBuildingFromGrid(edge, 0);
    EXPECT_EQ(Snapshot(grid, 0), before);
}

TEST_F(ObjectsOnMap, OnlyAnAlliedUnitWalkingAPathStepsAside) {
    SetSidesAllied(0, 2, true);
    struct Case {
        const char* what;
        int side;  // of the unit asking for the way
        int16_t orderType;
        uint16_t plannerState;
        uint16_t action;
        bool dead, withOrder, withPlanner;
        bool blocks;  // CanPathThroughUnit's answer
    };
    const Case cases[] = {
        {"allied walker", 2, OrderMove, PlannerMoving, ActionMoveStep, false, true, true, false},
        {"own side on patrol", 0, OrderPatrolLeg, PlannerWaiting, ActionNone, false, true, true,
         false},
        {"acting on a target", 0, OrderActOnTarget, PlannerMoving, ActionMoveStep, false, true,
         true, false},
        {"enemy walker", 1, OrderMove, PlannerMoving, ActionMoveStep, false, true, true, true},
        {"dead", 0, OrderMove, PlannerMoving, ActionMoveStep, true, true, true, true},
        {"no order", 0, OrderMove, PlannerMoving, ActionMoveStep, false, false, true, true},
        {"no planner", 0, OrderMove, PlannerMoving, ActionMoveStep, false, true, false, true},
        {"waiting order", 0, OrderWait, PlannerMoving, ActionMoveStep, false, true, true, true},
        {"planner idle", 0, OrderMove, PlannerNew, ActionMoveStep, false, true, true, true},
        {"striking", 0, OrderActOnTarget, PlannerMoving, ActionOnTarget, false, true, true, true},
    };
    Unit* unit = world.AddUnit("AHSW", 0, 8, 8);
    ASSERT_NE(unit, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrderNode order;
        order.type = c.orderType;
        PathPlanner planner;
        planner.state = c.plannerState;
        unit->orders.head = c.withOrder ? &order : nullptr;
        unit->path = c.withPlanner ? &planner : nullptr;
        unit->action.type = c.action;
        unit->state = c.dead ? ObjectStateDead : ObjectStateBusy;
        EXPECT_EQ(CanPathThroughUnit(unit, c.side), c.blocks);
        unit->orders.head = nullptr;
        unit->path = nullptr;
    }
    unit->state = ObjectStateIdle;
}

}  // namespace
