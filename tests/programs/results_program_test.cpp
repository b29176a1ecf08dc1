// The end of the sample battle as a person reaches it: Alt+R asks whether to leave, the leave
// button ends the battle, and the defeat window and the statistics screen answer the mouse.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// Window 323: a corner of its background, the counts' labels, the hint line and the buttons.
constexpr Area BackgroundCorner{690, 60, 100, 30};
constexpr Area CountLabels{600, 245, 120, 110};
constexpr Area HintLine{150, 560, 500, 24};
constexpr Area ContinueArea{620, 500, 132, 40};
constexpr int ContinueX = 686, ContinueY = 520;
constexpr int StatisticsX = 114, StatisticsY = 520;
// Window 324: its backdrop beside the page buttons, a row's gauges, the page buttons and back.
constexpr Area StatisticsCorner{8, 480, 60, 30};
constexpr Area FirstRowGauges{160, 130, 240, 16};
constexpr Area ResourceColumns{470, 130, 240, 16};
constexpr Area Headings{160, 92, 380, 34};
constexpr int ResourcePageX = 320, ResourcePageY = 555, BuildingPageX = 640;
constexpr int BackX = 706, BackY = 40;
// The confirm dialog's leave button at this width.
constexpr int LeaveX = 482, LeaveY = 303;
constexpr Area DialogArea{220, 110, 376, 269};

// The defeat background's dark red near the top of the window.
bool IsDefeatRed(int r, int g, int b) {
    return std::abs(r - 0x55) <= 14 && g <= 0x20 && b <= 0x24;
}
bool IsStatisticsBlue(int r, int g, int b) {
    return std::abs(r - 0x18) <= 12 && std::abs(g - 0x28) <= 12 && std::abs(b - 0x3C) <= 12;
}
bool IsLight(int r, int g, int b) {
    return r + g + b > 450;
}

TEST(ProgramResults, LeavingTheBattleOpensTheDefeatWindowAndItsStatistics) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());

    // A click on a unit closes the victory conditions of the first frame. Then Alt+R asks, and
    // the leave button ends the battle a few ticks later.
    ASSERT_EQ(run.Click(400, 348, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t field = run.Hash(DialogArea);
    run.Key("alt+r");
    ASSERT_TRUE(run.WaitForChange(DialogArea, field, 5)) << "no confirm dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.CheckScreen("leave_dialog", {});
    ASSERT_EQ(run.Click(LeaveX, LeaveY, 1), 0);
    run.MoveTo(400, 40);
    ASSERT_TRUE(run.WaitForPixels(BackgroundCorner, IsDefeatRed, 2500, 20))
        << "no defeat window: " << run.Describe(BackgroundCorner, "red", IsDefeatRed) << "\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_GT(run.Count(CountLabels, IsLight), 10) << "no counts shown";
    run.CheckScreen("defeat", {});

    // Hovering continue lights its strip and shows its hint; leaving it clears the hint.
    const uint64_t button = run.Hash(ContinueArea);
    const int hintBefore = run.Count(HintLine, IsLight);
    run.MoveTo(ContinueX, ContinueY);
    EXPECT_TRUE(run.WaitForChange(ContinueArea, button, 5)) << "continue did not light";
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(HintLine, IsLight) > hintBefore + 20; }, 5))
        << "no hint for continue";
    run.MoveTo(400, 40);
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(HintLine, IsLight) <= hintBefore; }, 5))
        << "the hint stayed";

    // Statistics opens window 324, whose gauges grow while they are watched.
    ASSERT_EQ(run.Click(StatisticsX, StatisticsY, 1), 0);
    uint64_t early = 0;
    ASSERT_TRUE(run.WaitFor(
        [&] {
            if (run.Count(StatisticsCorner, IsStatisticsBlue) < 1500) return false;
            early = run.Hash(FirstRowGauges);
            return true;
        },
        10))
        << "no statistics window";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_NE(run.Hash(FirstRowGauges), early) << "the gauges did not grow";
    // Every digit stands whole in its gauge (the screen's layout check), every row that shows a
    // side's figures is named, and the columns have headings.
    run.CheckScreen("statistics_heroes", {});
    const DrawnLayout layout = run.Layout();
    for (int row = 0; row < 7; ++row) {
        bool shown = false, named = false;
        for (const DrawnText& t : layout.texts) {
            const bool blank = t.text.find_first_not_of(' ') == std::string::npos;
            shown |= t.owner == "window325/" + std::to_string(15009 + row) + ".0" && !blank;
            named |= t.owner == "window324/12063." + std::to_string(row) && !blank;
        }
        EXPECT_TRUE(!shown || named) << "row " << row << " has no name";
    }
    EXPECT_GT(run.Count(Headings, IsLight), 40) << "no column headings";

    // A page button shows the resources, whose ten columns reach where the heroes' four do not.
    const uint64_t heroPage = run.Hash(ResourceColumns);
    ASSERT_EQ(run.Click(ResourcePageX, ResourcePageY, 1), 0);
    EXPECT_TRUE(run.WaitForChange(ResourceColumns, heroPage, 5)) << "the page did not change";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    run.CheckScreen("statistics_resources", {});
    // The buildings page: its headings and digits stand apart and whole.
    const uint64_t resourcePage = run.Hash(ResourceColumns);
    ASSERT_EQ(run.Click(BuildingPageX, ResourcePageY, 1), 0);
    EXPECT_TRUE(run.WaitForChange(ResourceColumns, resourcePage, 5)) << "no buildings page";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    run.CheckScreen("statistics_buildings", {});

    // Back returns to window 323, which answers the pointer again.
    ASSERT_EQ(run.Click(BackX, BackY, 1), 0);
    run.MoveTo(400, 40);
    ASSERT_TRUE(run.WaitForPixels(BackgroundCorner, IsDefeatRed, 2500, 10))
        << "the defeat window did not come back";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int hintAgain = run.Count(HintLine, IsLight);
    run.MoveTo(StatisticsX, StatisticsY);
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(HintLine, IsLight) > hintAgain + 20; }, 5))
        << "window 323 does not answer after the statistics";

    // Continue closes it: the main menu follows.
    ASSERT_EQ(run.Click(ContinueX, ContinueY, 1), 0);
    run.MoveTo(400, 40);
    EXPECT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 15))
        << "no main menu after continue\n"
        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

}  // namespace
