// A long walk in the running game: the sample battle on the 192 x 192 map Six Crowns, started as
// `make run MAP=SixCrowns` starts it, and tried as a new player would: the unit clicked, the view
// scrolled with the arrow keys past the rock wall to ground more than 100 cells away, a right
// click there, and later the unit stands where the click was.
#include <gtest/gtest.h>

#include "tests/programs/map_run.h"

namespace {

using namespace tess_test;

// Side 0 starts at (48, 48) with its troops at (45, 53), (48, 53) and (51, 53); the first frame
// centres the view on the start. Cells are 32 x 24 pixels, the 800 x 600 view shows 19 rows, so
// the view's lowest origin is row 192 - 19 - 1.
constexpr int UnitCellX = 48, UnitCellY = 53;
constexpr int LowestOriginY = 172;
// Open grass south of the wall (rows 70-79) near the map's south-west corner, 129 rows below the
// unit: the route goes round the wall's western end and keeps away from side 3's start at
// (48, 144).
constexpr int GoalCellX = 23, GoalCellY = 182;
bool IsFigureDark(int r, int g, int b) {
    return r < 50 && g < 50 && b < 50;
}
bool IsLitGround(int r, int g, int b) {
    return r + g + b > 90;
}

// The centre pixel of a cell with the view at (viewX, viewY).
int PixelX(int cellX, int viewX) {
    return (cellX - viewX) * 32 + 16;
}
int PixelY(int cellY, int viewY) {
    return (cellY - viewY) * 24 + 12;
}

// Disabled: it passed on main up to 1a28d7e (the unit arrived about a minute after the click).
// On 7a13a99 the game comes up at 1024 x 768 (the start-up log tests x-res 1024, a screenshot
// shows the wide panel), so the 800 x 600 geometry above (19 rows, lowest origin 172) clicks
// the wrong cell; the rows and columns must come from the running resolution.
TEST(ProgramLongRoute, DISABLED_AUnitSentPastTheWallMoreThanAHundredCellsAwayGetsThere) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    int viewX = 0, viewY = 0;
    ASSERT_TRUE(StartOn(run, "SixCrowns", viewX, viewY));
    ASSERT_TRUE(CloseVictoryBox(run));

    const int unitX = PixelX(UnitCellX, viewX), unitY = PixelY(UnitCellY, viewY);
    const Area unitArea{unitX - 16, unitY - 18, 32, 36};
    const uint64_t unitBefore = run.Hash(unitArea);
    ASSERT_EQ(run.Click(unitX, unitY, 1), 0);
    ASSERT_TRUE(run.WaitForChange(unitArea, unitBefore, 10)) << "no selection mark";

    // The down and left arrows held until the view stops at the map's south-west corner.
    run.MoveTo(400, 200);
    Xdotool(run.server.Name(), "keydown Down keydown Left");
    std::this_thread::sleep_for(std::chrono::seconds(12));
    Xdotool(run.server.Name(), "keyup Down keyup Left");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const int goalX = PixelX(GoalCellX, 0), goalY = PixelY(GoalCellY, LowestOriginY);
    const Area goalArea{goalX - 24, goalY - 24, 48, 40};
    const int area = goalArea.width * goalArea.height;
    // The view stands over ground that side 0 never saw: black under the shroud.
    ASSERT_LT(run.Count(goalArea, IsLitGround), area / 10)
        << "the view is not over unexplored ground: " << run.Describe(goalArea, "lit", IsLitGround);
    ASSERT_EQ(run.Click(goalX, goalY, 3), 0);
    run.MoveTo(400, 200);
    // There: the ground around the cell is lit (seen, not under the shroud) and a dark figure
    // stands on it.
    EXPECT_TRUE(run.WaitFor(
        [&] {
            return run.Count(goalArea, IsLitGround) >= area / 2 &&
                   run.Count(goalArea, IsFigureDark) >= 40;
        },
        240))
        << "the unit did not arrive: " << run.Describe(goalArea, "dark", IsFigureDark) << "\n"
        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

}  // namespace
