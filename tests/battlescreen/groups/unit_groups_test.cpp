/*
 * Checks the numbered unit groups and the remembered alert points by calling their functions and
 * reading the results back from the saved keyboard state, the selection and the map view's pending
 * origin. All of that is global, so the fixture resets the battle screen state on both sides of a
 * test. Groups are looked up by unit id, which lets a test swap in ids without adding units for
 * them.
 */
#include "battlescreen/groups/unit_groups.h"

#include <gtest/gtest.h>

#include "battlescreen/battle_screen_state.h"
#include "map/view/map_view.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_registry.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"

namespace {

// The view is 10 cells wide, so half of it is 5, the amount the alert test subtracts from a
// point's x when it expects the view centred there.
struct BattleUnitGroups : ::testing::Test {
    world_test::WorldBuilder world{64};
    SavedKeyboardState& Saved() { return GetBattleScreenState().keyboard.saved; }
    void SetUp() override {
        ResetBattleScreenState();
        GetMapView()->viewCellsWide = 10;
        GetMapView()->viewCellsHigh = 10;
    }
    void TearDown() override { ResetBattleScreenState(); }
};

TEST_F(BattleUnitGroups, AGroupKeepsItsLivingMembersAndIsDroppedWhenNoneIsLeft) {
    Unit* a = world.AddUnit("AHSW", 0, 2, 2);
    Unit* b = world.AddUnit("AHSW", 0, 3, 2);
    Unit* enemy = world.AddUnit("AHSW", 1, 9, 9);
    enemy->SelectObject(0);
    AssignGroup(4);
    EXPECT_EQ(Saved().groups[4].used, 0) << "another player's selection is no group";
    a->SelectObject(0);
    b->ToggleSelection(0);
    AssignGroup(4);
    EXPECT_EQ(FindGroupOfUnit(static_cast<int32_t>(a->id)), 4);
    EXPECT_EQ(FindGroupOfUnit(static_cast<int32_t>(enemy->id)), -1);
    // Two members fill entries 0 and 1; -1 marks the first free entry.
    EXPECT_EQ(Saved().groups[4].ids[2], -1);
    EXPECT_TRUE(IsGroupSelected(4));
    b->ToggleSelection(0);
    EXPECT_FALSE(IsGroupSelected(4)) << "a living member is not selected";

    ClearSelection();
    RecallGroup(4);
    EXPECT_EQ(CountSelection(), 2);
    EXPECT_TRUE(IsGroupSelected(4));

    // A replaced unit keeps its place; once every member is gone the group is dropped and the
    // selection stays as it was.
    ReplaceUnitInGroups(static_cast<int32_t>(b->id), 1999);
    EXPECT_EQ(FindGroupOfUnit(1999), 4);
    const int32_t idA = static_cast<int32_t>(a->id);
    // Both members' ids now belong to no living unit, so the next recall finds nobody to select
    // and drops the group.
    ReplaceUnitInGroups(idA, 1998);
    enemy->SelectObject(0);
    RecallGroup(4);
    EXPECT_EQ(Saved().groups[4].used, 0);
    EXPECT_EQ(GetSelectionHead(), enemy);
    EXPECT_EQ(FindGroupOfUnit(1999), -1);
}

TEST_F(BattleUnitGroups, AlertPointsKeepTheNewestEightAndCycleWithinTwoSeconds) {
    // The points run from x 10 to x 18 and the newest goes to entry 0. Entry 7 therefore holds 11,
    // and 10 has fallen off the end.
    for (int i = 0; i < 9; ++i) RecordAlertPoint(10 + i, 20 + i);
    EXPECT_EQ(Saved().alerts[0].x, 18);
    EXPECT_EQ(Saved().alerts[7].x, 11) << "the oldest was forgotten";
    MapView* view = GetMapView();
    CycleAlertPoints(5000);
    EXPECT_EQ(Saved().alertCyclePos, 0u);
    EXPECT_EQ(view->pendingOriginX, 18 - 5);
    // 1000 after the last press is inside the two seconds, so the cycle steps to entry 1; the
    // press at 9000 comes 3000 later and starts over.
    CycleAlertPoints(6000);
    EXPECT_EQ(Saved().alertCyclePos, 1u);
    EXPECT_EQ(view->pendingOriginX, 17 - 5);
    CycleAlertPoints(9000);
    EXPECT_EQ(Saved().alertCyclePos, 0u) << "a late key starts at the newest again";
    CycleAlertPoints(9100);
    // The press at 9100 had moved the cycle on, so this shows that a new point resets both the
    // position and the time.
    RecordAlertPoint(40, 40);
    EXPECT_EQ(Saved().alertCyclePos, 0u);
    EXPECT_EQ(Saved().alertCycleTime, 0u);
    // With two points used the cycle comes back to the newest after the second.
    ResetBattleScreenState();
    RecordAlertPoint(1, 1);
    RecordAlertPoint(30, 30);
    CycleAlertPoints(100);
    CycleAlertPoints(200);
    CycleAlertPoints(300);
    EXPECT_EQ(Saved().alertCyclePos, 0u);
}

}  // namespace
