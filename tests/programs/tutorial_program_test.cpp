// The tutorial reached as a person reaches it: the real game on a copy of the sample content, the
// menu's tutorial button clicked, and the tutorial battle drawn on the tutorial scenario.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// The menu's tutorial button (index 4).
constexpr Area TutorialButton{634, 150, 156, 60};
// The battlefield above the panel strip.
constexpr Area FieldArea{40, 40, 720, 380};
// The loading screen's progress bar, which reads "Ready" at the end of the load.
constexpr Area LoadingBarArea{100, 380, 600, 20};
// The control panel's small map, below the battlefield.
constexpr Area MinimapArea{24, 460, 120, 120};
// The tutorial page stands at (400, 24) at this width; its text runs in lines 20 pixels apart
// from y 120, beside its picture from x 585. The first page fills lines 0 to 7, the second one
// runs on below them.
constexpr Area PageTextArea{585, 118, 140, 160};
constexpr Area PageLowerLinesArea{585, 278, 140, 40};
// The page's close button, at (94, 356) of the page, 30 pixels square.
constexpr int CloseButtonX = 400 + 94 + 15, CloseButtonY = 24 + 356 + 15;

// Side 0's keep at its start cell (16, 16), seen from the view's first cell as the log gives it
// (32 x 24 pixel cells; the keep's picture stands above its cell).
bool KeepAreaFromLog(const std::string& log, Area& out) {
    const std::string line = "The battle's first frame: view at ";
    const size_t at = log.find(line);
    int vx = 0, vy = 0;
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at + line.size(), "%d, %d", &vx, &vy) != 2)
        return false;
    out = Area{(16 - vx) * 32 - 16, (16 - vy) * 24 - 46, 64, 50};
    return true;
}

bool IsStoneGrey(int r, int g, int b) {
    return r > 70 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
}
// The progress bar's orange.
bool IsBarOrange(int r, int g, int b) {
    return r > 200 && g > 130 && g < 200 && b < 110;
}
// The small map's grass.
bool IsMapGreen(int r, int g, int b) {
    return g > 100 && g > r + 40 && g > b + 40;
}
// The page's pale text on the darker ground.
bool IsPageText(int r, int g, int b) {
    return r > 180 && g > 165 && b > 130;
}
// Neither the black of an empty screen nor the menu's backdrop.
bool IsDrawn(int r, int g, int b) {
    return r + g + b > 60 && !IsRestBackground(r, g, b);
}

TEST(ProgramTutorial, TheMenusTutorialChoiceStartsTheTutorialBattle) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(60, "Tutorial", TutorialButton));
    EXPECT_EQ(ReadFile(run.folders.StartupLog()).find("StartTutorial:"), std::string::npos)
        << run.Diagnostics();
    Area keep{};
    ASSERT_TRUE(KeepAreaFromLog(ReadFile(run.folders.StartupLog()), keep)) << run.Diagnostics();
    EXPECT_TRUE(run.WaitForPixels(keep, IsStoneGrey, keep.width * keep.height / 4, 20))
        << "no keep of the player's side\n"
        << run.Diagnostics();
    const int area = FieldArea.width * FieldArea.height;
    EXPECT_GE(run.Count(FieldArea, IsDrawn), area * 9 / 10) << "the battlefield is not drawn";
    run.CloseAndExpectCleanExit();
}

// A newcomer's first steps: the battle shows without the loading screen over it, with its
// panel, and the first page says what to do; Escape, as it asks, brings the next page; holding
// an arrow key moves the view and the battlefield is drawn anew (the keep is not left behind);
// a click on the page's close button brings the page after.
TEST(ProgramTutorial, TheFirstPagesLeadThePlayerAndTheViewScrolls) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(60, "Tutorial", TutorialButton));
    Area keep{};
    ASSERT_TRUE(KeepAreaFromLog(ReadFile(run.folders.StartupLog()), keep)) << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(keep, IsStoneGrey, keep.width * keep.height / 4, 20))
        << run.Diagnostics();

    const bool firstPage = run.WaitForPixels(PageTextArea, IsPageText, 300, 20);
    run.CheckScreen("tutorial-first-page", {});
    ASSERT_TRUE(firstPage) << "no first page: " << run.Describe(PageTextArea, "text", IsPageText);
    EXPECT_EQ(run.Count(LoadingBarArea, IsBarOrange), 0) << "the loading screen is still drawn";
    EXPECT_GE(run.Count(MinimapArea, IsMapGreen), MinimapArea.width * MinimapArea.height / 4)
        << "no control panel: " << run.Describe(MinimapArea, "green", IsMapGreen);
    EXPECT_LT(run.Count(PageLowerLinesArea, IsPageText), 20) << "the first page runs on";

    run.Key("Escape");
    const bool nextPage = run.WaitForPixels(PageLowerLinesArea, IsPageText, 100, 15);
    run.Screenshot("tutorial-next-page");
    EXPECT_TRUE(nextPage) << "Escape brought no next page: "
                          << run.Describe(PageLowerLinesArea, "text", IsPageText);

    // The view moves down while the arrow is held: the keep leaves the place where it stood,
    // the ground is drawn there anew and no copy of the keep stays behind.
    const int stoneBefore = run.Count(FieldArea, IsStoneGrey);
    Xdotool(run.server.Name(), "keydown Down");
    const bool moved = run.WaitForNoPixels(keep, IsStoneGrey, keep.width * keep.height / 10, 10);
    Xdotool(run.server.Name(), "keyup Down");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.Screenshot("tutorial-scrolled");
    EXPECT_TRUE(moved) << "the keep stays where it stood: " << run.DescribeDrawn(keep);
    EXPECT_GE(run.Count(keep, IsDrawn), keep.width * keep.height * 9 / 10)
        << "the ground is not drawn where the keep stood: " << run.DescribeDrawn(keep);
    EXPECT_LE(run.Count(FieldArea, IsStoneGrey), stoneBefore) << "copies of the keep are left";

    // The page's close button, as the first page offered, brings the third page, which is
    // shorter than the second.
    ASSERT_EQ(run.Click(CloseButtonX, CloseButtonY, 1), 0);
    run.MoveTo(300, 200);
    const bool thirdPage = run.WaitFor(
        [&] {
            return run.Count(PageLowerLinesArea, IsPageText) < 20 &&
                   run.Count(PageTextArea, IsPageText) >= 300;
        },
        15);
    run.Screenshot("tutorial-third-page");
    EXPECT_TRUE(thirdPage) << "the close button brought no next page: "
                           << run.Describe(PageTextArea, "text", IsPageText);
    run.CloseAndExpectCleanExit();
}

}  // namespace
