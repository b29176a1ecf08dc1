// The hero and army screen as a person meets it: the game started up on a copy of the sample
// content under X with the screen open on a stored hero. On the army page a real click buys a
// troop and the points change; on the retinue page a real click opens the hall of the fallen,
// pointing at a fallen unit shows its name, and the close button brings the screen back; one click
// on Done ends the page once its first second is over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

// The viewer button (132 x 40 at (60, 540)), the viewer's close button (at (608, 540)), the
// take area of the first offered row (96 x 80 at (93, 125)) and the viewer's first fallen unit
// (80 x 100 at (385, 154)).
constexpr int ViewerX = 126, ViewerY = 560;
constexpr int CloseX = 674, CloseY = 560;
constexpr int OfferX = 141, OfferY = 165;
constexpr int FallenX = 425, FallenY = 204;
// Where the pages differ: the top right of the backdrop, the points text, the selected name.
constexpr Area BackdropArea{430, 20, 340, 80};
constexpr Area PointsArea{560, 520, 200, 28};
constexpr Area SelectedArea{320, 480, 300, 24};
// The retinue page's Done (132 x 40 at (608, 540)), and the result window's Continue just above
// it (at (620, 500)), where the hand comes from after a battle.
constexpr Area DoneArea{608, 540, 132, 40};
constexpr int DoneX = 674, DoneY = 560;
constexpr int ContinueX = 686, ContinueY = 520;
// Done's green: the page, not the menu that stood there before it, reached the window.
bool IsDoneGreen(int r, int g, int b) {
    return std::abs(r - 66) <= 12 && std::abs(g - 97) <= 12 && std::abs(b - 66) <= 12;
}

struct ScreenRun : OwnRun {
    // Starts the program and waits until it reports the screen open; with `settle` the first
    // frames then reach the window.
    bool Start(bool army, bool settle = true) {
        if (!StartCheck("hero_screen_check",
                        army ? std::vector<std::string>{"--army"} : std::vector<std::string>{}))
            return false;
        if (!WaitForReport("hero screen open", 30)) return false;
        if (settle) std::this_thread::sleep_for(std::chrono::seconds(1));
        return true;
    }
    // Waits until the program writes `report` on standard error.
    bool WaitForReport(const std::string& report, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            game->Wait(0);
            if (game->Stderr().find(report) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Waits until the area's sum differs from `before` and holds still; the sum then.
    long WaitForSumChange(Area area, long before, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        long last = -1;
        while (Clock::now() < end && game->Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const long now = Sum(area);
            if (now != before && now == last) return now;
            last = now;
        }
        return Sum(area);
    }
    // Waits until the area's sum holds still over a second; the sum then.
    long Settled(Area area) {
        long last = Sum(area);
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long now = Sum(area);
            if (now == last && now != 0) return now;
            last = now;
        }
        return last;
    }
    // Clicks until the area changes from `before` (a click while the screen is still being
    // built may go unseen, and a person clicks again); the new sum.
    long ClickForChange(int gx, int gy, Area area, long before) {
        long now = before;
        for (int attempt = 0; attempt < 3 && now == before; ++attempt) {
            if (EnterAndClick(gx, gy) != 0) break;
            now = WaitForSumChange(area, before, 5);
        }
        return now;
    }
};

TEST(ProgramHeroScreen, AClickOnAnOfferedTroopSpendsArmyPoints) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    ScreenRun run;
    ASSERT_TRUE(run.Start(true)) << run.Diagnostics();
    const long points = run.Settled(PointsArea);
    ASSERT_NE(points, 0) << run.Diagnostics();
    EXPECT_NE(run.ClickForChange(OfferX, OfferY, PointsArea, points), points)
        << "the points text shows what was spent";
    run.CloseAndExpectCleanExit();
}

TEST(ProgramHeroScreen, TheHallOfTheFallenOpensShowsAUnitAndReturns) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    ScreenRun run;
    ASSERT_TRUE(run.Start(false)) << run.Diagnostics();
    const long screen = run.Settled(BackdropArea);
    ASSERT_NE(screen, 0) << run.Diagnostics();
    const long hall = run.ClickForChange(ViewerX, ViewerY, BackdropArea, screen);
    ASSERT_NE(hall, screen) << "the viewer's scene covers the screen";

    const long unnamed = run.Sum(SelectedArea);
    ASSERT_EQ(run.EnterAt(FallenX, FallenY), 0);
    EXPECT_NE(run.WaitForSumChange(SelectedArea, unnamed, 5), unnamed)
        << "pointing at a fallen unit shows its name";

    EXPECT_NE(run.ClickForChange(CloseX, CloseY, BackdropArea, hall), hall);
    EXPECT_EQ(run.Settled(BackdropArea), screen) << "the screen is back as it was";
    run.CloseAndExpectCleanExit();
}

// The page after a battle ends at one real click on Done once its first second is over: the
// hand that clicked the result window's Continue comes to Done, and a click within the page's
// first second is taken for one meant for the window before it.
TEST(ProgramHeroScreen, OneClickOnDoneEndsThePageAfterItsFirstSecond) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    ScreenRun run;
    ASSERT_TRUE(run.Start(false, false)) << run.Diagnostics();
    const auto opened = Clock::now();
    ASSERT_TRUE(run.WaitForPixels(DoneArea, IsDoneGreen, DoneArea.width * DoneArea.height / 2, 5))
        << "the page did not show: " << run.Describe(DoneArea, "Done's green", IsDoneGreen) << "\n"
        << run.Diagnostics();
    run.MoveTo(ContinueX, ContinueY);
    // The program reported the page open before the test saw the report: a little more than a
    // second from here is past the page's first second.
    std::this_thread::sleep_until(opened + std::chrono::milliseconds(1300));
    ASSERT_EQ(run.MoveAndDo(DoneX, DoneY, "click 1"), 0);
    EXPECT_TRUE(run.WaitForReport("hero screen done", 5))
        << "one click on Done did not end the page\n"
        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

// The retinue page after a battle: an empty card shows no rename button's "Name", the army
// page's "Next" is not on it, and every text fits its control. The stored hero has units in
// slots 0 and 1 and one candidate in lower row 0; the other cards are empty.
TEST(ProgramHeroScreen, TheRetinuePageLabelsOnlyWhatItOffers) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    ScreenRun run;
    ASSERT_TRUE(run.Start(false)) << run.Diagnostics();
    ASSERT_NE(run.Settled(BackdropArea), 0) << run.Diagnostics();
    run.CheckScreen("hero_screen_retinue_page", {"window233/", "window234/", "window242/"});
    const std::set<std::string> occupied = {"window234", "window235", "window242"};
    for (const DrawnText& t : run.Layout().texts) {
        const std::string window = t.owner.substr(0, t.owner.find('/'));
        if (!occupied.count(window))
            EXPECT_NE(t.text, "Name") << t.owner << " is an empty card with a rename button";
        EXPECT_NE(t.text, "Next") << t.owner << ": the army page's button on the retinue page";
    }
    run.CloseAndExpectCleanExit();
}

}  // namespace
