// The software mouse cursor: hide counting, requests, animation, clipping at the screen edge,
// and both drawing modes leaving the screen as they found it (both pixel layouts).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/display/display.h"
#include "graphics/display/mouse_cursor.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using graphicstest::GraphicsLayoutTest;
using tess::display::Surface;

constexpr int32_t CursorSize = 8;
constexpr int32_t HotSpot = 2;
constexpr int32_t AnimatedCursor = 1;
constexpr int32_t StillCursor = 2;
constexpr int32_t EmptyCursor = 3;

// Picture 1: two 8 x 8 frames side by side, red and green, each with a magenta (transparent)
// top-left pixel. Cursor 1 animates them (100 ms each), cursor 2 shows the green one with
// time 0, cursor 3 has no frames.
CatalogueWriter CursorCatalogue() {
    RgbImage image(2 * CursorSize, CursorSize);
    image.Fill(0, 0, CursorSize, CursorSize, 0xFF0000);
    image.Fill(CursorSize, 0, CursorSize, CursorSize, 0x00FF00);
    image.At(0, 0) = Magenta;
    image.At(CursorSize, 0) = Magenta;
    PictureRecord picture;
    picture.label = "cursor frames";
    picture.archiveName = graphicstest::TestArchive;
    picture.fileName = "Cursors.bmp";
    picture.width = image.width;
    picture.height = image.height;
    picture.colourKeyed = 1;
    CatalogueWriter writer;
    writer.SetPictureFile(1, picture, EncodeBmp24(image));
    CursorRecord animated;
    animated.label = "animated";
    animated.picture = 1;
    animated.width = CursorSize;
    animated.height = CursorSize;
    animated.frameCount = 2;
    animated.hotSpotX = HotSpot;
    animated.hotSpotY = HotSpot;
    animated.frames[0] = {0, 0, 100};
    animated.frames[1] = {CursorSize, 0, 100};
    writer.SetCursor(AnimatedCursor, animated);
    CursorRecord still = animated;
    still.label = "still";
    still.frameCount = 1;
    still.frames[0] = {CursorSize, 0, 0};
    writer.SetCursor(StillCursor, still);
    CursorRecord empty = animated;
    empty.label = "empty";
    empty.frameCount = 0;
    writer.SetCursor(EmptyCursor, empty);
    return writer;
}

std::vector<uint16_t> Snapshot(const Surface& surface) {
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < surface.Height(); ++y)
        pixels.insert(pixels.end(), surface.Row(y), surface.Row(y) + surface.Width());
    return pixels;
}

// A background that differs from pixel to pixel, so that a misplaced restore shows.
void Pattern(Surface& surface) {
    for (int32_t y = 0; y < surface.Height(); ++y)
        for (int32_t x = 0; x < surface.Width(); ++x)
            surface.Row(y)[x] = static_cast<uint16_t>((x * 7 + y * 13) & 0x7BEF);
}

class CursorTest : public GraphicsLayoutTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture_.Start(CursorCatalogue())) << fixture_.Failure();
        ASSERT_TRUE(display().IsCursorReady());
        now_ = fixture_.clock().NowMs();
        // Start-up asked for a full redraw, which would swallow the cursor's rectangles.
        display().DirtyRects().fullRedraw = 0;
    }
    Display& display() { return fixture_.display(); }
    Surface& back() { return *display().GetBackBufferSurface(); }
    Surface& primary() { return *display().GetPrimarySurface(); }
    void MoveMouse(int32_t x, int32_t y) {
        display().SetMousePosition(x, y);
        int32_t gotX = 0;
        int32_t gotY = 0;
        display().GetMousePosition(gotX, gotY);
        ASSERT_EQ(gotX, x);
        ASSERT_EQ(gotY, y);
    }
    // One presented frame's cursor work: draw into the back buffer, then put it back.
    void Frame(uint32_t at) {
        display().DrawCursorIntoBackBuffer(at);
        display().RestoreUnderCursor();
    }
    uint16_t Red() { return fixture_.Colour(255, 0, 0); }
    uint16_t Green() { return fixture_.Colour(0, 255, 0); }
    uint32_t now_ = 0;
};

TEST_P(CursorTest, HideCountNestsAndShowNeverGoesBelowZero) {
    Display& d = display();
    d.HideMouseCursor();
    d.HideMouseCursor();
    d.ShowMouseCursor();
    EXPECT_EQ(d.Cursor().visible, 0);
    d.ShowMouseCursor();
    EXPECT_EQ(d.Cursor().visible, 1);
    d.ShowMouseCursor();
    EXPECT_EQ(d.Cursor().hideCount, 0);
    d.HideMouseCursor();
    EXPECT_EQ(d.Cursor().visible, 0);
}

TEST_P(CursorTest, RequestsOutOfRangeOrWithoutFramesKeepThePreviousCursor) {
    Display& d = display();
    d.SetMouseCursor(StillCursor);
    for (int32_t bad : {-1, 0, EmptyCursor, 4, 1000}) d.SetMouseCursor(bad);
    EXPECT_EQ(d.Cursor().requested, StillCursor);
    MoveMouse(50, 50);
    Frame(now_);
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    d.GetCurrentCursorMetrics(&width, &height, &hotX, &hotY);
    EXPECT_EQ(width, CursorSize);
    EXPECT_EQ(hotX, HotSpot);
    d.GetLargestCursorSize(width, height);
    EXPECT_EQ(width, CursorSize);
    EXPECT_EQ(height, CursorSize);
}

TEST_P(CursorTest, FrameModeDrawsTheCursorForTheCopyAndLeavesTheBackBufferUnchanged) {
    Display& d = display();
    Pattern(back());
    const std::vector<uint16_t> before = Snapshot(back());
    d.SetMouseCursor(AnimatedCursor);
    MoveMouse(40, 30);
    d.DrawCursorIntoBackBuffer(now_);
    // Drawn at the position minus the hot spot, the magenta pixel left out.
    EXPECT_EQ(back().PixelAt(40 - HotSpot + 1, 30 - HotSpot), Red());
    EXPECT_EQ(back().PixelAt(40 - HotSpot, 30 - HotSpot),
              before[(30 - HotSpot) * back().Width() + 40 - HotSpot]);
    const DirtyRectList& dirty = d.DirtyRects();
    bool listed = false;
    for (int32_t i = 0; i < dirty.count; ++i)
        listed |= dirty.rects[i].x == 40 - HotSpot && dirty.rects[i].y == 30 - HotSpot &&
                  dirty.rects[i].width == CursorSize;
    EXPECT_TRUE(listed) << "the cursor's rectangle is copied with the frame";
    d.RestoreUnderCursor();
    EXPECT_EQ(Snapshot(back()), before);

    // Moves, hides and shows never leave a trace behind either.
    MoveMouse(41, 33);
    Frame(now_ + 10);
    d.HideMouseCursor();
    Frame(now_ + 20);
    MoveMouse(0, 0);
    Frame(now_ + 30);
    d.ShowMouseCursor();
    Frame(now_ + 40);
    EXPECT_EQ(Snapshot(back()), before);
}

TEST_P(CursorTest, PrimaryModeMovesTheCursorAndPutsTheScreenBack) {
    Display& d = display();
    Pattern(primary());
    const std::vector<uint16_t> before = Snapshot(primary());
    d.SetMouseCursor(StillCursor);
    MoveMouse(20, 20);
    d.PresentWithSoftwareCursor(now_);
    EXPECT_EQ(primary().PixelAt(20, 20), Green());
    MoveMouse(100, 60);
    d.PresentWithSoftwareCursor(now_ + 10);
    EXPECT_EQ(primary().PixelAt(100, 60), Green());
    EXPECT_EQ(primary().PixelAt(20, 20), before[20 * primary().Width() + 20]);
    d.HideMouseCursor();
    d.PresentWithSoftwareCursor(now_ + 20);
    EXPECT_EQ(Snapshot(primary()), before);
}

TEST_P(CursorTest, BothModesTogetherKeepThePrimarySurfaceClean) {
    Display& d = display();
    Pattern(back());
    d.InvalidateScreen();
    d.PresentFrame(0, 0, 1, 0);
    const std::vector<uint16_t> clean = Snapshot(primary());
    d.SetMouseCursor(StillCursor);
    // Frames and between-frame moves alternate as the render thread runs them.
    const int32_t path[][2] = {{30, 30}, {35, 32}, {200, 100}, {5, 300}, {6, 301}};
    uint32_t t = now_;
    for (const auto& p : path) {
        MoveMouse(p[0], p[1]);
        d.PresentFrame(1, 0, 1, 0);
        MoveMouse(p[0] + 3, p[1] + 2);
        d.PresentWithSoftwareCursor(t += 10);
    }
    d.HideMouseCursor();
    d.PresentFrame(1, 0, 1, 0);
    EXPECT_EQ(Snapshot(primary()), clean);
}

TEST_P(CursorTest, ACursorCutAtTheLeftEdgeStartsFurtherRightInItsFrame) {
    Display& d = display();
    d.SetMouseCursor(AnimatedCursor);
    MoveMouse(0, 20);
    d.DrawCursorIntoBackBuffer(now_);
    const DisplayRect& r = d.Cursor().rects[CursorRectBackBuffer];
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.width, CursorSize - HotSpot);
    // Column 0 of the screen shows column 2 of the frame (red, not the magenta corner).
    EXPECT_EQ(back().PixelAt(0, 20 - HotSpot), Red());
    d.RestoreUnderCursor();
}

TEST_P(CursorTest, FramesAdvanceOnTheirTimesAndAStillCursorNeverAnimates) {
    Display& d = display();
    d.SetMouseCursor(AnimatedCursor);
    MoveMouse(50, 50);
    Frame(now_);
    EXPECT_EQ(d.Cursor().frame, 0);
    Frame(now_ + 99);
    EXPECT_EQ(d.Cursor().frame, 0);
    d.DrawCursorIntoBackBuffer(now_ + 100);
    EXPECT_EQ(d.Cursor().frame, 1);
    EXPECT_EQ(back().PixelAt(50, 50), Green());
    d.RestoreUnderCursor();
    Frame(now_ + 200);
    EXPECT_EQ(d.Cursor().frame, 0) << "frames wrap around";

    d.SetMouseCursor(StillCursor);
    Frame(now_ + 300);
    EXPECT_EQ(d.Cursor().animated, 0);
    Frame(now_ + 100000);
    EXPECT_EQ(d.Cursor().frame, 0);
}

// A frame with nothing new in it presents nothing: a cursor that stands still is already on the
// screen, and a rectangle drawn again as it was is already there. What changes under the
// listed rectangles is copied with the cursor drawn in.
TEST_P(CursorTest, AStillCursorAloneMakesNoNewFrame) {
    Display& d = display();
    Pattern(back());
    d.InvalidateScreen();
    d.PresentFrame(0, 0, 1, 0);
    d.SetMouseCursor(StillCursor);
    MoveMouse(60, 40);
    d.PresentFrame(1, 0, 1, 0);
    ASSERT_EQ(primary().PixelAt(60, 40), Green());
    const uint32_t shown = d.PresentedFrameCount();
    for (int i = 0; i < 3; ++i) d.PresentFrame(1, 0, 1, 0);
    EXPECT_EQ(d.PresentedFrameCount(), shown) << "nothing changed, nothing presented";
    EXPECT_EQ(primary().PixelAt(60, 40), Green());

    // A listed rectangle drawn again as it was changes nothing on the screen either.
    d.MergeDirtyRect(50, 30, 30, 30);
    d.PresentFrame(1, 0, 1, 0);
    EXPECT_EQ(d.PresentedFrameCount(), shown) << "the same pixels again are not a new frame";

    // Something drawn beside the cursor reaches the screen with the cursor still over it.
    back().Row(32)[52] = static_cast<uint16_t>(back().Row(32)[52] ^ 0x1F);
    d.MergeDirtyRect(50, 30, 30, 30);
    d.PresentFrame(1, 0, 1, 0);
    EXPECT_EQ(d.PresentedFrameCount(), shown + 1);
    EXPECT_EQ(primary().PixelAt(60, 40), Green());
    EXPECT_EQ(primary().PixelAt(52, 32), back().PixelAt(52, 32));

    // Moving it is a new frame again, and its old place shows the background.
    MoveMouse(200, 120);
    d.PresentFrame(1, 0, 1, 0);
    EXPECT_EQ(d.PresentedFrameCount(), shown + 2);
    EXPECT_EQ(primary().PixelAt(200, 120), Green());
    EXPECT_EQ(primary().PixelAt(60, 40), back().PixelAt(60, 40));
}

TESS_GRAPHICS_LAYOUTS(CursorTest);

}  // namespace
