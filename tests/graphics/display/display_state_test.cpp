// Display state, gamma ramps, screenshots, the black-out, the fade and the drip transition.
#include "graphics/display/display_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/display/display.h"
#include "graphics/display/mouse_cursor.h"
#include "graphics/display/screen_transitions.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

namespace fs = std::filesystem;
using graphicstest::GraphicsLayoutTest;
using tess::display::PixelFormat;
using tess::display::Surface;

// A failed read only records a test failure and the vector is still returned, so a caller asserts
// the size before it indexes into the bytes.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tess::files::ReadWholeFile(path, bytes, 64u << 20)) << path;
    return bytes;
}

TEST(DisplayStateGamma, RampsAndStepLevels) {
    const tess::display::GammaRamp full = BuildGammaRamp(0xFFFF, 0xFFFF, 0xFFFF);
    EXPECT_EQ(full.red, tess::display::IdentityGammaRamp().red);
    // The expected entries follow i * level / 255 in whole numbers. For level 0x8000, entry 255
    // reaches the level exactly and entry 128 is 128 * 32768 / 255 = 16448.
    const tess::display::GammaRamp half = BuildGammaRamp(0x8000, 0, 0xFFFF);
    EXPECT_EQ(half.red[255], 0x8000);
    EXPECT_EQ(half.red[128], 128u * 0x8000 / 255);
    EXPECT_EQ(half.green[255], 0);

    struct Case {
        uint16_t from, to;
        int32_t steps;
        std::vector<uint16_t> levels;
    };
    // The levels match from + (to - from) * (k + 1) / steps. For 0xFFFF to 0 in two steps, -65535
    // / 2 truncates to -32767, which gives 0x8000 and then 0.
    const Case cases[] = {
        {0xFFFF, 0, 2, {0x8000, 0}},
        {0, 0xFFFF, 3, {21845, 43690, 65535}},
        {1000, 997, 2, {999, 997}},  // truncation toward zero on the way down
        {5, 5, 4, {5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        // The step index counts from zero, so k = steps - 1 is the last step and has to land
        // exactly on the target level.
        for (int32_t k = 0; k < c.steps; ++k)
            EXPECT_EQ(GammaStepLevel(c.from, c.to, k, c.steps), c.levels[k])
                << c.from << " -> " << c.to << " step " << k;
    }
}

TEST(DisplayStateScreenshot, TheFirstFreeNumberIsUsedAndNoneWhenAllNinetyNineExist) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's numbering.
    const fs::path folder =
        fs::temp_directory_path() / ("gscr-shots-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (int n = 1; n <= 5; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Screen%02d.bmp", n);
        // The temporary stream closes at the end of this statement, so the file exists before the
        // next name is asked for.
        std::ofstream(folder / name) << "x";
    }
    // With 01 to 05 taken the answer is 06. The name is joined with a backslash, whatever
    // separator the folder path itself uses.
    EXPECT_EQ(NextScreenshotName(folder.string()), folder.string() + "\\Screen06.bmp");
    for (int n = 6; n <= 99; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Screen%02d.bmp", n);
        std::ofstream(folder / name) << "x";
    }
    // An empty string is the sign that no number is left, so a caller has to test for it before
    // opening a file.
    EXPECT_EQ(NextScreenshotName(folder.string()), "");
    fs::remove_all(folder);
}

TEST(DisplayStateScreenshot, RowsAreBottomUpBlueGreenRedPaddedToFourBytes) {
    struct Case {
        PixelFormat format;
        uint16_t white;
        // Channels widen by a plain shift, without filling the low bits. Full green is 63 << 2 =
        // 252 with six bits and 31 << 3 = 248 with five.
        uint8_t greenOfWhite;
    };
    for (const Case& c :
         {Case{PixelFormat::Rgb565, 0xFFFF, 252}, Case{PixelFormat::Rgb555, 0x7FFF, 248}}) {
        // The surface is four columns wide but the capture starts at column 1 and takes three, so
        // the pixels set in column 1 must come first in their file rows.
        Surface surface(4, 2, c.format);
        surface.Fill(nullptr, 0);
        surface.Row(0)[1] = c.white;  // top row, second column
        surface.Row(1)[1] = 0x001F;   // bottom row: pure blue
        const std::vector<uint8_t> file =
            EncodeScreenshotBmp(surface, 1, 0, 3, 2, c.format == PixelFormat::Rgb555);
        // Three pixels take 9 bytes, padded to 12 per row. This is an assertion because the checks
        // below read through raw pointers into the buffer.
        ASSERT_EQ(file.size(), 54u + 2 * 12);
        using tess::bytes::LoadU16;
        using tess::bytes::LoadU32;
        const uint8_t* h = file.data();
        EXPECT_EQ(LoadU16(h), 0x4D42);  // "BM"
        EXPECT_EQ(LoadU32(h + 2), 54u + 24);
        EXPECT_EQ(LoadU32(h + 6), 0u);
        EXPECT_EQ(LoadU32(h + 10), 54u);
        EXPECT_EQ(LoadU32(h + 14), 40u);
        EXPECT_EQ(LoadU32(h + 18), 3u);
        EXPECT_EQ(LoadU32(h + 22), 2u);
        EXPECT_EQ(LoadU16(h + 26), 1);
        // The file holds 24 bits per pixel for both 16-bit surface formats.
        EXPECT_EQ(LoadU16(h + 28), 24);
        EXPECT_EQ(LoadU32(h + 30), 0u);
        EXPECT_EQ(LoadU32(h + 34), 24u);
        EXPECT_EQ(LoadU32(h + 38), 4724u);
        EXPECT_EQ(LoadU32(h + 42), 4724u);
        // First the bottom row: blue, black, black, then three zero bytes.
        const uint8_t* bottom = file.data() + 54;
        EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 12),
                  (std::vector<uint8_t>{248, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        // The surface's top row is the second one in the file, 12 bytes after the bottom row.
        const uint8_t* top = bottom + 12;
        EXPECT_EQ(std::vector<uint8_t>(top, top + 3),
                  (std::vector<uint8_t>{248, c.greenOfWhite, 248}));
    }
    Surface wide(800, 1, PixelFormat::Rgb565);
    // 800 pixels take 2400 bytes, already a multiple of four, so no padding may be added.
    EXPECT_EQ(EncodeScreenshotBmp(wide, 0, 0, 800, 1, false).size(), 54u + 2400);
}

TEST(DisplayStateFade, ThreeHalvingsLeaveAnEighth) {
    // Each channel is halved on its own and drops its remainder: 31 goes to 15, 7, 3 and the
    // six-bit green 63 to 31, 15, 7. Packed again, 3, 7, 3 is 0x18E3.
    EXPECT_EQ(HalvePixel(HalvePixel(HalvePixel(0xFFFF, false), false), false), 0x18E3);
    EXPECT_EQ(HalvePixel(HalvePixel(HalvePixel(0x7FFF, true), true), true), 0x0C63);
    // Quartering equals two halvings: red and blue fall from 31 to 7 and green from 63 to 15,
    // which packs to 0x39E7.
    EXPECT_EQ(QuarterPixel(0xFFFF, false), 0x39E7);
    EXPECT_EQ(QuarterPixel(0x7FFF, true), 0x1CE7);
}

TEST(DisplayStateDrip, DepthsWalkFromFiveAndStayWithinTheirRange) {
    int calls = 0;
    // The comma expression counts the call and then yields 99, the value that makes the depth
    // climb.
    const auto alwaysUp = MakeDripDepths([&] { return ++calls, 99; });
    // One number is drawn per column, the first column included, although its depth is the
    // starting value 5.
    EXPECT_EQ(calls, DripWidth);
    EXPECT_EQ(alwaysUp[0], 5);
    EXPECT_EQ(alwaysUp[1], 8);
    // Steps of 3 lead from 5 over 8, 11, 14 and 17 to 20 at index 5, where the upper limit holds
    // the depth for the remaining columns.
    EXPECT_EQ(alwaysUp[5], 20);
    EXPECT_EQ(alwaysUp[DripWidth - 1], 20);
    const auto steady = MakeDripDepths([] { return 50; });
    EXPECT_EQ(steady[799], 5);
    const auto down = MakeDripDepths([] { return 0; });
    EXPECT_EQ(down[1], 2);
    // The next step down from 2 would give -1, so the lower limit turns it into 0.
    EXPECT_EQ(down[2], 0);
}

// Picture 1: a 4 x 4 blue square; picture 2: a 100 x 100 drip mask, closed (no blue) on the
// left half and open on the right half.
CatalogueWriter StateCatalogue() {
    CatalogueWriter writer;
    PictureRecord blue;
    blue.label = "blue";
    blue.archiveName = graphicstest::TestArchive;
    blue.fileName = "Blue.bmp";
    blue.width = 4;
    blue.height = 4;
    writer.SetPictureFile(1, blue, EncodeBmp24(RgbImage(4, 4, 0x0000FF)));
    RgbImage maskImage(100, 100, 0xFFFFFF);
    // Red has no blue component and white has a full one, which is what makes the left 50 columns
    // closed and the rest open.
    maskImage.Fill(0, 0, 50, 100, 0xFF0000);
    // The mask starts as a copy of the first record to keep its archive name; the label, file name
    // and size are then replaced.
    PictureRecord mask = blue;
    mask.label = "mask";
    mask.fileName = "Mask.bmp";
    mask.width = 100;
    mask.height = 100;
    writer.SetPictureFile(2, mask, EncodeBmp24(maskImage));
    return writer;
}

class DisplayStateTest : public GraphicsLayoutTest {
protected:
    void SetUp() override { ASSERT_TRUE(fixture_.Start(StateCatalogue())) << fixture_.Failure(); }
    Display& display() { return fixture_.display(); }
    // The surface is fetched from the display at every call, so a check made after a size change
    // looks at the current surface and not at a kept reference.
    Surface& primary() { return *display().GetPrimarySurface(); }
    Surface& back() { return *display().GetBackBufferSurface(); }
};

// The arguments of SetDisplayState are the suspended flag, the windowed flag, width, height and
// depth. 255 leaves a flag as it is, and -1 leaves a number as it is.
TEST_P(DisplayStateTest, SizeChangesWaitWhileSuspendedAndTheWindowedFlagWaitsForASize) {
    Display& d = display();
    d.SetDisplayState(255, 255, -1, -1, -1);
    EXPECT_EQ(d.GetScreenWidth(), 640);
    d.SetDisplayState(1, 255, -1, -1, -1);
    d.SetDisplayState(255, 255, 1024, 768, -1);
    EXPECT_EQ(d.GetScreenWidth(), 1024);
    EXPECT_EQ(back().Width(), 640) << "only recorded while suspended";
    // Leaving the suspended state applies the recorded 1024 x 768: surfaces and present rectangle
    // take the new size, and a full redraw is requested because the old contents no longer fit.
    d.SetDisplayState(0, 255, -1, -1, -1);
    EXPECT_EQ(back().Width(), 1024);
    EXPECT_EQ(primary().Width(), 1024);
    EXPECT_EQ(d.GetPresentRect().width, 1024);
    EXPECT_EQ(d.DirtyRects().fullRedraw, 1);
    EXPECT_EQ(d.IsPixelFormat555(), fixture_.Is555());

    d.SetDisplayState(255, 1, -1, -1, -1);
    EXPECT_TRUE(d.IsWindowed());
    EXPECT_EQ(back().Width(), 1024) << "no mode change for the flag alone";
    d.SetDisplayState(255, 255, 800, 600, -1);
    EXPECT_EQ(back().Width(), 800);
    uint8_t suspended = 9;
    int32_t depth = 0;
    // Null is accepted for each value the caller does not want.
    d.GetDisplayState(&suspended, nullptr, nullptr, nullptr, &depth);
    EXPECT_EQ(suspended, 0);
    EXPECT_EQ(depth, 16);
}

TEST_P(DisplayStateTest, GammaFadesInFortyMillisecondSteps) {
    Display& d = display();
    ASSERT_TRUE(d.HasGammaControl());
    const uint32_t start = fixture_.clock().NowMs();
    // 79 ms holds one whole 40 ms step, so the levels are set at once without waiting.
    d.SetGammaLevels(0x8000, 0x8000, 0x8000, 79);
    EXPECT_EQ(fixture_.clock().NowMs(), start) << "one immediate change";
    EXPECT_EQ(d.GammaLevel(0), 0x8000);
    d.SetGammaLevels(0, 0x8000, 0xFFFF, 80);
    // The wait lies between steps and not after the last one, so two steps cost 40 ms and not 80.
    EXPECT_EQ(fixture_.clock().NowMs(), start + 40) << "two steps, 40 ms apart";
    EXPECT_EQ(d.GammaLevel(0), 0);
    EXPECT_EQ(d.GammaLevel(2), 0xFFFF);
    EXPECT_EQ(d.GetDirectDraw()->GetGammaRamp().blue[255], 0xFFFF);
    EXPECT_EQ(d.GetDirectDraw()->GetGammaRamp().red[255], 0);
}

// The chosen brightness outlives a change of the screen's size, full screen and windowed alike
// (the front end, a video and the battle each set a size of their own).
TEST_P(DisplayStateTest, GammaLevelsOutliveModeChanges) {
    Display& d = display();
    d.SetGammaLevels(40959, 40959, 40959, 0);
    d.SetDisplayState(255, 0, 800, 600, -1);
    // An assertion, since the gamma checks below prove nothing unless the mode really changed.
    ASSERT_EQ(back().Width(), 800);
    EXPECT_EQ(d.GammaLevel(0), 40959);
    EXPECT_EQ(d.GetDirectDraw()->GetGammaRamp().green[255], 40959);
    d.SetDisplayState(255, 1, 1024, 768, -1);
    ASSERT_EQ(back().Width(), 1024);
    EXPECT_EQ(d.GammaLevel(2), 40959);
    EXPECT_EQ(d.GetDirectDraw()->GetGammaRamp().blue[255], 40959);
}

TEST_P(DisplayStateTest, AScreenshotOfTheWholeScreenOrOfAClippedPart) {
    Display& d = display();
    back().Fill(nullptr, fixture_.Colour(255, 255, 255));
    const std::string path = fixture_.Folder() + "/shot.bmp";
    // Four times -1 selects the whole screen. A row of 640 pixels is 1920 bytes and needs no
    // padding.
    ASSERT_TRUE(d.SaveScreenshot(-1, -1, -1, -1, path.c_str()));
    EXPECT_EQ(ReadAll(path).size(), 54u + 640 * 3 * 480);
    // The same path is written again, so the smaller size below also shows that the earlier
    // contents are gone. Clipping at 640 x 480 leaves 10 x 10 pixels, with rows of 30 bytes padded
    // to 32.
    ASSERT_TRUE(d.SaveScreenshot(630, 470, 20, 20, path.c_str()));
    const std::vector<uint8_t> part = ReadAll(path);
    ASSERT_EQ(part.size(), 54u + 10 * 32);
    EXPECT_EQ(part[54], 248);
}

TEST_P(DisplayStateTest, FadeLeavesAnEighthThenBlacksOutWithTheCursorShownAgain) {
    Display& d = display();
    primary().Fill(nullptr, fixture_.Colour(255, 255, 255));
    // Three fade steps halve the picture three times. The black-out that follows sets the state
    // but leaves the dimmed pixels on the primary surface.
    d.FadeScreen(3, 1);
    EXPECT_EQ(primary().PixelAt(10, 10), fixture_.Is555() ? 0x0C63 : 0x18E3);
    EXPECT_TRUE(d.IsBlackedOut());
    EXPECT_EQ(d.Cursor().hideCount, 0);
    EXPECT_FALSE(d.IsSoftwareCursor());
    d.FadeScreen(3, 1);  // already blacked out: nothing
    EXPECT_EQ(primary().PixelAt(10, 10), fixture_.Is555() ? 0x0C63 : 0x18E3);
    d.SetBlackout(0);
    EXPECT_EQ(d.CursorBetweenFrames(), 1);
}

TEST_P(DisplayStateTest, TheBlackoutPictureIsCentredOnABlackScreen) {
    Display& d = display();
    primary().Fill(nullptr, fixture_.Colour(255, 255, 255));
    d.SetBlackout(1);
    d.SetBlackoutPicture(1);
    EXPECT_EQ(primary().PixelAt(0, 0), 0);
    // The 4 x 4 picture starts at ((640 - 4) / 2, (480 - 4) / 2) = (318, 238), so column 321 is
    // its last and 322 is black again.
    EXPECT_EQ(primary().PixelAt(318, 238), fixture_.Colour(0, 0, 255));
    EXPECT_EQ(primary().PixelAt(322, 238), 0);
    EXPECT_EQ(d.DirtyRects().fullRedraw, 1);
    d.SetBlackout(0);
    // Ending the black-out also forgets its picture, so the next black-out has to choose one
    // again.
    EXPECT_EQ(d.BlackoutPicture(), 0);
}

TEST_P(DisplayStateTest, TheDripRevealsOnlyTheOpenPartOfItsRectangle) {
    Display& d = display();
    const uint16_t oldColour = fixture_.Colour(255, 0, 0);
    const uint16_t newColour = fixture_.Colour(0, 255, 0);
    primary().Fill(nullptr, oldColour);
    back().Fill(nullptr, newColour);
    // The last four numbers are edges, not a size: column 95 lies outside, which it would not if
    // the rectangle were 90 wide from 10.
    d.SetDripTransition(2, 10, 10, 90, 90);
    // The first surface is the source and the second the target. The function is static, yet it
    // works with the transition set on the display just before.
    Display::DripTransition(&back(), &primary());
    EXPECT_EQ(primary().PixelAt(30, 50), oldColour) << "closed by the mask";
    EXPECT_EQ(primary().PixelAt(95, 50), oldColour) << "outside the rectangle";
    // Column 60 is 50 columns into the rectangle and open in the mask, whether the mask is read
    // from the rectangle's corner or from the screen's.
    for (int32_t y = 10; y < 88; ++y) EXPECT_EQ(primary().PixelAt(60, y), newColour) << y;
    // The transition has to give back every display lock it took, or later frames would be held
    // up.
    EXPECT_EQ(d.DisplayLockDepth(), 0u);

    // Without a mask it is a plain copy.
    d.SetDripTransition(0, 10, 10, 90, 90);
    Display::DripTransition(&back(), &primary());
    EXPECT_EQ(primary().PixelAt(30, 50), newColour);
    // This point lies far outside the rectangle, so without a mask the rectangle is ignored as
    // well.
    EXPECT_EQ(primary().PixelAt(600, 400), newColour);
}

TESS_GRAPHICS_LAYOUTS(DisplayStateTest);

}  // namespace
