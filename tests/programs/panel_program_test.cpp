// The control panel in the sample battle as a person uses it: the real game on a copy of the
// sample content, entered through the menu's skirmish choice; a click selects a unit and the
// panel shows its name and command icons, resting on the move button shows its info box, the
// move button and a click on the ground walk the unit, and a keypad key runs its slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// At 800 x 600 the panel top is 456; the info area starts at x 304, the command grid at
// (649, 453) with 45-pixel cells whose icons lie 8 pixels in.
constexpr Area NameArea{449, 470, 168, 20};
// Greenfield's middle side-0 unit at (400, 348); open ground in its sight at (272, 300).
constexpr int UnitX = 400, UnitY = 348;
constexpr Area TargetArea{248, 280, 48, 40};

// The first columns of the info area on the row of a unit's experience (centred 20 pixels in).
constexpr Area LeftOfInfoArea{304, 548, 5, 20};
bool IsLight(int r, int g, int b) {
    return r > 150 && g > 150 && b > 150;
}
// The panel picture's stone between its wells: a dark grey.
bool IsPanelStone(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) <= 24 && r <= 70;
}

// The info box's frame colour.
bool IsInfoFrame(int r, int g, int b) {
    return std::abs(r - 220) <= 8 && std::abs(g - 180) <= 8 && std::abs(b - 120) <= 8;
}

// The game menu's red picture.
bool IsMenuRed(int r, int g, int b) {
    return r > 2 * g + 40 && r > 2 * b + 40;
}

// Closes the scenario's description box that the battle opens with, then selects the unit and
// waits until the panel shows it.
::testing::AssertionResult SelectUnit(BattleRun& run) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (run.Click(400, 150, 1) != 0) return ::testing::AssertionFailure() << "xdotool failed";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t name = run.Hash(NameArea);
    const uint64_t stop = run.Hash(IconCell(0));
    if (run.Click(UnitX, UnitY, 1) != 0) return ::testing::AssertionFailure() << "xdotool failed";
    if (!run.WaitForChange(NameArea, name, 10)) {
        return ::testing::AssertionFailure() << "no name in the info area\n" << run.Diagnostics();
    }
    if (!run.WaitForChange(IconCell(0), stop, 5)) {
        return ::testing::AssertionFailure() << "no stop button in the grid";
    }
    return ::testing::AssertionSuccess();
}

TEST(ProgramControlPanel, ASelectedUnitFillsThePanelAndItsMoveButtonWalksIt) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    ASSERT_TRUE(SelectUnit(run));
    // The unit page shows six buttons; the ability slots of the sample unit stay empty.
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_GT(run.Count(IconCell(slot), [](int r, int g, int b) { return r + g + b > 150; }),
                  200)
            << "slot " << slot << " shows no icon";
    }
    run.CheckScreen("panel_unit", {});
    // The strip between the wells shows the panel picture's grey stone, not what the loading
    // screen left there; the unit's experience stands whole inside the info area.
    for (const Area gap : {Area{3, 480, 10, 80}, Area{291, 480, 8, 80}}) {
        EXPECT_EQ(run.Count(gap, IsPanelStone), run.Count(gap, [](int, int, int) { return true; }))
            << run.Describe(gap, "stone", IsPanelStone);
    }
    EXPECT_EQ(run.Count(LeftOfInfoArea, IsLight), 0) << "a text runs out of the info area";

    // Resting on the move button (slot 1) opens its info box beside the pointer.
    const Area around{560, 452, 239, 147};
    EXPECT_LT(run.Count(around, IsInfoFrame), 10);
    run.MoveTo(IconCell(1).x + 16, IconCell(1).y + 16);
    run.MoveTo(IconCell(1).x + 17, IconCell(1).y + 16);
    EXPECT_TRUE(run.WaitForPixels(around, IsInfoFrame, 40, 5)) << "no info box";

    // The move button, then a left click on open ground: the unit walks there.
    const uint64_t grid = run.Hash(GridArea);
    ASSERT_EQ(run.Click(IconCell(1).x + 16, IconCell(1).y + 16, 1), 0);
    EXPECT_TRUE(run.WaitForChange(GridArea, grid, 5)) << "the targeting page did not open";
    EXPECT_LT(run.Count(TargetArea, IsFigureDark), 10) << run.DescribeDrawn(TargetArea);
    ASSERT_EQ(run.Click(272, 300, 1), 0);
    run.MoveTo(400, 200);
    EXPECT_TRUE(run.WaitForPixels(TargetArea, IsFigureDark, 40, 20)) << "the unit did not arrive";
    run.CloseAndExpectCleanExit();
}

// A box dragged round the side's start troops selects them together: the info area shows a cell
// per unit (the screenshot's check finds no colour key in them).
TEST(ProgramControlPanel, ABoxOfUnitsFillsTheGroupCells) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.CheckScreen("battle_start_box", {});
    ASSERT_EQ(run.Click(400, 150, 1), 0);  // the scenario's box goes
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Area info{304, 456, 342, 144};
    const uint64_t empty = run.Hash(info);
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    GameToWindow(run.x, run.window, 200, 300, fromX, fromY);
    GameToWindow(run.x, run.window, 620, 400, toX, toY);
    Xdotool(run.server.Name(), "mousemove --window " + run.Id() + " " + std::to_string(fromX) +
                                   " " + std::to_string(fromY) + " mousedown 1 sleep 0.2" +
                                   " mousemove --window " + run.Id() + " " +
                                   std::to_string((fromX + toX) / 2) + " " +
                                   std::to_string((fromY + toY) / 2) + " sleep 0.2" +
                                   " mousemove --window " + run.Id() + " " + std::to_string(toX) +
                                   " " + std::to_string(toY) + " sleep 0.2 mouseup 1");
    ASSERT_TRUE(run.WaitForChange(info, empty, 10)) << "no group in the info area";
    run.MoveTo(400, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.CheckScreen("panel_group", {});

    // The hero (who waits behind the keep and is sent onto open ground), a barracks and the gold
    // mine selected one after the other: each shows its ring and bars, and no screen shows a
    // piece of a placeholder sheet.
    for (const auto& [name, x, y] :
         {std::tuple{"panel_hero", 400, 190}, std::tuple{"panel_building", 560, 250},
          std::tuple{"panel_mine", 176, 230}}) {
        const uint64_t before = run.Hash(info);
        ASSERT_EQ(run.Click(x, y, 1), 0);
        run.MoveTo(400, 420);
        EXPECT_TRUE(run.WaitForChange(info, before, 10)) << name << ": nothing new was selected";
        if (std::string(name) == "panel_hero") {
            const Area ground{300, 260, 80, 60};
            const uint64_t empty = run.Hash(ground);
            ASSERT_EQ(run.Click(340, 300, 3), 0);
            run.MoveTo(400, 420);
            EXPECT_TRUE(run.WaitForChange(ground, empty, 20)) << "the hero did not come out";
            std::this_thread::sleep_for(std::chrono::seconds(3));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        run.CheckScreen(name, {});
    }

    // The game menu's objectives row shows the objectives on their own picture: a patch of it
    // away from the texts is one colour, where the battlefield under it is many.
    run.Key("alt+g");
    const Area menuTop{380 + 20, 12 + 40, 100, 30};
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(menuTop, IsMenuRed) >= 2500; }, 20))
        << "no game menu";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const Area objectivesPatch{120, 300, 100, 50};
    const int rowX = 380 + 193, rowY = 12 + 84 + 37 * 4 + 15;
    run.MoveTo(rowX, rowY);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(run.Click(rowX, rowY, 1), 0);
    run.MoveTo(400, 420);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(menuTop, IsMenuRed) < 100; }, 10))
        << "the game menu stayed";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(run.CommonColourShare(objectivesPatch), 0.95)
        << "the objectives stand on the battlefield: " << run.DescribeDrawn(objectivesPatch);
    run.CheckScreen("objectives", {});
    run.CloseAndExpectCleanExit();
}

// With the battle paused and nothing moving, two frames in a row are the same picture (the
// animated ground may stir): the ground marks round the side's buildings keep their shape while
// the animated ground beside them is drawn again.
TEST(ProgramControlPanel, APausedBattleStandsStill) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(run.Click(400, 150, 1), 0);  // the scenario's box goes
    run.Key("l");                          // the sample key map's pause
    // The pause's message stands for its three seconds on the clock, then goes.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The pointer rests on open ground, where nothing names itself in the message bar.
    run.Park(900, 480, 300);
    const auto pauseText = [](int r, int g, int b) { return r > 200 && g > 170 && b < 120; };
    EXPECT_TRUE(run.WaitForNoPixels(Area{330, 276, 140, 22}, pauseText, 0, 20))
        << "the pause's message stays";
    // The message bar settles on what the pointer rests on (nothing) before the frames are taken.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run.ExpectStillFrames("battle_paused", true);
    run.CloseAndExpectCleanExit();
}

// The rows of an area in which some pixel passes the test, from the first to the last.
int RowSpan(BattleRun& run, Area area, const PixelTest& test) {
    int first = -1, last = -1;
    for (int y = 0; y < area.height; ++y) {
        if (run.Count(Area{area.x, area.y + y, area.width, 1}, test) == 0) continue;
        if (first < 0) first = y;
        last = y;
    }
    return first < 0 ? 0 : last - first + 1;
}

// With nothing chosen, once a click on the field has closed the scenario's box, the grid holds
// one button, the next idle builder's in slot 5; its picture says so in two lines of words (it
// showed a bare "28" alone in the grid), and resting on it opens its info box.
TEST(ProgramControlPanel, WithNothingChosenTheGridHoldsTheNextIdleBuilderButtonInWords) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    ASSERT_TRUE(run.WaitForPixels(VictoryBoxTitle, IsVictoryTitleGold, 20, 20)) << "no box";
    ASSERT_EQ(run.Click(400, 150, 1), 0);
    ASSERT_TRUE(run.WaitForNoPixels(VictoryBoxTitle, IsVictoryTitleGold, 2, 10)) << "box stayed";
    run.Park(700, 120, 300);
    constexpr int NextIdleSlot = 5;
    ASSERT_TRUE(run.CommandShown(NextIdleSlot)) << "no button in slot 5";
    const auto lit = [](int r, int g, int b) { return r + g + b > 150; };
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    int span = 0;
    EXPECT_TRUE(run.WaitFor(
        [&] {
            const int first = RowSpan(run, IconCell(NextIdleSlot), white);
            span = RowSpan(run, IconCell(NextIdleSlot), white);
            return first == span && span >= 14;
        },
        10))
        << "the button's picture holds one line (" << span << " rows): a number, not words";
    for (int slot = 0; slot < 9; ++slot) {
        if (slot == NextIdleSlot) continue;
        EXPECT_LT(run.Count(IconCell(slot), lit), 50) << "slot " << slot << " is not empty";
    }
    run.CheckScreen("panel_nothing_chosen", {});
    const Area around{560, 452, 239, 147};
    run.MoveTo(IconCell(NextIdleSlot).x + 16, IconCell(NextIdleSlot).y + 16);
    run.MoveTo(IconCell(NextIdleSlot).x + 17, IconCell(NextIdleSlot).y + 16);
    EXPECT_TRUE(run.WaitForPixels(around, IsInfoFrame, 40, 5)) << "no info box";
    run.CloseAndExpectCleanExit();
}

TEST(ProgramControlPanel, AKeypadKeyRunsItsSlot) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    ASSERT_TRUE(SelectUnit(run));
    run.MoveTo(400, 200);
    // Keypad 8 is the middle of the top row: slot 1, the move button, which opens the targeting
    // page (only the back button in slot 0).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t move = run.Hash(IconCell(1));
    const uint64_t stop = run.Hash(IconCell(0));
    run.Key("KP_8");
    EXPECT_TRUE(run.WaitForChange(IconCell(1), move, 5)) << "slot 1 still shows the move button";
    EXPECT_TRUE(run.WaitForChange(IconCell(0), stop, 5)) << "no back button";
    // Keypad 7 runs slot 0, the back button: the unit page returns.
    run.Key("KP_7");
    bool back = false;
    for (int i = 0; i < 50 && !back; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        back = run.Hash(IconCell(1)) == move;
    }
    EXPECT_TRUE(back) << "the unit page did not return";
    run.CloseAndExpectCleanExit();
}

}  // namespace
