// The fog of war in the running game: the sample battle on Greenfield (fog of war and shroud
// on) started through the menu as a person starts it, and a unit walked with the mouse until
// ground that its side had never seen shows its terrain's colours, turns grey once the unit has
// left and comes back in colour when the unit returns. A map hidden by the set-up is black beyond
// the sight of the side's start; one whose rules reveal it shows the whole field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/programs/map_run.h"

namespace {

using namespace tess_test;

// Greenfield's middle side-0 unit stands at cell (16, 21); with the view at (4, 7) and 32 x 24
// pixel cells, at (400, 348). Cell (4, 8), at (16, 36), is ground that side 0 has never seen at
// the start, more than a cell away from what it has seen (the fog's edge reaches a cell into the
// unseen ground); cell (10, 12), at (208, 132), is open ground in sight from which a unit sees it;
// cell (16, 22), at (400, 372), lies just below side 0's troops (and clear of the keep, which
// stands on cells 16 to 19 of its column), out of its sight. The watched area keeps clear of the
// population display above it.
constexpr int UnitX = 400, UnitY = 348;
constexpr int GoalX = 16, GoalY = 36;
constexpr int WalkX = 208, WalkY = 132;
constexpr int BackX = 400, BackY = 372;
constexpr Area UnitArea{UnitX - 16, UnitY - 18, 32, 36};
constexpr Area GoalArea{GoalX - 12, GoalY - 8, 24, 16};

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

TEST(ProgramMapFog, AWalkingUnitTurnsTheGroundAtItsGoalFromGreyToColour) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());
    // The victory conditions box holds the first click: Enter closes it, as a player does.
    ASSERT_TRUE(CloseVictoryBox(run));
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

// Three Fords' events start a heavy rain five seconds into the battle and end it at 25: the
// streaks lighten the explored ground around side 0's start while it rains, and none is left once
// it has ended. The field seen around the start, its light pixels counted before the rain.
constexpr Area RainField{160, 100, 480, 260};

bool IsLight(int r, int g, int b) {
    return std::min({r, g, b}) >= 120;
}

TEST(ProgramMapFog, ARainShowsStreaksAndLeavesNoneAfterItEnds) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(60, "ThreeFords"));
    ASSERT_TRUE(CloseVictoryBox(run));
    run.MoveTo(400, 440);
    int dry = 0;
    for (int i = 0; i < 5; ++i) {
        dry = std::max(dry, run.Count(RainField, IsLight));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(RainField, IsLight) > dry + 600; }, 40))
        << "no streaks: " << run.Describe(RainField, "light", IsLight) << ", " << dry << " before\n"
        << run.Diagnostics();
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(RainField, IsLight) <= dry + 60; }, 60))
        << "streaks left after the rain: " << run.Describe(RainField, "light", IsLight) << ", "
        << dry << " before";
    run.CloseAndExpectCleanExit();
}

// Greenfield takes the set-up's "Map hidden"; Long Valley's rules lock "Map revealed" and no fog
// of war. At the start: the battlefield above the panel strip, and the minimap inside its frame.
constexpr Area FieldArea{40, 40, 720, 380};
constexpr Area MinimapArea{24, 460, 120, 120};

TEST(ProgramMapFog, AHiddenMapIsBlackBeyondSightAndARevealedOneShowsTheWholeField) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    struct Case {
        const char* map;
        bool hidden;
    };
    for (const Case c : {Case{"Greenfield", true}, Case{"LongValley", false}}) {
        SCOPED_TRACE(c.map);
        BattleRun run;
        ASSERT_TRUE(run.StartBattle(60, c.map));
        ASSERT_TRUE(CloseVictoryBox(run));
        run.MoveTo(400, 440);
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the first sight passes
        run.Screenshot(std::string("fog_start_") + c.map);
        const auto all = [](int, int, int) { return true; };
        const int field = run.Count(FieldArea, all), minimap = run.Count(MinimapArea, all);
        const int fieldBlack = run.Count(FieldArea, IsBlack);
        const int minimapBlack = run.Count(MinimapArea, IsBlack);
        if (c.hidden) {
            // The side sees around its start (its sight fills most of the first view); the
            // rest of the map is unexplored: brought there (a click on the minimap's far
            // corner), the view is black.
            EXPECT_GT(run.Count(FieldArea, IsColoured), field / 2) << "the side sees nothing";
            EXPECT_GT(minimapBlack, minimap / 2) << run.Describe(MinimapArea, "black", IsBlack);
            ASSERT_EQ(run.Click(MinimapArea.x + MinimapArea.width - 10,
                                MinimapArea.y + MinimapArea.height - 10, 1),
                      0);
            run.MoveTo(400, 440);
            EXPECT_TRUE(run.WaitForPixels(FieldArea, IsBlack, field / 2, 5))
                << run.Describe(FieldArea, "black", IsBlack);
            run.Screenshot("fog_far_corner_Greenfield");
        } else {
            // Only the figures' dark bodies.
            EXPECT_LT(fieldBlack, field / 100) << run.Describe(FieldArea, "black", IsBlack);
            EXPECT_LT(minimapBlack, minimap / 20) << run.Describe(MinimapArea, "black", IsBlack);
            // The hero starts beside its keep, not inside it: a click on the keep's middle (it
            // stands on side 0's start cell, 16, 32, and the rows below) chooses the keep, whose
            // buttons hold no hero's build button.
            const std::string log = ReadFile(run.folders.StartupLog());
            const std::string line = "The battle's first frame: view at ";
            const size_t at = log.find(line);
            int vx = 0, vy = 0;
            ASSERT_TRUE(at != std::string::npos &&
                        std::sscanf(log.c_str() + at + line.size(), "%d, %d", &vx, &vy) == 2);
            constexpr int HeroBuildSlot = 8, FirstSlot = 0;
            ASSERT_EQ(run.Click((16 - vx) * 32 + 16, (32 - vy) * 24 + 48, 1), 0);
            run.MoveTo(700, 100);
            ASSERT_TRUE(run.CommandShown(FirstSlot)) << "nothing was chosen";
            run.Screenshot("fog_long_valley_keep");
            EXPECT_FALSE(run.CommandShown(HeroBuildSlot, 2)) << "the click chose the hero";
        }
        run.CloseAndExpectCleanExit();
    }
}

}  // namespace
