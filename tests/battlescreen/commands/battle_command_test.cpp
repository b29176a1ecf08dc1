// Battle commands carried out on real units of a small world.
#include "battlescreen/commands/battle_command.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "frame/clock/game_clock.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/orders/order_list.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

// The unit AI scripts are the test's own recording body (the test's objects come first on the link
// line and replace the game library's).
struct ScriptOrder {
    const Unit* unit;
    int script;
    int32_t target;
};
std::vector<ScriptOrder> scriptOrders;
void SetUnitAIScript(Unit* unit, int script, int32_t target) {
    scriptOrders.push_back({unit, script, target});
}

namespace {

using world_test::WorldBuilder;
using Cells = std::vector<std::pair<int, int>>;

Cells Orders(const Unit* unit) {
    Cells cells;
    for (const OrderNode* n = unit->orders.head; n != nullptr; n = n->next)
        cells.emplace_back(n->x, n->y);
    return cells;
}

uint32_t Packed(int x, int y) {
    return static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 16);
}

class BattleCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleScreenState();
        world.AddArmyType("AHSW", 0);
        unit = world.AddUnit("AHSW", 0, 4, 4);
        ASSERT_TRUE(unit->SelectObject(0));
    }
    void TearDown() override { ResetBattleScreenState(); }
    void Run(int16_t kind, int x = 0, int y = 0, WorldObject* object = nullptr) {
        BattleCommand c;
        c.kind = kind;
        c.x = static_cast<int16_t>(x);
        c.y = static_cast<int16_t>(y);
        c.object = object;
        ExecuteBattleCommand(c);
    }

    WorldBuilder world;
    Unit* unit = nullptr;
};

// The plain kind of each move family replaces the queue, the Shift kind appends and the Alt kind
// puts the order first; both paces and both move families place their orders alike.
TEST_F(BattleCommands, MovesReplaceAppendOrGoInFrontByKind) {
    const struct {
        int16_t replace, append, front;
        bool keepsMode;
    } families[] = {
        {4, 21, 24, false}, {33, 34, 35, false}, {26, 55, 56, true}, {57, 58, 59, true}};
    for (const auto& f : families) {
        Run(f.replace, 10, 10);
        Run(f.append, 20, 12);
        EXPECT_EQ(Orders(unit), (Cells{{10, 10}, {20, 12}})) << f.replace;
        GetBattleScreenState().keepCursorModeOnce = 0;
        Run(f.front, 6, 20);
        EXPECT_EQ(Orders(unit).front(), std::make_pair(6, 20)) << f.front;
        EXPECT_EQ(Orders(unit).size(), 3u) << f.front;
        EXPECT_EQ(GetBattleScreenState().keepCursorModeOnce, f.keepsMode ? 1 : 0) << f.front;
        Run(f.replace, 3, 3);
        EXPECT_EQ(Orders(unit), (Cells{{3, 3}})) << f.replace;
    }
}

TEST_F(BattleCommands, SelectionKindsSelectToggleAndClear) {
    Unit* other = world.AddUnit("AHSW", 0, 8, 8);
    Run(1, 0, 0, other);
    EXPECT_TRUE(other->IsSelected());
    EXPECT_FALSE(unit->IsSelected());
    Run(19, 0, 0, unit);
    EXPECT_EQ(CountSelection(), 2);
    Run(19, 0, 0, other);
    EXPECT_EQ(GetSelectionHead(), unit);
    Run(5);
    EXPECT_EQ(CountSelection(), 0);
    // Kinds without an action and values out of range change nothing.
    ASSERT_TRUE(unit->SelectObject(0));
    for (int16_t kind : {0, 6, 11, 25, 41, 44, 46, 47, 63, -1, 32767}) Run(kind, 9, 9, unit);
    EXPECT_EQ(unit->orders.head, nullptr);
    EXPECT_TRUE(unit->IsSelected());
}

TEST_F(BattleCommands, PatrolReleaseRunsThroughTheWaypointsBackToTheAnchor) {
    BattleScreenState& s = GetBattleScreenState();
    s.waypointAnchorX = 4;
    s.waypointAnchorY = 4;
    // Waypoints are queued by kind 14; the table never takes more than it holds.
    for (int i = 0; i < WaypointCapacity + 3; ++i) Run(14, 10 + i % 8, 6);
    EXPECT_EQ(s.waypointCount, WaypointCapacity);
    s.waypointCount = 2;

    // From the tick (x = -1): the two waypoints, then the anchor.
    Run(13, -1, -1, unit);
    EXPECT_EQ(Orders(unit), (Cells{{10, 6}, {11, 6}, {4, 4}}));
    EXPECT_EQ(s.waypointCount, 0);

    // From a click: the waypoint, the clicked cell, then the anchor.
    s.waypointTable[0] = Packed(12, 12);
    s.waypointCount = 1;
    Run(13, 14, 2, unit);
    EXPECT_EQ(Orders(unit), (Cells{{12, 12}, {14, 2}, {4, 4}}));

    // One waypoint on the anchor itself: nothing is ordered and the waypoint stays.
    s.waypointTable[0] = Packed(4, 4);
    s.waypointCount = 1;
    Run(13, -1, -1, unit);
    EXPECT_EQ(s.waypointCount, 1);
    EXPECT_EQ(Orders(unit), (Cells{{12, 12}, {14, 2}, {4, 4}}));
}

TEST_F(BattleCommands, AScriptTargetReachesEverySelectedUnitAndSkipsBuildings) {
    world.AddBuildingType("BBHX", 2, 2);
    Building* tower = world.AddBuilding("BBHX", 0, 10, 10);
    Unit* second = world.AddUnit("AHSW", 0, 6, 4);
    // Ids count per side: the target's must not be one of the selected units' own.
    Unit* enemy = nullptr;
    for (int i = 0; i < 5; ++i) enemy = world.AddUnit("AHSW", 1, 20 + i, 20);
    ASSERT_TRUE(second->ToggleSelection(0));
    LinkIntoSelection(tower);  // the toggle keeps buildings out of a unit selection
    scriptOrders.clear();
    Run(32, 0, 0, enemy);
    ASSERT_EQ(scriptOrders.size(), 2u);
    for (const ScriptOrder& o : scriptOrders) {
        EXPECT_TRUE(o.unit == unit || o.unit == second);
        EXPECT_EQ(o.target, static_cast<int32_t>(enemy->id));
    }
}

// Both script target kinds flash the target's figure for a quarter second; the waiting units'
// target with a building at the head of the selection becomes the building's rally script target.
TEST_F(BattleCommands, ScriptTargetsFlashTheirTargetAndABuildingKeepsIt) {
    world.AddBuildingType("BBHX", 2, 2);
    Building* barracks = world.AddBuilding("BBHX", 0, 10, 10);
    Unit* enemy = nullptr;
    for (int i = 0; i < 5; ++i) enemy = world.AddUnit("AHSW", 1, 20 + i, 20);
    ASSERT_NE(enemy->sprite, nullptr);
    SetGameClock(4000);
    struct Case {
        int16_t kind;
        bool buildingHead;
    };
    for (const Case c : {Case{32, false}, Case{62, false}, Case{62, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << c.kind << (c.buildingHead ? " building" : ""));
        ClearSelection();
        if (c.buildingHead) {
            LinkIntoSelection(barracks);
        } else {
            ASSERT_TRUE(unit->SelectObject(0));
        }
        enemy->sprite->orderFlashKind = -1;
        barracks->rallyScriptTarget = -1;
        Run(c.kind, 0, 0, enemy);
        EXPECT_EQ(enemy->sprite->orderFlashKind, 2);
        EXPECT_EQ(enemy->sprite->orderFlashEnd, 4250u);
        EXPECT_EQ(barracks->rallyScriptTarget,
                  c.buildingHead ? static_cast<int32_t>(enemy->id) : -1);
    }
    auto* figure = static_cast<UnitSprite*>(enemy->sprite);
    figure->StepUnitSprite(4249);
    EXPECT_EQ(figure->orderFlashKind, 2);
    figure->StepUnitSprite(4250);
    EXPECT_EQ(figure->orderFlashKind, -1) << "the flash ends";
}

// The mark on a building or a feature given as a script target ends after its quarter second
// as on a unit, so that a saved game does not carry it on.
TEST_F(BattleCommands, TheTargetMarkOfABuildingOrAFeatureEndsAsOnAUnit) {
    world.AddBuildingType("BBHX", 2, 2);
    world.AddFeatureType(1, 1);
    WorldObject* targets[] = {world.AddUnit("AHSW", 1, 20, 20),
                              world.AddBuilding("BBHX", 1, 10, 10),
                              world.AddFeature("FTRE", 16, 16)};
    for (int16_t kind : {32, 62}) {
        for (WorldObject* target : targets) {
            SCOPED_TRACE(::testing::Message()
                         << "kind " << kind << ", object kind " << static_cast<int>(target->kind));
            ASSERT_NE(target->sprite, nullptr);
            SetGameClock(4000);
            Run(kind, 0, 0, target);
            EXPECT_EQ(target->sprite->orderFlashKind, 2);
            target->sprite->StepSprite(4249);
            EXPECT_EQ(target->sprite->orderFlashKind, 2);
            target->sprite->StepSprite(4250);
            EXPECT_EQ(target->sprite->orderFlashKind, -1) << "the mark ends";
        }
    }
}

TEST_F(BattleCommands, PlacementKindsWithoutABuilderStillKeepTheModeAndAskForTheReset) {
    BattleScreenState& s = GetBattleScreenState();
    for (int16_t kind : {27, 28}) {
        s.placementResetPending = 0;
        s.keepCursorModeOnce = 0;
        Run(kind, 5, 5, nullptr);
        EXPECT_EQ(s.placementResetPending, 1) << kind;
        EXPECT_EQ(s.keepCursorModeOnce, 1) << kind;
    }
    s.placementResetPending = 0;
    s.keepCursorModeOnce = 0;
    Run(16, 5, 5, nullptr);
    EXPECT_EQ(s.placementResetPending, 0);
    EXPECT_EQ(s.keepCursorModeOnce, 0);
}

}  // namespace
