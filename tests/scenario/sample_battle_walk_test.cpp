// The sample battle on Greenfield as the menu starts it, the unit scripts loaded as the program
// loads them: side 0's selected unit, ordered with the right click's move to open ground, walks
// there, whether the ground lies beside its post or far from it, while its script runs.

#include <gtest/gtest.h>

#include "ai/scripts/unit_ai_scripts.h"
#include "frame/clock/game_clock.h"
#include "heroes/archive/hero_archive.h"
#include "scenario/battle/battle_world.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/scenario/battle_fixture.h"
#include "world/handlers/world_handlers.h"
#include "world/objects/object_registry.h"
#include "world/orders/orders.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"
#include "worldmessages/object_creation.h"

namespace {

class SampleBattleWalk : public battletest::BattleTest {
protected:
    static Unit* UnitAt(int side, int x, int y) {
        for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext) {
            if (o->kind == ObjectKindUnitValue && o->sprite != nullptr && o->sprite->cellX == x &&
                o->sprite->cellY == y) {
                return static_cast<Unit*>(o);
            }
        }
        return nullptr;
    }
    // Frames of 40 ms, the local side's unit scripts run every tenth frame as in the battle,
    // until the unit stands on the cell with no order left or the frames are used up.
    static bool WalkTo(Unit* unit, int x, int y, int frames) {
        for (int i = 0; i < frames; ++i) {
            SetGameClock(GetGameClock() + 40);
            GetSpriteManager()->UpdateAllSprites();
            if (i % 10 == 9) RunPlayerObjectAI(0);
            if (unit->orders.head == nullptr && unit->sprite->cellX == x &&
                unit->sprite->cellY == y) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(SampleBattleWalk, TheSelectedUnitWalksToOpenGroundNearAndFarFromItsPost) {
    ASSERT_NE(GetUnitAIScripts(), nullptr);
    InstallWorldHandlers();
    GetCurrentHeroRecord() = herotest::HeroArray(herotest::MakeHero("Ann", 0));
    ASSERT_TRUE(StartScenarioGame("Greenfield")) << GetBattleState().lastError;
    CreatePendingObjects();
    Unit* unit = UnitAt(0, 16, 21);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->ToggleSelection(0));
    // One after another, each from where the last walk ended.
    const struct { int x, y; } goals[] = {{12, 19}, {12, 17}, {10, 19}, {10, 12}, {16, 21}};
    for (const auto& goal : goals) {
        SCOPED_TRACE(testing::Message() << "to " << goal.x << "," << goal.y);
        const int fromX = unit->sprite->cellX, fromY = unit->sprite->cellY;
        ASSERT_TRUE(OrderSelectionMove(goal.x, goal.y, true, nullptr, QueueReplace, true));
        EXPECT_TRUE(WalkTo(unit, goal.x, goal.y, 1500))
            << "from " << fromX << "," << fromY << " the unit stopped at " << unit->sprite->cellX
            << "," << unit->sprite->cellY
            << (unit->orders.head == nullptr ? " with no order" : " with an order");
    }
}

}  // namespace

namespace {

class SampleLongWalk : public SampleBattleWalk {};

// Six Crowns: side 0's middle unit sent 129 rows south, round the western end of the rock wall.
TEST_F(SampleLongWalk, TheUnitWalksPastTheWallOfTheLargeMap) {
    InstallWorldHandlers();
    GetCurrentHeroRecord() = herotest::HeroArray(herotest::MakeHero("Ann", 0));
    ASSERT_TRUE(StartScenarioGame("SixCrowns")) << GetBattleState().lastError;
    // The battle names the map as the set-up list does, not by its file.
    EXPECT_EQ(GetMapDisplayName(), "Six Crowns");
    CreatePendingObjects();
    Unit* unit = UnitAt(0, 48, 53);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->ToggleSelection(0));
    ASSERT_TRUE(OrderSelectionMove(23, 182, true, nullptr, QueueReplace, true));
    EXPECT_TRUE(WalkTo(unit, 23, 182, 6000))
        << "stopped at " << unit->sprite->cellX << "," << unit->sprite->cellY
        << (unit->IsDead() ? " dead" : "")
        << (unit->orders.head == nullptr ? " with no order" : " with an order");
}

}  // namespace
