// The fog of war in the running game: the sample battle on Greenfield (fog of war and shroud
// on) started through the menu as a person starts it, and a unit walked with the mouse until
// ground that its side had never seen shows its terrain's colours, turns grey once the unit has
// left and comes back in colour when the unit returns.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// Greenfield's middle side-0 unit stands at cell (16, 21); with the view at (4, 7) and 32 x 24
// pixel cells, at (400, 348). Cell (5, 10), at (48, 84), is ground that side 0 has never seen at
// the start; cell (10, 12), at (208, 132), is open ground in sight from which a unit sees it;
// cell (16, 19), at (400, 300), lies among side 0's troops, out of its sight.
constexpr int UnitX = 400, UnitY = 348;
constexpr int GoalX = 48, GoalY = 84;
constexpr int WalkX = 208, WalkY = 132;
constexpr int BackX = 400, BackY = 300;
constexpr Area UnitArea{UnitX - 16, UnitY - 18, 32, 36};
constexpr Area GoalArea{GoalX - 16, GoalY - 12, 32, 24};
// The title of the victory conditions box that opens over the first frame.
constexpr Area VictoryTitleArea{330, 88, 140, 30};

// Fogged ground: its colour taken out, not black.
bool IsGrey(int r, int g, int b) {
    return r + g + b > 60 && std::max({r, g, b}) - std::min({r, g, b}) <= 16;
}
bool IsBlack(int r, int g, int b) {
    return r + g + b < 30;
}
bool IsColoured(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) > 24;
}
bool IsGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}

TEST(ProgramMapFog, AWalkingUnitTurnsTheGroundAtItsGoalFromGreyToColour) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());
    // The victory conditions box holds the first click: Enter closes it, as a player does.
    ASSERT_TRUE(run.WaitForPixels(VictoryTitleArea, IsGolden, 20, 20)) << "no victory box";
    run.Key("Return");
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(VictoryTitleArea, IsGolden) <= 2; }, 10))
        << "Enter did not close the victory box";
    const int area = GoalArea.width * GoalArea.height;
    const uint64_t unitBefore = run.Hash(UnitArea);
    ASSERT_EQ(run.Click(UnitX, UnitY, 1), 0);
    ASSERT_TRUE(run.WaitForChange(UnitArea, unitBefore, 10)) << "no selection mark";
    // The watched ground lies under the shroud: never explored, black.
    ASSERT_TRUE(run.WaitForPixels(GoalArea, IsBlack, area * 3 / 4, 10))
        << run.Describe(GoalArea, "grey", IsGrey);
    const auto walk = [&](int x, int y) {
        ASSERT_EQ(run.Click(x, y, 3), 0);
        run.MoveTo(400, 200);
    };
    // Walked next to it, the unit sees it in the colours of its terrain.
    walk(WalkX, WalkY);
    ASSERT_TRUE(run.WaitForPixels(GoalArea, IsColoured, area * 3 / 4, 60))
        << "the walker did not uncover the ground: " << run.Describe(GoalArea, "grey", IsGrey)
        << "\n"
        << run.Diagnostics();
    // Walked back to its fellows, it leaves the ground explored but unseen: grey.
    walk(BackX, BackY);
    ASSERT_TRUE(run.WaitForPixels(GoalArea, IsGrey, area * 3 / 4, 60))
        << "the ground did not return to the fog: " << run.Describe(GoalArea, "grey", IsGrey);
    // Sent there again, the ground comes out of the fog.
    walk(WalkX, WalkY);
    EXPECT_TRUE(run.WaitForPixels(GoalArea, IsColoured, area * 3 / 4, 60))
        << "the ground did not come out of the fog: " << run.Describe(GoalArea, "grey", IsGrey);
    run.CloseAndExpectCleanExit();
}

}  // namespace
