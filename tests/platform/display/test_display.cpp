/*
 * Checks 16-bit surfaces (locking, filling, plain, keyed and stretched blits), the table that
 * turns their pixels into RGB565 with gamma applied, and the devices that show them. A device's
 * path is SetMode, draw on Primary(), SubmitPrimary(), then Present(), which shows the submitted
 * copy and reports whether there was anything to show. Most of this runs on a device without a
 * window, whose last frame and changed rectangles can be inspected. The two real-window tests
 * follow the same path through SDL, compare what ReadBack() returns, and are skipped when DISPLAY
 * is unset.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/files/files.h"
#include "platform/window/null_window_system.h"
#include "platform/window/window.h"

// The system's display libraries (the D-Bus client SDL starts, Mesa's driver) keep blocks to the
// end of the process, some from modules already unloaded at the leak check, which no module
// name can match: the real-window parts run with leak checking off, everything else keeps it.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this hook by name at run time; each line holds one pattern to match
    // against the frames of a leak's allocation stack.
    return "leak:libdbus-1.so\nleak:libX11.so\n";
}
// Weak declarations resolve to null when the program is linked without the sanitizer, so the guard
// below has to test each address before calling it.
extern "C" __attribute__((weak)) void __lsan_disable();
extern "C" __attribute__((weak)) void __lsan_enable();

// Turns leak tracking off for a scope. Declare it ahead of the objects it covers: destructors run
// in reverse, so tracking comes back only after those objects are gone.
struct NoLeakCheck {
    NoLeakCheck() {
        if (__lsan_disable != nullptr) __lsan_disable();
    }
    ~NoLeakCheck() {
        if (__lsan_enable != nullptr) __lsan_enable();
    }
};

namespace tess::display {
namespace {

// Packs 8-bit channels by dropping their low bits. Full red becomes 0x7C00 in 5-5-5 and 0xF800 in
// 5-6-5; only the latter keeps a sixth green bit.
uint16_t Pack(PixelFormat f, uint8_t r, uint8_t g, uint8_t b) {
    if (f == PixelFormat::Rgb555)
        return static_cast<uint16_t>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

TEST(PlatformDisplay, LockGivesPitchAndRectanglesInsideTheSurface) {
    // Ten pixels need 20 bytes, so a pitch of 64 leaves 44 unused bytes after each row. Code that
    // steps by width instead of pitch would fail here.
    Surface s(10, 4, PixelFormat::Rgb565, 64);
    EXPECT_EQ(s.Pitch(), 64);
    Surface::LockInfo whole;
    ASSERT_EQ(s.Lock(nullptr, whole), SurfaceResult::Ok);
    EXPECT_EQ(whole.pitch, 64);
    EXPECT_EQ(whole.masks.red, 0xF800u);
    // Write through the lock: row y starts y * pitch bytes further on.
    for (int y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(whole.bits + y * whole.pitch);
        for (int x = 0; x < 10; ++x) row[x] = static_cast<uint16_t>(y * 100 + x);
    }
    // A surface holds one lock at a time: a second Lock is Busy until Unlock, and an Unlock
    // without a lock is Invalid.
    Surface::LockInfo again;
    EXPECT_EQ(s.Lock(nullptr, again), SurfaceResult::Busy);
    EXPECT_EQ(s.Unlock(), SurfaceResult::Ok);
    EXPECT_EQ(s.Unlock(), SurfaceResult::Invalid);

    // The returned pointer already stands at pixel (2, 1), which holds 1 * 100 + 2 = 102. The
    // pitch is still that of the whole surface, so one step down reaches 202.
    const Rect part{2, 1, 3, 2};
    Surface::LockInfo sub;
    ASSERT_EQ(s.Lock(&part, sub), SurfaceResult::Ok);
    EXPECT_EQ(*reinterpret_cast<uint16_t*>(sub.bits), 102);
    EXPECT_EQ(*reinterpret_cast<uint16_t*>(sub.bits + sub.pitch), 202);
    s.Unlock();
    // Lock refuses a bad rectangle, where Fill and Blit clip. In order: 8 + 3 passes the width of
    // 10, x is negative, the width is zero, and 3 + 2 passes the height of 4.
    for (const Rect& bad :
         {Rect{8, 0, 3, 1}, Rect{-1, 0, 2, 2}, Rect{0, 0, 0, 1}, Rect{0, 3, 1, 2}}) {
        EXPECT_EQ(s.Lock(&bad, sub), SurfaceResult::Invalid);
    }
    EXPECT_FALSE(s.IsLocked());

    // The default pitch is the row rounded up to 8 bytes.
    EXPECT_EQ(Surface(3, 1, PixelFormat::Rgb565).Pitch(), 8);
    EXPECT_EQ(Surface(800, 600, PixelFormat::Rgb565).Pitch(), 1600);

    EXPECT_EQ(FormatFromMasks(MasksOf(PixelFormat::Rgb555)), PixelFormat::Rgb555);
    EXPECT_EQ(FormatFromMasks(MasksOf(PixelFormat::Rgb565)), PixelFormat::Rgb565);
    // Masks that match neither 16-bit layout fall back to Rgb565.
    EXPECT_EQ(FormatFromMasks(PixelMasks{0xFF0000, 0xFF00, 0xFF}), PixelFormat::Rgb565);
}

// Every TEST_P on this fixture runs once for each pixel format listed in the instantiation below.
class Blits : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(Blits, ColourKeyedBlitSkipsKeyPixelsAndClips) {
    const PixelFormat f = GetParam();
    // The game's magenta key: bit 15 set in 5-5-5.
    const uint16_t key = f == PixelFormat::Rgb555 ? 0xFC1F : 0xF81F;
    const uint16_t red = Pack(f, 255, 0, 0);
    const uint16_t blue = Pack(f, 0, 0, 255);
    Surface src(4, 2, f, 24);  // a pitch that is not the row width
    src.Fill(nullptr, red);
    src.Row(0)[1] = key;
    src.Row(1)[3] = key;
    src.SetColorKey(key);

    Surface dst(6, 4, f);
    dst.Fill(nullptr, blue);
    // The block lands at (1, 1), so the key pixels at source (1, 0) and (3, 1) correspond to
    // destination (2, 1) and (4, 2).
    ASSERT_EQ(Blit(dst, 1, 1, src, Rect{0, 0, 4, 2}, true), SurfaceResult::Ok);
    EXPECT_EQ(dst.PixelAt(0, 1), blue);
    EXPECT_EQ(dst.PixelAt(1, 1), red);
    EXPECT_EQ(dst.PixelAt(2, 1), blue);  // key: left as it was
    EXPECT_EQ(dst.PixelAt(4, 2), blue);  // key
    EXPECT_EQ(dst.PixelAt(3, 2), red);
    EXPECT_EQ(dst.PixelAt(1, 3), blue);

    // Without the key everything is copied.
    ASSERT_EQ(Blit(dst, 1, 1, src, Rect{0, 0, 4, 2}, false), SurfaceResult::Ok);
    EXPECT_EQ(dst.PixelAt(2, 1), key);

    // Partly outside: only the overlap is copied; entirely outside: nothing.
    dst.Fill(nullptr, blue);
    ASSERT_EQ(Blit(dst, -2, 3, src, Rect{0, 0, 4, 2}, false), SurfaceResult::Ok);
    EXPECT_EQ(dst.PixelAt(0, 3), red);  // source pixel (2, 0)
    EXPECT_EQ(dst.PixelAt(1, 3), red);  // source pixel (3, 0)
    EXPECT_EQ(dst.PixelAt(2, 3), blue);
    EXPECT_EQ(dst.PixelAt(0, 2), blue);
    // A blit that misses the destination completely still answers Ok; falling outside is not an
    // error.
    ASSERT_EQ(Blit(dst, 10, 10, src, Rect{0, 0, 4, 2}, false), SurfaceResult::Ok);
    // The rectangle asks for 5 x 5 pixels from (3, 1) of a 4 x 2 source, which leaves just the one
    // pixel there, a key pixel copied as it is because keying is off.
    ASSERT_EQ(Blit(dst, 0, 0, src, Rect{3, 1, 5, 5}, false), SurfaceResult::Ok);
    EXPECT_EQ(dst.PixelAt(0, 0), key);  // the source rectangle is cut to the source
    EXPECT_EQ(dst.PixelAt(1, 0), blue);

    // Failures the game handles.
    Surface other(4, 2, f == PixelFormat::Rgb565 ? PixelFormat::Rgb555 : PixelFormat::Rgb565);
    EXPECT_EQ(Blit(dst, 0, 0, other, Rect{0, 0, 4, 2}, false), SurfaceResult::Invalid);
    EXPECT_EQ(Blit(dst, 0, 0, src, Rect{0, 0, 0, 2}, false), SurfaceResult::Invalid);
    Surface::LockInfo info;
    // A locked source blocks the blit as well, so the lock must be released before drawing from
    // the surface.
    src.Lock(nullptr, info);
    EXPECT_EQ(Blit(dst, 0, 0, src, Rect{0, 0, 4, 2}, false), SurfaceResult::Busy);
    src.Unlock();
    // Once lost, a surface refuses blits, locks and fills alike until Restore() is called.
    dst.MarkLost();
    EXPECT_EQ(Blit(dst, 0, 0, src, Rect{0, 0, 4, 2}, false), SurfaceResult::Lost);
    EXPECT_EQ(dst.Lock(nullptr, info), SurfaceResult::Lost);
    EXPECT_EQ(dst.Fill(nullptr, 0), SurfaceResult::Lost);
    EXPECT_EQ(dst.Restore(), SurfaceResult::Ok);
    EXPECT_EQ(Blit(dst, 0, 0, src, Rect{0, 0, 4, 2}, false), SurfaceResult::Ok);
}

// Whole rows of surfaces without gaps between rows are copied as one stretch; each case is
// checked pixel by pixel against a copy made one pixel at a time.
TEST_P(Blits, WholeRowsAreCopiedAsThePixelsOneByOne) {
    const PixelFormat f = GetParam();
    const uint16_t key = f == PixelFormat::Rgb555 ? 0xFC1F : 0xF81F;
    struct Case {
        int32_t srcWidth;  // 8: the rows follow each other; other widths take the rows one by one
        int32_t dx, dy;
        Rect rect;
        bool keyed;
    };
    // Besides full copies, the cases cut rows at the bottom (dy 4 leaves two of five), at the top
    // (dy -2), and a column at the right (dx 1). Width 9 adds row padding, 18 bytes rounded up to
    // 24, and a 7-wide rectangle takes less than a full row.
    const Case cases[] = {
        {8, 0, 0, {0, 0, 8, 5}, true},  {8, 0, 2, {0, 1, 8, 3}, true},
        {8, 0, 4, {0, 0, 8, 5}, true},  {8, 0, -2, {0, 0, 8, 5}, false},
        {8, 0, 1, {0, 0, 8, 5}, false}, {8, 1, 0, {0, 0, 8, 5}, true},
        {9, 0, 0, {0, 0, 9, 5}, true},  {8, 0, 0, {0, 0, 7, 5}, true},
    };
    for (const Case& c : cases) {
        Surface src(c.srcWidth, 5, f);
        // Key pixels sit where (x + 2 * y) is divisible by 3, so their columns shift from row to
        // row. The other values reach at most 408 and the destination starts at 7000, so source,
        // key and background cannot be confused.
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < c.srcWidth; ++x)
                src.Row(y)[x] = (x + 2 * y) % 3 == 0 ? key : static_cast<uint16_t>(100 * y + x);
        src.SetColorKey(key);
        Surface dst(8, 6, f);
        std::vector<uint16_t> expected(8 * 6);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x) dst.Row(y)[x] = expected[y * 8 + x] = 7000 + y * 8 + x;
        // The reference copy: clip and key are decided for each pixel separately, with no shortcut
        // for whole rows.
        for (int32_t y = 0; y < c.rect.height; ++y) {
            for (int32_t x = 0; x < c.rect.width; ++x) {
                const int32_t tx = c.dx + x, ty = c.dy + y;
                if (tx < 0 || tx >= 8 || ty < 0 || ty >= 6) continue;
                const uint16_t pixel = src.PixelAt(c.rect.x + x, c.rect.y + y);
                if (!c.keyed || pixel != key) expected[ty * 8 + tx] = pixel;
            }
        }
        ASSERT_EQ(Blit(dst, c.dx, c.dy, src, c.rect, c.keyed), SurfaceResult::Ok);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x)
                EXPECT_EQ(dst.PixelAt(x, y), expected[y * 8 + x])
                    << "source width " << c.srcWidth << " at " << c.dx << "," << c.dy << " rows "
                    << c.rect.y << "+" << c.rect.height << " keyed " << c.keyed << ": pixel " << x
                    << "," << y;
    }
}

TEST_P(Blits, StretchBlitScalesByNearestPixelWithTheKey) {
    const PixelFormat f = GetParam();
    const uint16_t key = f == PixelFormat::Rgb555 ? 0xFC1F : 0xF81F;
    Surface src(2, 2, f);
    src.Row(0)[0] = 1;
    src.Row(0)[1] = key;
    src.Row(1)[0] = 3;
    src.Row(1)[1] = 4;
    src.SetColorKey(key);
    Surface dst(5, 5, f);
    dst.Fill(nullptr, 9);
    // Each source pixel covers a 2 x 2 block of the target. Destination (2, 2) is offset 1 in the
    // rectangle and maps to source 1 * 2 / 4 = 0, while (3, 1) maps to source (1, 0), the key.
    ASSERT_EQ(StretchBlit(dst, Rect{1, 1, 4, 4}, src, Rect{0, 0, 2, 2}, true), SurfaceResult::Ok);
    EXPECT_EQ(dst.PixelAt(0, 0), 9);
    EXPECT_EQ(dst.PixelAt(1, 1), 1);
    EXPECT_EQ(dst.PixelAt(2, 2), 1);
    EXPECT_EQ(dst.PixelAt(3, 1), 9);  // key
    EXPECT_EQ(dst.PixelAt(1, 3), 3);
    EXPECT_EQ(dst.PixelAt(4, 4), 4);
    // Shrinking, clipped on the destination side.
    ASSERT_EQ(StretchBlit(dst, Rect{4, 4, 2, 2}, src, Rect{0, 0, 2, 2}, false), SurfaceResult::Ok);
    EXPECT_EQ(dst.PixelAt(4, 4), 1);
    // Unlike Blit, StretchBlit does not cut a source rectangle that leaves the source; it refuses
    // it.
    EXPECT_EQ(StretchBlit(dst, Rect{0, 0, 2, 2}, src, Rect{1, 1, 2, 2}, false),
              SurfaceResult::Invalid);
}

INSTANTIATE_TEST_SUITE_P(PlatformDisplay, Blits,
                         ::testing::Values(PixelFormat::Rgb565, PixelFormat::Rgb555),
                         [](const ::testing::TestParamInfo<PixelFormat>& info) {
                             // The returned text becomes part of the test's name, so it may hold
                             // only characters gtest accepts there.
                             return info.param == PixelFormat::Rgb565 ? "Rgb565" : "Rgb555";
                         });

TEST(PlatformDisplay, FillIsClippedToTheSurface) {
    Surface s(4, 3, PixelFormat::Rgb565);
    // Columns 2 to 6 are cut to 2 and 3, and rows -1 and 0 to row 0, which leaves two pixels to
    // fill.
    const Rect r{2, -1, 5, 2};
    ASSERT_EQ(s.Fill(&r, 7), SurfaceResult::Ok);
    EXPECT_EQ(s.PixelAt(2, 0), 7);
    EXPECT_EQ(s.PixelAt(3, 0), 7);
    EXPECT_EQ(s.PixelAt(1, 0), 0);
    EXPECT_EQ(s.PixelAt(2, 1), 0);
}

TEST(PlatformDisplay, UploadTableAppliesGammaAndConvertsFiveFiveFive) {
    const auto identity565 = BuildUploadTable(PixelFormat::Rgb565, nullptr);
    // The table is indexed by the raw 16-bit pixel. Without a ramp a 5-6-5 value must map to
    // itself, and an identity ramp must not lose a bit either.
    for (uint32_t p = 0; p < 65536; ++p) ASSERT_EQ(identity565[p], p);
    const GammaRamp ident = IdentityGammaRamp();
    EXPECT_EQ(BuildUploadTable(PixelFormat::Rgb565, &ident), identity565);

    const auto from555 = BuildUploadTable(PixelFormat::Rgb555, nullptr);
    EXPECT_EQ(from555[0x7FFF], 0xFFFF);
    EXPECT_EQ(from555[0xFFFF], 0xFFFF);  // bit 15 carries no colour
    EXPECT_EQ(from555[0x7C00], 0xF800);
    EXPECT_EQ(from555[0x03E0], 0x07E0);
    EXPECT_EQ(from555[0x001F], 0x001F);
    EXPECT_EQ(from555[0xFC1F], 0xF81F);  // the 5-5-5 magenta key shows as magenta
    EXPECT_EQ(from555[0x0000], 0x0000);

    // The game's darker setting: entry i = i * level / 255.
    GammaRamp dark;
    // This comes to 32771, the ramp's entry for full brightness. White therefore becomes red 32771
    // >> 11 = 16, green 32771 >> 10 = 32 and blue 16, which packs to 0x8410.
    const uint32_t level = 65535 - 8191 * 4;
    for (int i = 0; i < 256; ++i) {
        dark.red[i] = dark.green[i] = dark.blue[i] = static_cast<uint16_t>(i * level / 255);
    }
    const auto darkTable = BuildUploadTable(PixelFormat::Rgb565, &dark);
    EXPECT_EQ(darkTable[0xFFFF], ((level >> 11) << 11) | ((level >> 10) << 5) | (level >> 11));
    EXPECT_EQ(darkTable[0x0000], 0);
    GammaRamp redOnly = IdentityGammaRamp();
    redOnly.green.fill(0);
    redOnly.blue.fill(0);
    EXPECT_EQ(BuildUploadTable(PixelFormat::Rgb565, &redOnly)[0xFFFF], 0xF800);
}

TEST(PlatformDisplay, NullDevicePresentsSubmittedFramesWithGamma) {
    NullDisplayDevice device;
    EXPECT_EQ(device.Primary(), nullptr);
    EXPECT_FALSE(device.SetMode(0, 10));
    ASSERT_TRUE(device.Open(0));
    ASSERT_TRUE(device.SetMode(4, 2));
    ASSERT_NE(device.Primary(), nullptr);
    EXPECT_EQ(device.Width(), 4);
    EXPECT_FALSE(device.Present());  // nothing submitted yet

    device.Primary()->Fill(nullptr, 0xFFFF);
    device.Primary()->Row(1)[3] = 0x1234;
    device.SubmitPrimary();
    device.Primary()->Fill(nullptr, 0);  // drawing on after the submission changes nothing shown
    ASSERT_TRUE(device.Present());
    EXPECT_EQ(device.PresentedCount(), 1u);
    EXPECT_EQ(device.LastFrame().width, 4);
    EXPECT_EQ(device.LastFrame().At(0, 0), 0xFFFF);
    EXPECT_EQ(device.LastFrame().At(3, 1), 0x1234);
    EXPECT_FALSE(device.Present());  // nothing new
    // A redraw request makes the next Present succeed without a new submission.
    device.RequestRedraw();
    EXPECT_TRUE(device.Present());

    // A gamma change shows the same frame again, darker.
    GammaRamp half;
    // The top entry is 255 * 128 = 32640, about half brightness. The device applies the ramp when
    // presenting, so the frame is compared with the table's output, not with the pixel drawn.
    for (int i = 0; i < 256; ++i) {
        half.red[i] = half.green[i] = half.blue[i] = static_cast<uint16_t>(i * 128);
    }
    device.SetGammaRamp(half);
    EXPECT_EQ(device.GetGammaRamp().red[255], 255 * 128);
    ASSERT_TRUE(device.Present());
    EXPECT_EQ(device.LastFrame().At(0, 0), BuildUploadTable(PixelFormat::Rgb565, &half)[0xFFFF]);
    Frame back;
    ASSERT_TRUE(device.ReadBack(back));
    EXPECT_EQ(back.pixels, device.LastFrame().pixels);

    // A 5-5-5 device shows RGB565.
    NullDisplayDevice old(PixelFormat::Rgb555);
    ASSERT_TRUE(old.SetMode(1, 1));
    EXPECT_EQ(old.CreateSurface(3, 3)->Format(), PixelFormat::Rgb555);
    EXPECT_EQ(old.CreateSurface(0, 3), nullptr);
    // Sides from damaged files never reach the allocator.
    EXPECT_NE(old.CreateSurface(MaxSurfaceSide, 1), nullptr);
    EXPECT_EQ(old.CreateSurface(MaxSurfaceSide + 1, 1), nullptr);
    EXPECT_EQ(old.CreateSurface(1, 2000000000), nullptr);
    old.Primary()->Row(0)[0] = 0x7C00;
    old.SubmitPrimary();
    ASSERT_TRUE(old.Present());
    EXPECT_EQ(old.LastFrame().At(0, 0), 0xF800);
}

// Only what changed since the last Present is converted and handed on, yet every change reaches
// the screen: each case starts from a shown 16 x 24 frame, draws (in one or more submissions),
// and checks the rectangles the backend was told of and the whole picture it was given.
using Box = std::array<int32_t, 4>;  // x, y, width, height: comparable and printable
std::vector<Box> Boxes(const std::vector<Rect>& rects) {
    std::vector<Box> boxes;
    for (const Rect& r : rects) boxes.push_back({r.x, r.y, r.width, r.height});
    return boxes;
}

struct ChangeCase {
    const char* name;
    // The outer list holds submissions, the inner one the pixels drawn before each. An empty inner
    // list submits without drawing, and a negative x means filling the whole frame with the value.
    std::vector<std::vector<std::array<int32_t, 3>>> submissions;  // x, y, value per pixel
    bool gamma = false;         // a new gamma ramp before the Present
    bool redraw = false;        // the window was exposed
    std::vector<Box> expected;  // empty: nothing is shown
};

TEST(PlatformDisplay, PresentHandsOnOnlyWhatChangedAndShowsEveryChange) {
    constexpr int32_t W = 16, H = 24;
    // Expected boxes are the bounds of the changes: x 2 and 9 in one row give width 8, and (1, 3)
    // with (6, 8) gives a 6 x 6 box. Rows 1 and 20 are far enough apart to stay two boxes.
    const std::vector<ChangeCase> cases = {
        {"nothing changed", {{}}, false, false, {}},
        {"a pixel drawn again in its own colour", {{{3, 3, 0x1111}}}, false, false, {}},
        {"one pixel", {{{5, 7, 0xF800}}}, false, false, {{5, 7, 1, 1}}},
        {"one row, two spots", {{{2, 4, 1}, {9, 4, 2}}}, false, false, {{2, 4, 8, 1}}},
        {"rows a few apart join", {{{1, 3, 1}, {6, 8, 2}}}, false, false, {{1, 3, 6, 6}}},
        {"rows far apart stay apart",
         {{{1, 1, 1}, {12, 20, 2}}},
         false,
         false,
         {{1, 1, 1, 1}, {12, 20, 1, 1}}},
        {"two submissions before one Present add up",
         {{{0, 0, 1}}, {{15, 23, 2}}},
         false,
         false,
         {{0, 0, 1, 1}, {15, 23, 1, 1}}},
        {"the whole frame", {{{-1, -1, 0x07E0}}}, false, false, {{0, 0, W, H}}},
        {"a gamma change shows everything again", {{}}, true, false, {{0, 0, W, H}}},
        {"an exposed window gets everything, with the new pixel",
         {{{4, 4, 0x001F}}},
         false,
         true,
         {{0, 0, W, H}}},
    };
    GammaRamp dark;
    for (int i = 0; i < 256; ++i) {
        dark.red[i] = dark.green[i] = dark.blue[i] = static_cast<uint16_t>(i * 100);
    }
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        NullDisplayDevice device;
        ASSERT_TRUE(device.SetMode(W, H));
        Surface& p = *device.Primary();
        // Shows a uniform frame first, so that the Present under test has a known picture to
        // differ from. A fresh mode would be listed whole and hide the result.
        p.Fill(nullptr, 0x1111);
        device.SubmitPrimary();
        ASSERT_TRUE(device.Present());
        const uint32_t shownBefore = device.PresentedCount();
        for (const auto& submission : c.submissions) {
            for (const auto& [x, y, value] : submission) {
                if (x < 0) {
                    p.Fill(nullptr, static_cast<uint16_t>(value));
                } else {
                    p.Row(y)[x] = static_cast<uint16_t>(value);
                }
            }
            device.SubmitPrimary();
        }
        if (c.gamma) device.SetGammaRamp(dark);
        if (c.redraw) device.RequestRedraw();
        // Present must answer false when nothing differs, even though a frame was submitted, and
        // the count of shown frames then stays put.
        EXPECT_EQ(device.Present(), !c.expected.empty());
        if (c.expected.empty()) {
            EXPECT_EQ(device.PresentedCount(), shownBefore);
            continue;
        }
        EXPECT_EQ(Boxes(device.LastChanged()), c.expected);
        // Whatever was listed, the picture handed on is the whole current one.
        const std::vector<uint16_t> table =
            BuildUploadTable(PixelFormat::Rgb565, c.gamma ? &dark : nullptr);
        int wrong = 0;
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                // The primary surface still holds the last submitted pixels, so passing them
                // through the upload table gives the complete picture expected, including areas no
                // rectangle listed.
                if (device.LastFrame().At(x, y) != table[p.PixelAt(x, y)]) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PlatformDisplay, ANewModeIsShownWhole) {
    NullDisplayDevice device;
    ASSERT_TRUE(device.SetMode(8, 8));
    device.SubmitPrimary();
    ASSERT_TRUE(device.Present());
    // A frame of another size cannot serve as the base for a comparison, so all of the 12 x 6
    // picture is listed although only one pixel was drawn.
    ASSERT_TRUE(device.SetMode(12, 6));
    device.Primary()->Row(5)[11] = 0xFFFF;
    device.SubmitPrimary();
    ASSERT_TRUE(device.Present());
    EXPECT_EQ(Boxes(device.LastChanged()), (std::vector<Box>{{0, 0, 12, 6}}));
    EXPECT_EQ(device.LastFrame().width, 12);
    EXPECT_EQ(device.LastFrame().At(11, 5), 0xFFFF);
}

TEST(PlatformDisplay, NullDeviceSavesItsFrameAsBmp) {
    NullDisplayDevice device;
    ASSERT_TRUE(device.SetMode(3, 2));
    std::string error;
    // The process id in the folder name keeps test runs going on at the same time apart.
    const auto folder =
        std::filesystem::temp_directory_path() / ("tess-bmp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "frame.bmp").string();
    EXPECT_FALSE(device.SaveLastFrameBmp(path, &error));  // nothing shown yet
    EXPECT_NE(error.find("frame.bmp"), std::string::npos);

    Surface& p = *device.Primary();
    p.Row(0)[0] = 0xF800;  // red, top left
    p.Row(0)[1] = 0x07E0;  // green
    p.Row(0)[2] = 0x001F;  // blue
    p.Row(1)[0] = 0xFFFF;  // white, bottom left
    p.Row(1)[1] = 0x0000;
    p.Row(1)[2] = 0x8410;  // grey
    device.SubmitPrimary();
    ASSERT_TRUE(device.Present());
    ASSERT_TRUE(device.SaveLastFrameBmp(path, &error)) << error;

    std::vector<uint8_t> file;
    ASSERT_TRUE(files::ReadWholeFile(path, file, 64u << 20));
    const uint32_t rowBytes = 12;  // 9 bytes padded to 4
    // 54 bytes are the 14-byte file header and the 40-byte info header; with two rows of 12 bytes
    // the file has 78.
    ASSERT_EQ(file.size(), 54u + 2 * rowBytes);
    bytes::ByteReader r(file.data(), file.size(), "frame.bmp");
    EXPECT_EQ(r.U8("B"), 'B');
    EXPECT_EQ(r.U8("M"), 'M');
    EXPECT_EQ(r.U32("size"), file.size());
    r.Skip(4, "reserved");
    EXPECT_EQ(r.U32("offset"), 54u);
    EXPECT_EQ(r.U32("header size"), 40u);
    EXPECT_EQ(r.I32("width"), 3);
    EXPECT_EQ(r.I32("height"), 2);
    EXPECT_EQ(r.U16("planes"), 1);
    EXPECT_EQ(r.U16("bits"), 24);
    EXPECT_EQ(r.U32("compression"), 0u);
    ASSERT_TRUE(r.Ok()) << r.Error();
    // Bottom row first, blue-green-red.
    auto pixel = [&](int x, int rowFromBottom) {
        const size_t at = 54 + rowFromBottom * rowBytes + x * 3;
        return std::array<uint8_t, 3>{file[at], file[at + 1], file[at + 2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::array<uint8_t, 3>{255, 255, 255}));
    // Grey 0x8410 holds 16, 32 and 16. Widening repeats the high bits at the low end: 16 becomes
    // 128 + 4 = 132 and the six-bit 32 becomes 128 + 2 = 130.
    EXPECT_EQ(pixel(2, 0), (std::array<uint8_t, 3>{132, 130, 132}));
    EXPECT_EQ(pixel(0, 1), (std::array<uint8_t, 3>{0, 0, 255}));
    EXPECT_EQ(pixel(1, 1), (std::array<uint8_t, 3>{0, 255, 0}));
    EXPECT_EQ(pixel(2, 1), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(file[54 + 9], 0);  // padding
    std::filesystem::remove_all(folder);
}

// --- a real window under the X display --------------------------------------------------------

window::LResult QuietProc(window::WindowHandle, uint32_t, window::WParam, window::LParam) {
    return 0;
}

TEST(PlatformDisplayReal, PresentsAKnownPictureInARealWindow) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    // Stands before the window system and the device, so both are destroyed while leak tracking is
    // still off.
    NoLeakCheck noLeakCheck;
    clock::SystemClock clock;
    auto windows = window::CreateSdlWindowSystem(clock);
    ASSERT_NE(windows, nullptr);
    const auto folder =
        std::filesystem::temp_directory_path() / ("tess-present-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    window::WindowDesc desc;
    desc.className = "TessPresentTest";
    desc.title = "Present test";
    desc.proc = QuietProc;
    desc.width = 320;
    desc.height = 240;
    desc.lockFolder = folder.string();
    const window::WindowHandle w = windows->CreateMainWindow(desc);
    ASSERT_NE(w, 0u);

    auto device = CreateSdlDisplayDevice(*windows);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->Open(w));
    ASSERT_TRUE(device->SetMode(320, 240));
    // Every 5-6-5 value appears: each pixel's value comes from its position.
    Surface& p = *device->Primary();
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            // 7919 is odd, so multiplying by it modulo 65536 repeats no value within 65536
            // consecutive positions; the 76800 pixels therefore cover them all.
            p.Row(y)[x] = static_cast<uint16_t>((y * 320 + x) * 7919u);
        }
    }
    device->SubmitPrimary();
    window::Message m;
    // Window events arrive with a delay, so the queue is emptied ten times with short pauses
    // before the first Present.
    for (int i = 0; i < 10; ++i) {
        while (windows->PeekMessage(m, true)) windows->DispatchMessage(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(device->Present());
    Frame shown;
    ASSERT_TRUE(device->ReadBack(shown));
    ASSERT_EQ(shown.width, 320);
    ASSERT_EQ(shown.height, 240);
    // Mismatches are counted and checked once, so a wrong picture gives one failure and not up to
    // 76800.
    int wrong = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (shown.At(x, y) != p.PixelAt(x, y)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);

    // A block drawn afterwards reaches the window, and the rest stays as it was.
    const Rect block{100, 50, 30, 20};
    p.Fill(&block, 0xF81F);
    device->SubmitPrimary();
    ASSERT_TRUE(device->Present());
    ASSERT_TRUE(device->ReadBack(shown));
    wrong = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (shown.At(x, y) != p.PixelAt(x, y)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(shown.At(110, 60), 0xF81F);

    // Full screen: the same picture, as large as the desktop allows.
    ASSERT_TRUE(windows->SetWindowMode(w, false, 320, 240));
    for (int i = 0; i < 20; ++i) {
        while (windows->PeekMessage(m, true)) windows->DispatchMessage(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(device->Present());  // the window changed: shown again without a new frame
    ASSERT_TRUE(device->ReadBack(shown));
    // Two opposite corners and the middle are compared, which would show a picture that is shifted
    // or cut off.
    EXPECT_EQ(shown.At(0, 0), p.PixelAt(0, 0));
    EXPECT_EQ(shown.At(160, 120), p.PixelAt(160, 120));
    EXPECT_EQ(shown.At(319, 239), p.PixelAt(319, 239));

    // Closing the window while the device is open leaves the device harmless.
    EXPECT_TRUE(windows->DestroyWindow(w));
    // Submitting after the window is gone must not crash; Present and ReadBack then answer false.
    device->SubmitPrimary();
    EXPECT_FALSE(device->Present());
    EXPECT_FALSE(device->ReadBack(shown));
    device.reset();
    std::filesystem::remove_all(folder);
}

TEST(PlatformDisplayReal, AWindowLargerThanTheDesktopIsScaledNotCropped) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    NoLeakCheck noLeakCheck;
    clock::SystemClock clock;
    auto windows = window::CreateSdlWindowSystem(clock);
    ASSERT_NE(windows, nullptr);
    const window::Rect usable = windows->GetWorkArea();
    ASSERT_GT(usable.width, 0);
    const auto folder =
        std::filesystem::temp_directory_path() / ("tess-scaled-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    window::WindowDesc desc;
    desc.className = "TessScaledTest";
    desc.title = "Scaled test";
    desc.proc = QuietProc;
    // The size is derived from the work area, so the window is too large on whatever desktop runs
    // the test.
    desc.width = usable.width + 400;  // wider and taller than the desktop
    desc.height = usable.height + 300;
    desc.lockFolder = folder.string();
    const window::WindowHandle w = windows->CreateMainWindow(desc);
    ASSERT_NE(w, 0u);
    // The viewport is the part of the window that shows the picture. It has to fit the work area
    // although the window asked for more.
    const window::Rect vp = windows->GetViewport(w);
    EXPECT_LE(vp.width, usable.width);
    EXPECT_LE(vp.height, usable.height);

    auto device = CreateSdlDisplayDevice(*windows);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->Open(w));
    // The mode keeps the full requested size, so the device has to shrink the picture to fit the
    // viewport.
    ASSERT_TRUE(device->SetMode(desc.width, desc.height));
    // A colour block in each corner: all four must be on the screen.
    Surface& p = *device->Primary();
    p.Fill(nullptr, 0x0000);
    const int b = 64;
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFE0};
    const Rect corners[4] = {{0, 0, b, b},
                             {desc.width - b, 0, b, b},
                             {0, desc.height - b, b, b},
                             {desc.width - b, desc.height - b, b, b}};
    for (int i = 0; i < 4; ++i) p.Fill(&corners[i], colours[i]);
    device->SubmitPrimary();
    ASSERT_TRUE(device->Present());
    Frame shown;
    ASSERT_TRUE(device->ReadBack(shown));
    for (int i = 0; i < 4; ++i) {
        // Samples the middle of each 64-pixel block, 32 pixels from its edges, where scaling
        // cannot mix in the neighbouring colour. Coordinates are those of the mode, not of the
        // smaller viewport.
        const int32_t x = corners[i].x + b / 2;
        const int32_t y = corners[i].y + b / 2;
        EXPECT_EQ(shown.At(x, y), colours[i]) << "corner " << i;
    }
    EXPECT_EQ(shown.At(desc.width / 2, desc.height / 2), 0x0000);
    // Scaled, a changed corner is shown and the others stay.
    p.Fill(&corners[0], 0xFFFF);
    device->SubmitPrimary();
    ASSERT_TRUE(device->Present());
    ASSERT_TRUE(device->ReadBack(shown));
    EXPECT_EQ(shown.At(b / 2, b / 2), 0xFFFF);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(shown.At(corners[i].x + b / 2, corners[i].y + b / 2), colours[i]) << i;
    }
    // The device was created from the window system, so it is released first; the lock folder goes
    // once both are gone.
    device.reset();
    windows.reset();
    std::filesystem::remove_all(folder);
}

TEST(PlatformDisplay, SdlDeviceNeedsTheSdlWindowSystem) {
    clock::ManualClock clock;
    // The SDL device can only work with SDL's own windows; for another window system the factory
    // returns null, which callers must check.
    window::NullWindowSystem windows(clock);
    EXPECT_EQ(CreateSdlDisplayDevice(windows), nullptr);
}

}  // namespace
}  // namespace tess::display
