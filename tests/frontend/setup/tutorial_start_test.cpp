// The tutorial started as the menu's tutorial choice starts it, on the sample install's tutorial
// scenario: the player's side with the tutorial hero, the computer's side, the scenario's rules.

#include <gtest/gtest.h>

#include "dialogs/battle/tutorial_text_dialog.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/tutorial_battle.h"
#include "heroes/archive/hero_archive.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "records/loading_progress.h"
#include "scenario/campaign/campaign_flow.h"
#include "tests/scenario/battle_fixture.h"
#include "world/buildings/building.h"
#include "world/handlers/world_handlers.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

// The menu's tutorial choice (interface/help/tutorial_start.h, whose scenario sizes the battle
// fixture's headers also define).
bool StartTutorial();

namespace {

class TutorialStart : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        SetGameMode(3);
        // The scenario's buildings and troops are made as the battle loads, as in the program.
        InstallWorldHandlers();
    }
    void TearDown() override {
        SetGameMode(GameModeNone);
        BattleTest::TearDown();
    }
};

TEST_F(TutorialStart, BuildsTheBattleOnTheTutorialScenario) {
    ASSERT_TRUE(StartTutorial()) << GetBattleState().lastError;
    EXPECT_EQ(GetBattleState().currentScenarioName, "Tutorial");
    EXPECT_EQ(GetBattleGameRules()[18], 5) << "the scenario's rules";

    // The scenario's two sides: the player's humans and the computer's orcs; side 2 stays out.
    ASSERT_NE(GetSideRecord(1), nullptr);
    EXPECT_EQ(GetSideRecord(0)->present, 1);
    EXPECT_EQ(GetSideRecord(0)->race, 0);
    EXPECT_EQ(GetSideRecord(1)->present, 1);
    EXPECT_EQ(GetSideRecord(1)->race, 5);
    EXPECT_EQ(GetSideRecord(1)->colour, 1);
    EXPECT_EQ(GetSideRecord(2)->present, 0);
    EXPECT_FALSE(IsSideComputerControlled(0));
    EXPECT_TRUE(IsSideComputerControlled(1));
    EXPECT_EQ(LocalSide(), 0);

    // The tutorial hero: a new human named Sirian, trained and knowing the first eight schools'
    // spells.
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    HeroRecord hero;
    std::string error;
    ASSERT_TRUE(HeroRecordFromBytes(bytes.data(), bytes.size(), hero, &error, "hero", false))
        << error;
    EXPECT_EQ(hero.name, "Sirian");
    EXPECT_EQ(tess::bytes::LoadU16(bytes.data() + 134), 30);
    EXPECT_EQ(tess::bytes::LoadU16(bytes.data() + 194), 200);
    EXPECT_EQ(bytes[5020], 1);
    EXPECT_EQ(bytes[5099], 1);
    EXPECT_EQ(bytes[5100], 0);

    // The first view shows the player's keep whole, left of where the pages stand.
    CreatePendingObjects();
    const MapView* view = GetMapView();
    ASSERT_NE(view, nullptr);
    const MapSprite* keep = nullptr;
    for (WorldObject* o = GetObjectRegistry()->sideHeads[0]; o != nullptr; o = o->sideNext) {
        const Building* b = AsBuilding(o);
        if (b != nullptr && b->sprite != nullptr && b->sprite->code == tess::bytes::FourCC("BKHX"))
            keep = b->sprite;
    }
    ASSERT_NE(keep, nullptr);
    const int32_t left = view->viewX + keep->hitRect.x - view->originX * 32;
    EXPECT_GT(keep->hitRect.width, 32) << "the keep's picture";
    EXPECT_GE(left, 0);
    EXPECT_LE(left + keep->hitRect.width, TutorialPagePlace(view->screenWidth).x)
        << "view at " << view->originX << " on a screen " << view->screenWidth << " wide";
}

// The view moves east by whole cells until the keep ends left of the page, but never pushes the
// keep off the view's left edge nor past the map's last origin.
TEST(TutorialViewOriginX, MovesTheKeepLeftOfThePageByTheFewestCells) {
    const struct {
        int32_t origin, keepLeft, keepRight, pageLeft, maxOrigin, expected;
    } cases[] = {
        {4, 200, 300, 400, 40, 4},  // already clear
        {4, 200, 392, 400, 40, 4},  // clear by the gap exactly
        {4, 352, 448, 400, 40, 6},  // 56 pixels over: two cells
        {4, 352, 448, 400, 5, 5},   // the map ends first
        {4, 40, 448, 400, 40, 5},   // a keep wider than the room: its left edge stays in view
        {0, 352, 448, 624, 40, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TutorialViewOriginX(c.origin, c.keepLeft, c.keepRight, c.pageLeft, c.maxOrigin),
                  c.expected)
            << c.keepLeft << ".." << c.keepRight << " beside a page at " << c.pageLeft;
    }
}

// The options' resolution picks the battle's width, but never one wider than the screen shown:
// the battle's view and panel laid out for 1024 pixels on an 800-pixel screen drew off its edges.
TEST(TutorialBattleWidth, FollowsTheOptionsUpToTheScreensWidth) {
    SetResolutionWidth(800);
    const struct {
        uint16_t resolution;
        int32_t screenWidth;
        uint16_t width;
    } cases[] = {
        {0, 800, 800},   {1, 800, 800},   {3, 800, 800}, {1, 1024, 1024},
        {3, 1280, 1280}, {2, 1600, 1280}, {2, 0, 1280},  {7, 1024, 800},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TutorialBattleWidth(c.resolution, c.screenWidth), c.width)
            << "resolution " << c.resolution << " on a screen " << c.screenWidth << " wide";
    }
}

}  // namespace
