// The tutorial reached as a person reaches it: the real game on a copy of the sample content, the
// menu's tutorial button clicked, and the tutorial battle drawn on the tutorial scenario.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// The menu's tutorial button (index 4).
constexpr Area TutorialButton{634, 150, 156, 60};
// The battlefield above the panel strip.
constexpr Area FieldArea{40, 40, 720, 380};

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

}  // namespace
