// The sample battle as a person plays it: the real game on a copy of the sample content, the
// start-up videos skipped with Escape, the menu's skirmish choice clicked, and then the battle
// screen: its first frame prepared by the screen's tick, the battlefield drawn, and the view
// scrolled by the pointer at the window's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// The battlefield above the panel strip (800 x 450 at this width).
constexpr Area FieldArea{40, 40, 720, 380};
constexpr Area KeepArea{368, 170, 64, 50};
// The info box (500 x 40 at (70, 5) at this width).
constexpr Area InfoBoxArea{70, 5, 500, 40};
bool IsRed(int r, int g, int b) {
    return r > 2 * g + 40 && r > 2 * b + 40;
}
constexpr Area ShiftedKeepArea{496, 170, 64, 50};

TEST(ProgramBattleScreen, TheSampleBattleIsDrawnAndThePointerAtTheEdgeScrollsIt) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());
    ASSERT_TRUE(run.CloseVictoryConditions()) << run.Diagnostics();
    // The info box at the top of the view shows no text yet: its background is the status bar's
    // brown, not a red box.
    EXPECT_EQ(run.Count(InfoBoxArea, IsRed), 0) << run.DescribeDrawn(InfoBoxArea);
    // The terrain covers the field, and side 0's keep stands at its start cell (16, 16): with the
    // view at (4, 7) and 32 x 24 pixel cells, at (384, 216).
    EXPECT_TRUE(run.WaitForPixels(KeepArea, IsStoneGrey, KeepArea.width * KeepArea.height / 4, 20))
        << "no keep: " << run.DescribeDrawn(KeepArea) << "\n"
        << run.Diagnostics();
    const int area = FieldArea.width * FieldArea.height;
    EXPECT_GE(run.Count(FieldArea, IsFieldDrawn), area * 9 / 10)
        << "the battlefield is not drawn: " << run.DescribeDrawn(FieldArea);
    run.CheckScreen("battle_start", {});

    // The outermost pixel column of the window scrolls the view left, as far as the map's edge
    // (4 cells): the keep moves 128 pixels to the right.
    run.MoveTo(0, 200);
    EXPECT_TRUE(run.WaitForPixels(ShiftedKeepArea, IsStoneGrey,
                                  ShiftedKeepArea.width * ShiftedKeepArea.height / 4, 10))
        << "the view did not scroll: " << run.DescribeDrawn(ShiftedKeepArea);
    // The scroll is drawn over a few frames: the old spot clears once it has ended, and stone that
    // stays there is a copy left behind.
    EXPECT_TRUE(run.WaitForNoPixels(KeepArea, IsStoneGrey, KeepArea.width * KeepArea.height / 8, 5))
        << "the keep's old spot: " << run.DescribeDrawn(KeepArea);
    run.MoveTo(400, 200);
    run.CloseAndExpectCleanExit();
}

// Greenfield's side-0 troops stand at cells (13, 21), (16, 21) and (19, 21); with the view at
// (4, 7) and 32 x 24 pixel cells the middle one is at (400, 348). Cell (12, 19), at (272, 300), is
// open ground within the troops' sight, so the fog of war does not darken it.
constexpr Area TargetArea{248, 280, 48, 40};

// Scheme A: a left click selects the unit under the pointer (its selection mark is drawn), a right
// click on open ground walks the selection there.
TEST(ProgramBattleScreen, ALeftClickSelectsAUnitAndARightClickWalksItToOpenGround) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());
    // The scenario's box paused the battle and takes the first click: it goes first.
    ASSERT_TRUE(run.CloseVictoryConditions()) << run.Diagnostics();
    ASSERT_EQ(run.Click(400, 348, 1), 0);
    // The ground turns under the unit, so its pixels change by themselves: the panel's move
    // button (slot 1) shows that the click chose it.
    ASSERT_TRUE(run.CommandShown(1)) << "the click chose nothing";

    // The figures are dark on the lighter ground: none stands on the target cell yet.
    EXPECT_LT(run.Count(TargetArea, IsFigureDark), 10) << run.DescribeDrawn(TargetArea);
    ASSERT_EQ(run.Click(272, 300, 3), 0);
    run.MoveTo(400, 200);
    EXPECT_TRUE(run.WaitForPixels(TargetArea, IsFigureDark, 40, 40)) << "the unit did not arrive";
    run.CloseAndExpectCleanExit();
}

// The pause text's box (placement 2 at this width), and the stretch of the field below
// it: the sample ground is an animated tile that goes on turning while the game is paused, so the
// still-picture check looks at the dark figure pixels only (no figure of the sample idles).
constexpr Area PauseTextArea{240, 275, 480, 30};
constexpr Area FiguresArea{200, 310, 400, 90};
// The game menu and its options dialog stand at (380, 12) at this width.
constexpr int MenuX = 380, MenuY = 12;
constexpr Area MenuArea{MenuX, MenuY, 400, 431};
// The message's box beside the menu, and the part of the menu over the rest of the box.
constexpr Area MessageBesideMenu{240, 275, 140, 30};
constexpr Area MenuUnderMessage{MenuX, 275, 720 - MenuX, 30};
// The options record's scroll-speed word in "Options.dat".
constexpr size_t ScrollSpeedOffset = 22;

// Where the pixels of the figures' bodies are in an area: the red of side 0 and the blue of side 1
// (their translucent shadows take the turning ground's colours).
uint64_t FigureHash(BattleRun& run, Area area) {
    uint64_t h = 1469598103934665603ull, index = 0;
    run.Count(area, [&](int r, int g, int b) {
        const bool red = r >= 40 && r > g + 30 && g < 50 && b < 50;
        const bool blue = b >= 50 && b > r + 30 && b > g + 10 && r < 50;
        if (red || blue) h = (h ^ index) * 1099511628211ull;
        ++index;
        return false;
    });
    return h;
}

// The pause key of the sample key map and the game menu.
TEST(ProgramBattleScreen, PauseKeyAndTheGameMenu) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());
    // The scenario's box paused the battle and takes the first click: it goes first.
    ASSERT_TRUE(run.CloseVictoryConditions()) << run.Diagnostics();
    ASSERT_EQ(run.Click(400, 348, 1), 0);
    ASSERT_TRUE(run.CommandShown(1)) << "the click chose nothing";
    run.MoveTo(400, 200);
    // The pause box is one colour where the ground is many. A message of the battle's start may
    // still stand where it shows on a loaded machine: it goes first.
    constexpr double boxShare = 0.6;
    ASSERT_TRUE(run.WaitFor([&] { return run.CommonColourShare(PauseTextArea) < boxShare; }, 20))
        << "the start's message stayed: " << run.DescribeDrawn(PauseTextArea);
    const uint64_t targetBefore = run.Hash(TargetArea);
    const uint64_t standing = FigureHash(run, FiguresArea);
    ASSERT_EQ(run.Click(272, 300, 3), 0);
    run.MoveTo(400, 200);
    // Up to 30 s: on a loaded machine the order and the first steps may take a while.
    ASSERT_TRUE(run.WaitFor([&] { return FigureHash(run, FiguresArea) != standing; }, 30))
        << "the unit did not set off";

    // 'l' pauses (the sample key map moved the pause from F12): the pause text is shown in its
    // box and the walking unit stands still.
    run.Key("l");
    bool boxShown = false;
    // Up to 20 s: a loaded machine may take a while to draw it.
    for (int i = 0; i < 200 && !boxShown; ++i) {
        boxShown = run.CommonColourShare(PauseTextArea) > boxShare;
        if (!boxShown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(boxShown) << "no pause box: " << run.DescribeDrawn(PauseTextArea);
    const uint64_t paused = FigureHash(run, FiguresArea);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(FigureHash(run, FiguresArea), paused) << "the battle moved while paused";
    run.Key("F12");  // no longer the pause key: still paused
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(FigureHash(run, FiguresArea), paused) << "F12 still toggles the pause";
    run.Key("l");
    EXPECT_TRUE(run.WaitForChange(TargetArea, targetBefore, 40)) << "the unit did not arrive";

    // Alt+G opens the game menu; its options row, a scroll-speed cell and Escape write the speed.
    const fs::path options =
        run.folders.Home() / "Documents" / "Vornhalt Tessarund II" / "Options.dat";
    const std::string optionsBefore = ReadFile(options);
    // The menu opened while the pause's message shows stands over the message: where the
    // message's box runs under it the menu looks as it does once the message has gone.
    // The box is one colour where the ground is many; the resume's message goes first.
    const auto messageShown = [&] { return run.CommonColourShare(MessageBesideMenu) > 0.6; };
    // The menu's picture is red; its top band lies above the message.
    const Area menuTop{MenuX + 20, MenuY + 40, 100, 30};
    const auto menuShown = [&] { return run.Count(menuTop, IsRed) >= 2500; };
    // The pointer stays off the menu's rows, which light under it. On a loaded machine the
    // message may go before the menu is first drawn: the menu then closes and the pause key
    // shows a message again (resume or pause, both stand in the same place).
    run.MoveTo(100, 200);
    uint64_t underMessage = 0;
    bool seenOverMessage = false;
    for (int attempt = 0; attempt < 3 && !seenOverMessage; ++attempt) {
        if (attempt > 0) {
            run.Key("Escape");
            ASSERT_TRUE(run.WaitFor([&] { return !menuShown(); }, 20)) << "the menu stayed";
        }
        ASSERT_TRUE(run.WaitFor([&] { return !messageShown(); }, 20)) << "the last message stayed";
        run.Key("l");
        ASSERT_TRUE(run.WaitFor(messageShown, 20)) << "no pause message";
        run.Key("alt+g");
        ASSERT_TRUE(run.WaitFor(menuShown, 20)) << "no game menu";
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the whole menu drawn
        underMessage = run.Hash(MenuUnderMessage);
        seenOverMessage = messageShown();
    }
    ASSERT_TRUE(seenOverMessage) << "the message went each time before the menu was seen over it";
    run.CheckScreen("game_menu_message", {"dialog7/"});
    ASSERT_TRUE(run.WaitFor([&] { return !messageShown(); }, 20)) << "the message stayed";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(run.Hash(MenuUnderMessage), underMessage) << "the message was drawn over the menu";
    run.CheckScreen("game_menu", {"dialog7/"});
    const uint64_t menu = run.Hash(MenuArea);
    ASSERT_EQ(run.Click(MenuX + 193, MenuY + 84 + 37 * 3 + 15, 1), 0);  // the options row
    ASSERT_TRUE(run.WaitForChange(MenuArea, menu, 5)) << "no options dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(run.Click(MenuX + 286 + 30, MenuY + 92 + 8, 1), 0);  // the fastest scroll speed
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Key("Escape");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string optionsAfter = ReadFile(options);
    EXPECT_NE(optionsAfter, optionsBefore) << "Options.dat was not written";
    ASSERT_GT(optionsAfter.size(), ScrollSpeedOffset + 1);
    EXPECT_EQ(optionsAfter[ScrollSpeedOffset], 5) << "not the fastest scroll speed";
    EXPECT_EQ(optionsAfter[ScrollSpeedOffset + 1], 0);
    run.CloseAndExpectCleanExit();
}

// The battle keyboard's own keys, pressed as a person presses them: Escape stops the selected
// unit on its way (the stop button's key), Alt+O opens the game options over the field and
// Escape leaves them through the game menu, and Home brings the view back to the side's start
// after the pointer has scrolled it away.
TEST(ProgramBattleScreen, EscapeStopsAUnitAltOOpensTheOptionsAndHomeReturnsToTheStart) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());
    ASSERT_TRUE(run.CloseVictoryConditions()) << run.Diagnostics();
    ASSERT_EQ(run.Click(400, 348, 1), 0);
    ASSERT_TRUE(run.CommandShown(1)) << "the click chose nothing";
    // Sent to open ground nine cells away, above the keep's left.
    constexpr Area FarTarget{276, 100, 48, 40};
    const uint64_t standing = FigureHash(run, FiguresArea);
    ASSERT_EQ(run.Click(300, 120, 3), 0);
    run.MoveTo(400, 200);
    ASSERT_TRUE(run.WaitFor([&] { return FigureHash(run, FiguresArea) != standing; }, 30))
        << "the unit did not set off";
    run.Key("Escape");
    // Stopped, the unit stands still and never reaches the target, which a walking unit reaches
    // in a few seconds.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const uint64_t stopped = FigureHash(run, FiguresArea);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(FigureHash(run, FiguresArea), stopped) << "the unit walked on after Escape";
    EXPECT_FALSE(run.WaitFor([&] { return run.Count(FarTarget, IsFigureDark) >= 40; }, 10))
        << "the unit reached the target";

    // Alt+O: the options dialog stands where the game menu does; Escape takes it away.
    const uint64_t field = run.Hash(MenuArea);
    run.Key("alt+o");
    ASSERT_TRUE(run.WaitForChange(MenuArea, field, 10)) << "no options dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Screenshot("battle_options_key");
    // Escape goes back from the options to the game menu, and a second one closes the menu.
    const uint64_t dialog = run.Hash(MenuArea);
    run.Key("Escape");
    ASSERT_TRUE(run.WaitForChange(MenuArea, dialog, 10)) << "the options dialog stayed";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Key("Escape");
    const Area menuTop{MenuX + 20, MenuY + 40, 100, 30};
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(menuTop, IsRed) < 100; }, 10))
        << "the game menu stayed: " << run.Describe(menuTop, "red", IsRed);

    // The pointer at the window's left edge scrolls the keep away; Home brings it back.
    run.MoveTo(0, 200);
    ASSERT_TRUE(run.WaitForPixels(ShiftedKeepArea, IsStoneGrey,
                                  ShiftedKeepArea.width * ShiftedKeepArea.height / 4, 10))
        << "the view did not scroll: " << run.DescribeDrawn(ShiftedKeepArea);
    run.MoveTo(400, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.Key("Home");
    EXPECT_TRUE(run.WaitForPixels(KeepArea, IsStoneGrey, KeepArea.width * KeepArea.height / 4, 10))
        << "Home did not return to the start: " << run.DescribeDrawn(KeepArea);
    run.CloseAndExpectCleanExit();
}

}  // namespace
