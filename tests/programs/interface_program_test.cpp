// The interface as a person meets it: the game started up to its interface on a copy of the
// sample content under X, with the interface file's test page (window 60) open. Its title is drawn
// through the fonts, the game's own cursor follows the mouse, and its button answers a real click
// and its hot key (xdotool) through the window procedure and the input dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

// Rectangles on the game's 800 x 600 screen. The test page opens at (200, 150): its title label
// at (10, 10) in it, 380 x 24; its button at (120, 80), 160 x 32.
constexpr Area TitleArea{210, 160, 380, 24};
constexpr Area ButtonArea{320, 230, 160, 32};
// The help button at (350, 120) in the page, 40 x 24.
constexpr Area HelpButtonArea{550, 270, 40, 24};
// The screen help's pointing entry: its box starts at (227, 163); its arrow runs from that corner
// to (400, 100).
constexpr Area HelpArrowArea{240, 100, 170, 55};

bool IsHelpGreen(int r, int g, int b) {
    return r < 60 && g > 200 && b < 60;
}

// The title's font colour (232, 192, 96), allowing for 16-bit rounding and smoothed edges.
bool IsTitleColour(int r, int g, int b) {
    return std::abs(r - 232) <= 24 && std::abs(g - 192) <= 24 && std::abs(b - 96) <= 32;
}
// The body of the sample's yellow arrow cursor.
bool IsCursorColour(int r, int g, int b) {
    return r > 200 && g > 180 && b < 150;
}

// The program under X, its standard output in a file, its window found.
struct ScreenCheck : OwnRun {
    // Starts the program (with the test page unless `blank`) and waits for its window.
    bool Start(bool blank) {
        return StartCheck("interface_screen_check",
                          blank ? std::vector<std::string>{"--blank"} : std::vector<std::string>{},
                          true);
    }

    void ToWindow(int gx, int gy, int& wx, int& wy) const {
        GameToWindow(x, window, gx, gy, wx, wy);
    }

    void MovePointer(int gx, int gy) const {
        int wx = 0, wy = 0;
        ToWindow(gx, gy, wx, wy);
        // A move to where the pointer already is makes no motion event: step aside first.
        XWarpPointer(x, 0, window, 0, 0, 0, 0, wx + 1, wy);
        XWarpPointer(x, 0, window, 0, 0, 0, 0, wx, wy);
        XFlush(x);
    }

    // Waits up to `seconds` for the count of `test` pixels in `area` to reach `least`, moving the
    // pointer to (px, py) before each look; the last count.
    int WaitForPixels(Area area, const PixelTest& test, int least, int px, int py, int seconds) {
        int count = -1;
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        do {
            MovePointer(px, py);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            count = Count(area, test);
        } while (count < least && Clock::now() < end && game->Running());
        return count;
    }

    // The title's pixels once it is drawn through the outline fonts (the pointer kept away from
    // it).
    int WaitForTitle() { return WaitForPixels(TitleArea, IsTitleColour, 60, 100, 450, 30); }

    // The cursor's pixels near (px, py): the arrow's tip is at the pointer, its body below right.
    int WaitForCursor(int px, int py, int seconds) {
        return WaitForPixels({px - 2, py - 2, 44, 44}, IsCursorColour, 21, px, py, seconds);
    }

    int ClickLines() const { return Lines("clicked 503"); }

    // How many times the program printed `line`.
    int Lines(const std::string& line) const {
        const std::string text = ReadFile(output);
        int count = 0;
        for (size_t at = text.find(line + "\n"); at != std::string::npos;
             at = text.find(line + "\n", at + 1))
            ++count;
        return count;
    }

    bool WaitForLine(const std::string& line, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Lines(line) == 0 && Clock::now() < end && game->Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Lines(line) > 0;
    }

    bool WaitForClickLines(int wanted, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (ClickLines() < wanted && Clock::now() < end && game->Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ClickLines() == wanted;
    }
};

TEST(ProgramInterface, WithoutTheTestPageNoTitleIsDrawn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ScreenCheck run;
    ASSERT_TRUE(run.Start(true)) << run.Diagnostics();
    // The cursor shows that frames reach the window; the title's place stays without its colour.
    EXPECT_GT(run.WaitForCursor(100, 450, 30), 20) << run.Diagnostics();
    EXPECT_EQ(run.Count(TitleArea, IsTitleColour), 0);
    run.CloseAndExpectCleanExit();
}

TEST(ProgramInterface, TheTestPageShowsItsTitleAndAnswersAClickAndItsHotKey) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    ScreenCheck run;
    ASSERT_TRUE(run.Start(false)) << run.Diagnostics();

    EXPECT_GE(run.WaitForTitle(), 60) << run.Diagnostics();
    // The game's cursor where the mouse is, at two places.
    EXPECT_GT(run.WaitForCursor(100, 450, 10), 20) << run.Diagnostics();
    EXPECT_GT(run.WaitForCursor(650, 450, 5), 20);

    // A real click on the button.
    ASSERT_EQ(run.MoveAndDo(ButtonArea.x + ButtonArea.width / 2,
                            ButtonArea.y + ButtonArea.height / 2, "click 1"),
              0);
    EXPECT_TRUE(run.WaitForClickLines(1, 10)) << ReadFile(run.output) << run.Diagnostics();

    // The button's hot key.
    ASSERT_EQ(run.Focus(), 0);
    ASSERT_EQ(Xdotool(run.server.Name(), "key p"), 0);
    EXPECT_TRUE(run.WaitForClickLines(2, 10)) << ReadFile(run.output) << run.Diagnostics();

    run.CloseAndExpectCleanExit();
    EXPECT_EQ(run.ClickLines(), 2) << ReadFile(run.output);
}

TEST(ProgramInterface, TheHelpButtonOpensTheScreenHelpWhichIgnoresAnEarlyEscape) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    ScreenCheck run;
    ASSERT_TRUE(run.Start(false)) << run.Diagnostics();
    EXPECT_GE(run.WaitForTitle(), 60) << run.Diagnostics();
    EXPECT_EQ(run.Count(HelpArrowArea, IsHelpGreen), 0);

    // A real click on the help button, and Escape at once: too early to close the help.
    ASSERT_EQ(run.Focus(), 0);
    ASSERT_EQ(run.MoveAndDo(HelpButtonArea.x + HelpButtonArea.width / 2,
                            HelpButtonArea.y + HelpButtonArea.height / 2, "click 1 key Escape"),
              0);
    ASSERT_TRUE(run.WaitForLine("help open", 10)) << ReadFile(run.output) << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(run.Lines("help closed"), 0) << "Escape within 250 ms is ignored";

    // Hovering the pointing entry draws its green frame and arrow.
    EXPECT_GE(run.WaitForPixels(HelpArrowArea, IsHelpGreen, 20, 300, 175, 10), 20)
        << run.Diagnostics();

    // Escape now closes it.
    ASSERT_EQ(Xdotool(run.server.Name(), "key Escape"), 0);
    EXPECT_TRUE(run.WaitForLine("help closed", 10)) << ReadFile(run.output) << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

TEST(ProgramInterface, AFadingPageLeavesTheScreensCornerUntouched) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    ScreenCheck run;
    ASSERT_TRUE(run.Start(false)) << run.Diagnostics();
    EXPECT_GE(run.WaitForTitle(), 60) << run.Diagnostics();
    ASSERT_EQ(run.Focus(), 0);
    run.MovePointer(700, 550);
    ASSERT_EQ(Xdotool(run.server.Name(), "key f"), 0);
    ASSERT_TRUE(run.WaitForLine("fading", 10)) << ReadFile(run.output) << run.Diagnostics();
    // Looks during the 800 ms of the fade: the pointer walks right along the corner, so that the
    // display presents what lies there; the strip it just left (no longer under the cursor,
    // whose colours resemble the title's) never shows the page's title.
    int looks = 0, cornerTitle = 0;
    for (int x = 40; x <= 390; x += 14) {
        run.MovePointer(x, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const int count = run.Count({x - 13, 5, 11, 18}, IsTitleColour);
        if (count >= 0) ++looks;
        cornerTitle += std::max(count, 0);
    }
    EXPECT_GT(looks, 5);
    EXPECT_EQ(cornerTitle, 0);
    run.CloseAndExpectCleanExit();
}

}  // namespace
