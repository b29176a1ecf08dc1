// The sample battle's small map as a person uses it: the real game on a copy of the sample
// content, the start-up videos skipped, the menu's skirmish choice clicked (fog of war and the
// shroud on), and then a left click on the small map, which centres the battlefield on the
// clicked cell.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// Side 0's keep at cell (16, 16), with the view at (4, 7) and cells of 32 x 24 pixels.
constexpr Area KeepArea{368, 170, 64, 50};
// The small map at a width of 800, and its view rectangle (50 x 38 pixels on a 64-cell map):
// centred on cell (16, 16) at the start, and at the bottom right once the view is centred on
// cell (55, 55) and stopped by the map's edge at (38, 44).
constexpr Area MinimapArea{20, 456, 128, 128};
constexpr Area StartFrame{20 + 7, 456 + 13, 50, 38};
constexpr Area MovedFrame{20 + 75, 456 + 89, 50, 38};
// Two pixels a cell: cells 10-21 around side 0's start at (16, 16), and cells 42-53 around side
// 1's at (48, 48).
constexpr Area AroundStart{20 + 20, 456 + 20, 24, 24};
constexpr Area AroundEnemyStart{20 + 84, 456 + 84, 24, 24};

// The view rectangle's frame.
bool IsFrameGreen(int r, int g, int b) {
    return g > 200 && r < 40 && b < 40;
}

bool IsDrawn(int r, int g, int b) {
    return r + g + b > 30;
}

TEST(ProgramMinimap, ALeftClickOnTheSmallMapCentresTheBattlefield) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());
    // The small map shows the terrain and the view rectangle around the start.
    const int frame = 2 * (50 + 38) - 4;
    ASSERT_TRUE(run.WaitForPixels(StartFrame, IsFrameGreen, frame * 3 / 4, 20))
        << "no view rectangle on the small map\n"
        << run.Diagnostics();
    // Under the shroud only what side 0 has explored is drawn: the ground around its start,
    // not the ground around side 1's start at cell (48, 48).
    EXPECT_GE(run.Count(AroundStart, IsDrawn), AroundStart.width * AroundStart.height * 9 / 10);
    EXPECT_LE(run.Count(AroundEnemyStart, IsDrawn),
              AroundEnemyStart.width * AroundEnemyStart.height / 10);
    ASSERT_TRUE(run.CloseVictoryConditions()) << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(KeepArea, IsStoneGrey, KeepArea.width * KeepArea.height / 4, 20))
        << "no keep at the start";

    // Cell (55, 55) of the 64-cell map lies at (110, 110) of the small map.
    ASSERT_EQ(run.Click(MinimapArea.x + 110, MinimapArea.y + 110, 1), 0);
    run.MoveTo(400, 200);
    EXPECT_TRUE(run.WaitFor(
        [&] { return run.Count(KeepArea, IsStoneGrey) < KeepArea.width * KeepArea.height / 8; },
        10))
        << "the battlefield was not centred: the keep is still in view";
    EXPECT_TRUE(run.WaitForPixels(MovedFrame, IsFrameGreen, frame * 3 / 4, 10))
        << "the view rectangle did not move";
    EXPECT_LT(run.Count(StartFrame, IsFrameGreen), frame / 4);
    run.CloseAndExpectCleanExit();
}

}  // namespace
