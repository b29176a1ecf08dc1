// The game's own picture as a person sees it: the real executable on a copy of the sample
// content under X. The mouse is moved over the window and the window's pixels are read back:
// the game's drawn cursor (a yellow arrow, the hover cursor start-up chooses) follows it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

// Yellow arrow body pixels (the sample's hover cursor) in a rectangle of the window.
int CountCursorPixels(::Display* x, Window window, int left, int top, int width, int height) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, window, &attributes)) return -1;
    left = std::max(left, 0);
    top = std::max(top, 0);
    width = std::min(width, attributes.width - left);
    height = std::min(height, attributes.height - top);
    if (width <= 0 || height <= 0) return 0;
    XImage* image = XGetImage(x, window, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return -1;
    int count = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long p = XGetPixel(image, column, row);
            const unsigned long r = (p & image->red_mask) >> 16;
            const unsigned long g = (p & image->green_mask) >> 8;
            const unsigned long b = p & image->blue_mask;
            if (r > 200 && g > 180 && b < 150) ++count;
        }
    }
    XDestroyImage(image);
    return count;
}

// Moves the mouse to (px, py) of the window and waits up to `seconds` for the count of cursor
// pixels in the box there to satisfy `want`; the last count.
template <typename Want>
int WaitForCount(::Display* x, Window window, int px, int py, int seconds, Want want) {
    constexpr int Box = 44;
    int count = -1;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    do {
        // A move to where the pointer already is makes no motion event: step aside first.
        XWarpPointer(x, 0, window, 0, 0, 0, 0, px + 1, py);
        XWarpPointer(x, 0, window, 0, 0, 0, 0, px, py);
        XFlush(x);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        count = CountCursorPixels(x, window, px - 2, py - 2, Box, Box);
        if (want(count)) break;
    } while (Clock::now() < end);
    return count;
}

TEST(ProgramGraphics, TheGameDrawsItsOwnCursorWhereTheMouseIs) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    OwnRun run;
    ASSERT_TRUE(run.StartUp());
    ::Display* x = run.x;
    const Window window = run.window;

    // The arrow's tip is at the mouse; its body lies within 40 pixels right of and below it
    // (allowing for a window that shows the game's pixels somewhat enlarged). The intro videos
    // play first, without the cursor: the first place may take a while.
    const auto seen = [](int n) { return n > 20; };
    const int first = WaitForCount(x, window, 200, 150, 40, seen);
    EXPECT_GT(first, 20) << "no cursor at 200, 150\n" << run.Diagnostics();
    const int second = WaitForCount(x, window, 500, 350, 5, seen);
    EXPECT_GT(second, 20) << "no cursor at 500, 350";
    // The cursor left its first place without a trace (the box holds only the background).
    const int left = CountCursorPixels(x, window, 198, 148, 44, 44);
    EXPECT_EQ(left, 0);

    run.CloseAndExpectCleanExit();
}

}  // namespace
