#include "world/selection/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

namespace {

using world_test::WorldBuilder;

Unit* Sized(WorldBuilder& world, int x, int y, int size) {
    Unit* u = world.AddUnit("AHSW", 0, x, y);
    u->record.SetU8(unit_record::Size, static_cast<uint8_t>(size));
    return u;
}

TEST(Selection, PlacesCountBySizeAndTheGridHoldsThem) {
    WorldBuilder world;
    std::vector<Unit*> small;
    for (int i = 0; i < 31; ++i) small.push_back(Sized(world, i % 30, 2 + i / 30, 1));
    for (Unit* u : small) ASSERT_TRUE(u->ToggleSelection(0));
    EXPECT_EQ(CountSelectionSize(), 31);
    Unit* big = Sized(world, 5, 20, 2);
    EXPECT_FALSE(big->ToggleSelection(0));  // 31 + 2 places is too many
    Unit* one = Sized(world, 6, 20, 1);
    EXPECT_TRUE(one->ToggleSelection(0));
    EXPECT_EQ(CountSelectionSize(), 32);
    ClearSelection();
    EXPECT_EQ(GetSelectionHead(), nullptr);
    EXPECT_FALSE(small[0]->IsSelected());

    // A unit of four places takes a 2 x 2 block of the 8-column grid, one of two a column of
    // two, the rest single slots after them.
    Unit* four = Sized(world, 10, 25, 4);
    Unit* two = Sized(world, 12, 25, 2);
    Unit* single = Sized(world, 14, 25, 1);
    for (Unit* u : {single, two, four}) ASSERT_TRUE(u->ToggleSelection(0));
    EXPECT_EQ(GetSelectionSlotObject(0), four);
    EXPECT_EQ(GetSelectionSlotObject(1), four);
    EXPECT_EQ(GetSelectionSlotObject(8), four);
    EXPECT_EQ(GetSelectionSlotObject(9), four);
    EXPECT_EQ(GetSelectionSlotObject(2), two);
    EXPECT_EQ(GetSelectionSlotObject(10), two);
    EXPECT_EQ(GetSelectionSlotObject(3), single);
    EXPECT_EQ(GetSelectionSlotObject(4), nullptr);
    EXPECT_EQ(GetSelectionSlotObject(32), nullptr);
    // Deselecting one of two leaves the other selected alone.
    ClearSelection();
    ASSERT_TRUE(two->ToggleSelection(0));
    ASSERT_TRUE(single->ToggleSelection(0));
    single->DeselectObject();
    EXPECT_EQ(GetSelectionHead(), two);
    EXPECT_EQ(CountSelection(), 1);
}

TEST(Selection, MovesInFormationAtTheSlowestSpeed) {
    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    Unit* units[3] = {world.AddUnit("AHSW", 0, 20, 20), world.AddUnit("AHSW", 0, 21, 20),
                      world.AddUnit("AHSW", 0, 22, 20)};
    const int16_t speeds[3] = {9, 3, 12};
    for (int i = 0; i < 3; ++i) {
        units[i]->record.SetI16(unit_record::Speed, speeds[i]);
        units[i]->formationType = 1;
        units[i]->formationFacing = 4;
        ASSERT_TRUE(units[i]->ToggleSelection(0));
    }
    units[0]->record.SetI16(unit_record::Damage, 5);  // the leader, whose formation counts
    units[0]->formationRank = 9;                      // placed first
    units[1]->formationRank = 4;
    // Less than five cells: the facing stays south.
    ASSERT_TRUE(OrderSelectionMove(23, 22, true, nullptr, QueueReplace, false));
    struct Expect {
        int x, y;
    };
    const Expect facingSouth[3] = {{23, 22}, {24, 24}, {22, 24}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(units[i]->orders.head, nullptr);
        EXPECT_EQ(units[i]->orders.head->x, facingSouth[i].x) << i;
        EXPECT_EQ(units[i]->orders.head->y, facingSouth[i].y) << i;
        EXPECT_EQ(units[i]->orders.head->speedOverride, 3);
        EXPECT_EQ(units[i]->formationFacing, 4);
    }
    // Ten cells north: the group turns to face north.
    ASSERT_TRUE(OrderSelectionMove(21, 8, false, nullptr, QueueReplace, false));
    EXPECT_EQ(units[0]->formationFacing, 0);
    EXPECT_EQ(units[0]->orders.head->x, 21);
    EXPECT_EQ(units[0]->orders.head->y, 8);
    EXPECT_EQ(units[1]->orders.head->x, 20);
    EXPECT_EQ(units[1]->orders.head->y, 6);
    EXPECT_EQ(units[1]->orders.head->speedOverride, NoSpeedOverride);
}

// The map-pixel rectangle of a unit's cell, which its hit rectangle meets.
struct PixelRect {
    int x1, y1, x2, y2;
};
PixelRect CellsRect(int cx0, int cy0, int cx1, int cy1) {
    return {cx0 * CellWidth + 8, cy0 * CellHeight + 6, cx1 * CellWidth + 24, cy1 * CellHeight + 18};
}
void FitHitRect(Unit* u) {
    u->sprite->hitRect = {static_cast<int16_t>(u->sprite->cellX * CellWidth),
                          static_cast<int16_t>(u->sprite->cellY * CellHeight), CellWidth,
                          CellHeight};
}

TEST(DragSelection, TakesLocalLivingObjectsUpToThirtyTwoPlaces) {
    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    world.AddArmyType("AFLY", 1);
    // 20 units of two places in rows 2..3, a flyer, a dead unit, a removed one and an enemy.
    std::vector<Unit*> pairs;
    for (int i = 0; i < 20; ++i) pairs.push_back(Sized(world, 2 + i % 10, 2 + i / 10, 2));
    Unit* flyer = world.AddUnit("AFLY", 0, 14, 2);
    Unit* dead = world.AddUnit("AHSW", 0, 15, 2, 0);
    Unit* removed = world.AddUnit("AHSW", 0, 16, 2);
    removed->inactive = 1;
    Unit* enemy = world.AddUnit("AHSW", 1, 17, 2);
    for (Unit* u : pairs) FitHitRect(u);
    for (Unit* u : {flyer, dead, removed, enemy}) FitHitRect(u);
    const PixelRect all = CellsRect(0, 0, 20, 4);
    SelectInRectangle(all.x1, all.y1, all.x2, all.y2, 0);
    EXPECT_EQ(CountSelectionSize(), 32);
    EXPECT_EQ(CountSelection(), 16);
    for (Unit* u : {dead, removed, enemy}) EXPECT_FALSE(u->IsSelected());

    const struct {
        int filter;
        int count;
        bool flyerSelected;
    } filters[] = {{1, 16, false}, {2, 1, true}};
    for (const auto& c : filters) {
        SelectInRectangle(all.x1, all.y1, all.x2, all.y2, c.filter);
        EXPECT_EQ(CountSelection(), c.count) << c.filter;
        EXPECT_EQ(flyer->IsSelected(), c.flyerSelected) << c.filter;
    }
    // A rectangle around one unit selects it alone; adding by rectangle fills up to 32 places.
    const PixelRect one = CellsRect(2, 2, 2, 2);
    SelectInRectangle(one.x1, one.y1, one.x2, one.y2, 0);
    EXPECT_EQ(GetSelectionHead(), pairs[0]);
    EXPECT_EQ(CountSelection(), 1);
    AddToSelectionInRectangle(all.x1, all.y1, all.x2, all.y2, 0);
    EXPECT_EQ(CountSelectionSize(), 32);
    EXPECT_TRUE(pairs[0]->IsSelected());
    EXPECT_FALSE(enemy->IsSelected());
}

TEST(DragSelection, EmptyRectanglePicksTheObjectUnderIt) {
    WorldBuilder world;
    Unit* enemy = world.AddUnit("AHSW", 1, 10, 10);
    FitHitRect(enemy);
    // Inside the enemy's cell: nothing of the local player, so the enemy is picked alone.
    const PixelRect r = CellsRect(10, 10, 10, 10);
    SelectInRectangle(r.x1, r.y1, r.x2, r.y2, 0);
    EXPECT_EQ(GetSelectionHead(), enemy);
    EXPECT_EQ(CountSelection(), 1);
    // Over empty ground the selection ends empty.
    const PixelRect empty = CellsRect(20, 20, 21, 21);
    SelectInRectangle(empty.x1, empty.y1, empty.x2, empty.y2, 0);
    EXPECT_EQ(GetSelectionHead(), nullptr);
}

// A unit inside a building (a builder in its site, a garrison, a carried unit) is off the map:
// a box over where it went in, by itself or by type, leaves it out.
TEST(DragSelection, AUnitInsideABuildingIsNotTaken) {
    WorldBuilder world;
    Unit* outside = world.AddUnit("AHSW", 0, 10, 10);
    Unit* in = world.AddUnit("AHSW", 0, 11, 10);
    FitHitRect(outside);
    FitHitRect(in);
    in->TakeOffMap();
    const PixelRect r = CellsRect(9, 9, 12, 11);
    SelectInRectangle(r.x1, r.y1, r.x2, r.y2, 0);
    EXPECT_EQ(CountSelection(), 1);
    EXPECT_TRUE(outside->IsSelected());
    EXPECT_FALSE(in->IsSelected());
    SelectLocalUnitsOfType(r.x1, r.y1, r.x2, r.y2, in->Code());
    EXPECT_EQ(CountSelection(), 1);
    EXPECT_FALSE(in->IsSelected());
}

TEST(DragSelection, ByTypeTakesOnlyThatCodeAndTheLeaderIsTheHighestRank) {
    WorldBuilder world;
    Unit* a = world.AddUnit("AHSW", 0, 3, 3);
    Unit* b = world.AddUnit("AHSW", 0, 4, 3);
    Unit* other = world.AddUnit("AHAR", 0, 5, 3);
    Unit* far = world.AddUnit("AHSW", 0, 25, 25);
    for (Unit* u : {a, b, other, far}) FitHitRect(u);
    b->record.SetI16(unit_record::Rank, 3);
    const PixelRect r = CellsRect(0, 0, 10, 10);
    SelectLocalUnitsOfType(r.x1, r.y1, r.x2, r.y2, a->Code());
    EXPECT_EQ(CountSelection(), 2);
    EXPECT_FALSE(other->IsSelected());
    EXPECT_FALSE(far->IsSelected());
    EXPECT_EQ(GetSelectionLeader(), b);
    // Walking the list: newest first.
    EXPECT_EQ(GetSelectedAt(0), GetSelectionHead());
    EXPECT_EQ(GetSelectedAt(1), GetSelectionHead()->selectionNext);
    EXPECT_EQ(GetSelectedAt(2), nullptr);
    EXPECT_EQ(GetSelectedAt(-1), nullptr);
    EXPECT_EQ(GetSelectedFrom(0, GetSelectedAt(1)), GetSelectedAt(1));
    EXPECT_EQ(GetSelectedFrom(1, GetSelectedAt(0)), GetSelectedAt(1));
    EXPECT_EQ(GetSelectedFrom(2, GetSelectedAt(0)), nullptr);
}

TEST(SelectionOrders, TargetPatrolAndScript) {
    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    FindArmyType(tess::bytes::FourCC("AHSW"))->SetU16(ArmyField::TargetClass, 3);
    Unit* units[3] = {world.AddUnit("AHSW", 0, 10, 10), world.AddUnit("AHSW", 0, 11, 10),
                      world.AddUnit("AHSW", 0, 12, 10)};
    const int16_t speeds[3] = {8, 5, 11};
    for (int i = 0; i < 3; ++i) {
        units[i]->record.SetI16(unit_record::Speed, speeds[i]);
        ASSERT_TRUE(units[i]->ToggleSelection(0));
    }
    Unit* enemy = world.AddUnit("AHSW", 1, 20, 10);
    // Busy units keep the new order queued instead of starting it at once.
    for (Unit* u : units) u->state = ObjectStateBusy;
    ASSERT_TRUE(OrderSelectionTarget(enemy, nullptr, true, 0, 0, QueueReplace));
    for (Unit* u : units) {
        ASSERT_NE(u->orders.head, nullptr);
        EXPECT_EQ(u->orders.head->targetId, enemy->id);
        EXPECT_EQ(u->orders.head->speedOverride, 5);
    }

    // The first unit of the selection patrols the points exactly, the others within their
    // scatter (one die of 3 sides minus 2 for places 1..8).
    const uint32_t points[2] = {5u | (5u << 16), 25u | (20u << 16)};
    ASSERT_TRUE(OrderSelectionPatrol(points, 2));
    int place = 0;
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext, ++place) {
        const Unit* u = static_cast<const Unit*>(o);
        ASSERT_NE(u->orders.head, nullptr);
        EXPECT_EQ(u->orders.head->type, OrderPatrolLeg);
        const int dx = u->orders.head->x - 5, dy = u->orders.head->y - 5;
        if (place == 0) {
            EXPECT_EQ(dx, 0);
            EXPECT_EQ(dy, 0);
        } else {
            EXPECT_TRUE(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) << dx << "," << dy;
        }
    }

    SetSelectionAIScript(4);
    EXPECT_EQ(GetSelectionAIScript(), 4);
    units[1]->aiScript = 2;
    EXPECT_EQ(GetSelectionAIScript(), -1);
    ClearSelection();
    EXPECT_EQ(GetSelectionAIScript(), -1);
    EXPECT_FALSE(OrderSelectionPatrol(points, 2));
}

TEST(SelectionOrders, BuildingTakesTargetsOnlyWhereItsTargetingValueAllows) {
    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    world.AddArmyType("AFLY", 1);
    world.AddBuildingType("BTWR", 1, 1);
    Building* tower = world.AddBuilding("BTWR", 0, 5, 5);
    Unit* walker = world.AddUnit("AHSW", 1, 10, 10);
    Unit* flyer = world.AddUnit("AFLY", 1, 12, 10);
    Building* wall = world.AddBuilding("BTWR", 1, 20, 20);
    BuildingTypeRecord* type = FindBuildingType(tower->sprite->code);
    ASSERT_NE(type, nullptr);
    const struct {
        uint16_t value;
        bool walker, flyer, building;
    } cases[] = {
        {0, false, false, false},
        {1, true, false, true},
        {2, false, true, false},
        {3, true, true, true},
    };
    for (const auto& c : cases) {
        type->SetU16(BuildingField::TargetingValue, c.value);
        EXPECT_EQ(OrderSelectionTarget(walker, tower, false, 0, 0, QueueReplace), c.walker)
            << c.value;
        EXPECT_EQ(OrderSelectionTarget(flyer, tower, false, 0, 0, QueueReplace), c.flyer)
            << c.value;
        EXPECT_EQ(OrderSelectionTarget(wall, tower, false, 0, 0, QueueReplace), c.building)
            << c.value;
    }
    // A building at the head of the selection ignores move orders.
    tower->selected = 1;
    LinkIntoSelection(tower);
    EXPECT_FALSE(OrderSelectionMove(8, 8, false, nullptr, QueueReplace, false));
    ClearSelection();
}

TEST(SelectionOrders, AFreeCellNextToTheTargetNeverTheTargetsOwn) {
    WorldBuilder world;
    world.AddBuildingType("BHBA", 3, 3);
    Unit* walker = world.AddUnit("AHSW", 0, 3, 3);
    Unit* prey = world.AddUnit("AHSW", 1, 10, 10);
    Building* hall = world.AddBuilding("BHBA", 1, 20, 20);
    ASSERT_TRUE(walker && prey && hall);
    int x = 0, y = 0;
    ASSERT_TRUE(FindFreeCellNextTo(prey, 0, walker->id, x, y));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 10);
    // Around a building: a cell beside its 3 x 3 footprint (columns 19..21, rows 20..22).
    ASSERT_TRUE(FindFreeCellNextTo(hall, 0, walker->id, x, y));
    EXPECT_FALSE(x >= 19 && x <= 21 && y >= 20 && y <= 22) << x << "," << y;
    EXPECT_LE(std::max(std::abs(x - 20), std::abs(y - 21)), 2) << x << "," << y;
    // An unknown unit, or one of another side under that id, finds nothing.
    EXPECT_FALSE(FindFreeCellNextTo(prey, 0, 1999, x, y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_FALSE(FindFreeCellNextTo(prey, 1, walker->id, x, y));
    EXPECT_FALSE(FindFreeCellNextTo(nullptr, 0, walker->id, x, y));
}

}  // namespace
