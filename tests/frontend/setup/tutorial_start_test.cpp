// The tutorial started as the menu's tutorial choice starts it, on the sample install's tutorial
// scenario: the player's side with the tutorial hero, the computer's side, the scenario's rules.

#include <gtest/gtest.h>

#include "frontend/menu/main_menu.h"
#include "frontend/setup/tutorial_battle.h"
#include "heroes/archive/hero_archive.h"
#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "records/loading_progress.h"
#include "scenario/campaign/campaign_flow.h"
#include "tests/scenario/battle_fixture.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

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
