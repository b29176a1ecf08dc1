// The victory or defeat window and the statistics over it on the sample interface, with a display
// in memory: what the fill writes, the buttons' looks while hovered, and the statistics' pages.
#include "battlescreen/results/result_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "battlescreen/results/hero_award.h"
#include "battlescreen/results/results_state.h"
#include "battlescreen/results/statistics_screen.h"
#include "frontend/setup/setup_state.h"
#include "scenario/battle/battle_world.h"
#include "tests/heroes/creation/creation_fixture.h"
#include "world/heroes/hero_block.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/experience.h"

namespace {

using namespace herotest;

// Feeds events straight to the handlers of the result window and of the statistics above it, then
// reads back the texts, picture offsets and gauge values they leave in the interface. Everything
// lives in global state, so the sides and the battle result are cleared both before and after a
// test, and side 0 starts as a present side against computer side 1. A test sets the current hero
// first, because ShowBattleResult fills the window from that record and from the battle state.
// Hover, click and tick events then go through Result, or through Statistics once that window has
// been opened by its button.
class ResultScreens : public HeroPageTest {
protected:
    void SetUp() override {
        HeroPageTest::SetUp();
        ResetSidesState();
        ResetHeroBlocks();
        ResetBattleResultState();
        GetGameSetupState() = GameSetupState{};
        SetSidePresent(0, true);
        SetSidePresent(1, true);
        SetSideComputerControlled(1, true);
        GetBattleState().shortBattle = 1;  // a won short battle gives 1
        SetGameMode(0);
    }
    void TearDown() override {
        ResetSidesState();
        ResetBattleResultState();
        HeroPageTest::TearDown();
    }
    // Level and experience are set independently, so a hero can hold more experience than its
    // level needs; that is how a rise is provoked. Experience is narrowed to 16 bits, so pass at
    // most 32767.
    void UseHero(int16_t level, int32_t experience) {
        HeroRecord hero = MakeHero("Ann");
        hero.level = level;
        hero.experience = static_cast<int16_t>(experience);
        GetCurrentHeroRecord() = HeroArray(hero);
    }
    int32_t Result(uint32_t code, int32_t control) {
        InterfaceEvent e = Event(code, control);
        return ResultWindowHandler(&e);
    }
    void Statistics(uint32_t code, int32_t control) {
        InterfaceEvent e = Event(code, control);
        StatisticsWindowHandler(&e);
    }
};

TEST_F(ResultScreens, TheFillShowsTheGainTheNewLevelsAndDeletesTheSavedGameOfAGain) {
    // One point short of level 14 while the record still says level 10: the single point of the
    // won short battle lands exactly on the threshold, giving 14 - 10 = 4 levels.
    UseHero(10, GetLevelExperience(14) - 1);
    std::filesystem::create_directories("Saved Games");
    frametest::WriteBytes("Saved Games/Ann.ZV2", {1});
    ShowBattleResult(1);
    ASSERT_TRUE(Ui().IsWindowOpen(ResultWindow));
    EXPECT_EQ(Text(ResultWindow, HeroNameLabel), "Ann");
    EXPECT_EQ(Text(ResultWindow, ResultCountLabel, 0), "1");
    EXPECT_EQ(Text(ResultWindow, ResultCountLabel, 1), std::to_string(GetLevelExperience(14)));
    // The level row keeps the old level 10; the rise shows only in the caption and in
    // GetHeroLevelsGained.
    EXPECT_EQ(Text(ResultWindow, ResultCountLabel, 2), "10");
    EXPECT_EQ(Text(ResultWindow, CaptionLabel, 0), GroupText(1, 2));  // four levels
    EXPECT_EQ(GetHeroLevelsGained(), 4);
    // A battle without a rise hands the hero editor no level.
    UseHero(10, 0);
    ShowBattleResult(1);
    // The second fill must also wipe what the first one left: the caption goes back to empty and
    // the count from 4 to 0.
    EXPECT_EQ(Text(ResultWindow, CaptionLabel, 0), "");
    EXPECT_EQ(GetHeroLevelsGained(), 0);
    EXPECT_FALSE(std::filesystem::exists("Saved Games/Ann.ZV2"));
}

TEST_F(ResultScreens, AFixedHeroLevelHidesTheHerosValuesAndKeepsTheSavedGame) {
    GetProgramOptions().advanced.fixedHeroLevelOn = 1;
    GetFrameState().commandLine.savedGameDeleteEnabled = 0;
    UseHero(3, 0);
    std::filesystem::create_directories("Saved Games");
    frametest::WriteBytes("Saved Games/Ann.ZV2", {1});
    ShowBattleResult(0);
    // The gain, the experience and the level all give way to the same placeholder text.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Text(ResultWindow, ResultCountLabel, k), GroupText(265, 5)) << k;
    EXPECT_TRUE(std::filesystem::exists("Saved Games/Ann.ZV2"));
    // Restored by hand, since this class's own SetUp and TearDown leave the command line switches
    // alone.
    GetFrameState().commandLine.savedGameDeleteEnabled = 1;
}

TEST_F(ResultScreens, AHoveredButtonLightsItsStripAndTheFramesAdvanceEverySecondTick) {
    UseHero(10, 0);
    ShowBattleResult(1);
    Result(ev::Hover, ContinueButton);
    // A light is switched by its picture's horizontal offset: 1000 is lit, 0 is dark.
    EXPECT_EQ(Offset(ResultWindow, ContinueLight), (std::pair<int32_t, int32_t>{1000, 0}));
    EXPECT_EQ(Text(ResultWindow, CaptionLabel, 1), GroupText(271, 7));
    std::vector<int32_t> frames;
    // The offset is read after each tick. A frame is 132 wide and lasts two ticks, so ticks 1 and
    // 2 show 0, 3 and 4 show 132, 5 and 6 show 264.
    for (int tick = 0; tick < 6; ++tick) {
        Result(ev::Tick, 0);
        frames.push_back(Offset(ResultWindow, ContinueStrip).first);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 132, 132, 264, 264}));

    // Straight onto the statistics button: the light, the hint and the strip follow it.
    Result(ev::Hover, StatisticsButton);
    EXPECT_EQ(Offset(ResultWindow, ContinueLight), (std::pair<int32_t, int32_t>{0, 0}));
    // The strip stood at 264, so 0 shows that leaving a button rewinds its animation, even without
    // a hover over empty space in between.
    EXPECT_EQ(Offset(ResultWindow, ContinueStrip), (std::pair<int32_t, int32_t>{0, 0}));
    EXPECT_EQ(Offset(ResultWindow, StatisticsLight), (std::pair<int32_t, int32_t>{1000, 0}));
    EXPECT_EQ(Text(ResultWindow, CaptionLabel, 1), GroupText(271, 6));
    // Control -1 means that no button is under the pointer.
    Result(ev::Hover, -1);
    EXPECT_EQ(Text(ResultWindow, CaptionLabel, 1), "");
    EXPECT_EQ(GetBattleResultState().resultHover, -1);
}

TEST_F(ResultScreens, TheStatisticsGrowTheirGaugesSwitchPagesAndGiveTheWindowBack) {
    UseHero(10, 0);
    GetSidesState().statistics.units[0].kills = 30;
    GetSidesState().statistics.units[1].kills = 10;
    ShowBattleResult(1);
    EXPECT_EQ(Result(ev::Click, StatisticsButton), 1);
    ASSERT_TRUE(Ui().IsWindowOpen(StatisticsWindow));
    EXPECT_EQ(Result(ev::Click, ContinueButton), 0);  // ignored while the statistics show
    EXPECT_TRUE(Ui().IsWindowOpen(ResultWindow));

    // Buttons and pages share one index: FirstPageButton + n opens the window FirstStatisticsPage
    // + n.
    Statistics(ev::Click, FirstPageButton + 2);  // the units
    ASSERT_TRUE(Ui().IsWindowOpen(FirstStatisticsPage + 2));
    EXPECT_FALSE(Ui().IsWindowOpen(FirstStatisticsPage));
    EXPECT_EQ(Offset(StatisticsWindow, PageTab), (std::pair<int32_t, int32_t>{0, 140}));
    const int32_t page = FirstStatisticsPage + 2;
    EXPECT_EQ(Ui().GetControlValue(page, RowGauge + 1, 2), 0);
    std::vector<int32_t> steps;
    // The gauge slows as it nears its length: five steps of 15 up to 75, four of 5 up to 95, then
    // five of 1. Full length comes at tick 14, and the last two ticks must not push it past 100.
    for (int tick = 0; tick < 16; ++tick) {
        Statistics(ev::Tick, 0);
        steps.push_back(Ui().GetControlValue(page, RowGauge, 2));
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{15, 30, 45, 60, 75, 80, 85, 90, 95, 96, 97, 98, 99, 100,
                                           100, 100}));
    EXPECT_EQ(Ui().GetControlValue(page, RowGauge + 1, 2), 33);  // 10 kills of 30
    EXPECT_EQ(Text(page, RowGauge, 3), "-");

    Statistics(ev::Click, StatisticsBack);
    EXPECT_FALSE(Ui().IsWindowOpen(StatisticsWindow));
    EXPECT_FALSE(Ui().IsWindowOpen(page));
    // Going back closes the frame and its page, which are separate windows, and makes the result
    // window active again, so the hover below is answered with 1 where the earlier click got 0.
    EXPECT_EQ(GetBattleResultState().resultWindowActive, 1);
    EXPECT_EQ(Result(ev::Hover, ContinueButton), 1);
    EXPECT_EQ(Text(ResultWindow, CaptionLabel, 1), GroupText(271, 7));
}

TEST_F(ResultScreens, ATutorialGoesStraightToTheMenuAndALostHerosContinueToo) {
    UseHero(10, 0);
    SetGameMode(3);
    ShowBattleResult(1);
    EXPECT_FALSE(Ui().IsWindowOpen(ResultWindow));
    EXPECT_TRUE(Ui().IsWindowOpen(MainMenuWindowId));

    // A hero deleted for its death shows no values, and continue leaves for the menu.
    SetGameMode(0);
    GetPlayerHeroBlock(0)->heroDead = 1;
    HeroRecord hero = MakeHero("Ann");
    hero.level = 10;
    hero.heroMode = 3;
    GetCurrentHeroRecord() = HeroArray(hero);
    // The hero is put into the archive beforehand, so that the missing entry checked below is the
    // work of ShowBattleResult.
    WriteHeroArchive({"Ann.hro"}, {{"Ann.hro", HeroBytes(hero)}});
    ShowBattleResult(0);
    ASSERT_TRUE(Ui().IsWindowOpen(ResultWindow));
    EXPECT_EQ(GetBattleResultState().heroLost, 1);
    EXPECT_EQ(Text(ResultWindow, ResultCountLabel, 2), GroupText(265, 5));
    EXPECT_FALSE(GetArchiveManager()->ArchiveHasEntry(HeroArchivePath(), "Ann.hro"));
    Result(ev::Click, ContinueButton);
    EXPECT_FALSE(Ui().IsWindowOpen(ResultWindow));
    EXPECT_TRUE(Ui().IsWindowOpen(MainMenuWindowId));
}

}  // namespace
