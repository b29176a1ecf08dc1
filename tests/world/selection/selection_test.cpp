#include "world/selection/selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/world/world_builder.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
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
    units[0]->orderingValue = 5;  // the leader, whose formation counts
    units[0]->formationRank = 9;  // placed first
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

}  // namespace
