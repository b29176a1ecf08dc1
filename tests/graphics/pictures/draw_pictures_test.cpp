// Blits between pictures, golden pixels in both layouts: clipping at every screen edge and to
// the clip rectangle, colour keys, translucency, shadows and 8-bit pictures.
#include <gtest/gtest.h>

#include "graphics/pictures/pixel_colour.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using graphicstest::TestArchive;

// Pictures of the blit tests.
constexpr int32_t Pattern = 1;   // 8 x 8, every pixel a different colour
constexpr int32_t Keyed = 2;     // the pattern with a magenta cross, colour keyed
constexpr int32_t Canvas = 3;    // a blank 16 x 16 picture
constexpr int32_t Paletted = 4;  // 4 x 4 8-bit picture
constexpr int32_t Shadowed = 5;  // 4 x 1: black, magenta, red, black

// Red grows with x and green with y in steps of 32, from 16 to 240, so neighbours still differ
// once each channel is cut to five bits (16 becomes 2, 48 becomes 6). The constant blue of 0x80
// keeps each pixel away from black and from magenta, so a drawn pixel cannot pass for background
// or key.
RgbImage PatternImage() {
    RgbImage image(8, 8);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            image.At(x, y) = (static_cast<Rgb24>(x * 32 + 16) << 16) |
                             (static_cast<Rgb24>(y * 32 + 16) << 8) | 0x80;
        }
    }
    return image;
}

PictureRecord FileRecord(const std::string& file, uint8_t keyed) {
    PictureRecord r;
    r.archiveName = TestArchive;
    r.fileName = file;
    r.colourKeyed = keyed;
    return r;
}

// Each test gets a freshly started display with the five pictures in its catalogue, and the screen
// and Canvas already black. Tests draw through d() and read results back with fixture_.Pixel,
// comparing them as raw 16-bit values in the layout under test.
class DrawPictures : public graphicstest::GraphicsLayoutTest {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        writer.SetPictureFile(Pattern, FileRecord("Pattern.BMP", 0), EncodeBmp24(PatternImage()));
        RgbImage keyed = PatternImage();
        // Row 3 and column 3 become the key colour; the other pixels stay equal to Pattern's.
        for (int32_t i = 0; i < 8; ++i) {
            keyed.At(i, 3) = Magenta;
            keyed.At(3, i) = Magenta;
        }
        writer.SetPictureFile(Keyed, FileRecord("Keyed.BMP", 1), EncodeBmp16(keyed));
        writer.SetBlankPicture(Canvas, "canvas", 16, 16);
        // Room for 32 palettes of 256 entries one after another: entry i of palette p is at p *
        // 256 + i.
        std::vector<uint16_t> palettes(32 * 256, 0);
        palettes[4 * 256 + 7] = 0xFFFF;  // palette 4: index 7 white
        palettes[4 * 256 + 3] = 0x001F;  // index 3 blue
        // Red under the index that palette 4 maps to white, so a draw through palette 0 shows a
        // plainly different colour.
        palettes[0 * 256 + 7] = 0xF800;  // other palettes are not used
        // Row by row: 7 0 3 7, then a row of 0, a row of 3 and a row of 7.
        const std::vector<uint8_t> indices = {7, 0, 3, 7, 0, 0, 0, 0, 3, 3, 3, 3, 7, 7, 7, 7};
        writer.SetPictureFile(Paletted, FileRecord("Pal.KPS", 0),
                              EncodeKpl8(4, 4, palettes, indices));
        // Pixels 0 and 3 are left as constructed; the shadow test relies on them being black.
        RgbImage shadow(4, 1);
        shadow.At(1, 0) = Magenta;
        shadow.At(2, 0) = 0xFF0000;
        writer.SetPictureFile(Shadowed, FileRecord("Shadow.BMP", 1), EncodeBmp24(shadow));
        ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
        // Taken after Start because the packed value depends on the layout the display runs in.
        black_ = fixture_.Colour(0, 0, 0);
        white_ = fixture_.Colour(255, 255, 255);
        fixture_.FillPicture(0, black_);
        fixture_.FillPicture(Canvas, black_);
    }
    Display& d() { return fixture_.display(); }
    bool Is555() const { return fixture_.Is555(); }

    // Checks that the screen shows picture `source` placed at (x, y) inside `visible`, and
    // black around it.
    void ExpectPlaced(int32_t picture, int32_t x, int32_t y, int32_t vx, int32_t vy, int32_t vw,
                      int32_t vh) {
        // The window is the 8 x 8 placement plus a border of one pixel, cut to the destination:
        // for x = 636 on the screen it covers columns 635 to 639. Stray pixels further out are not
        // looked at.
        for (int32_t py = std::max(0, y - 1); py < std::min(height(picture), y + 9); ++py) {
            for (int32_t px = std::max(0, x - 1); px < std::min(width(picture), x + 9); ++px) {
                const bool inside = px >= vx && px < vx + vw && py >= vy && py < vy + vh;
                // The expected pixel always comes from Pattern, shifted back by the placement, so
                // the visible rectangle must lie within the 8 x 8 area at (x, y). A visible width
                // of 0 makes the whole window expected black.
                const uint16_t want = inside ? fixture_.Pixel(Pattern, px - x, py - y) : black_;
                // A failed ASSERT leaves only this helper; the calling test carries on with its
                // next step.
                ASSERT_EQ(fixture_.Pixel(picture, px, py), want) << px << "," << py;
            }
        }
    }
    int32_t width(int32_t picture) { return d().GetPictureSurface(picture)->Width(); }
    int32_t height(int32_t picture) { return d().GetPictureSurface(picture)->Height(); }

    uint16_t black_ = 0;
    uint16_t white_ = 0;
};
TESS_GRAPHICS_LAYOUTS(DrawPictures);

TEST_P(DrawPictures, CopiesAreClippedAtEveryScreenEdge) {
    ASSERT_TRUE(d().EnsurePictureLoaded(Pattern));
    struct Case {
        const char* name;
        int32_t x, y;
        int32_t vx, vy, vw, vh;  // the part that must show on the screen
    };
    // The screen is 640 x 480, so x = 636 leaves 640 - 636 = 4 columns and y = -5 leaves 8 - 5 = 3
    // rows. At x = -8 the last source column would land on -1, so nothing shows, yet the copy must
    // still return true.
    const Case cases[] = {
        {"inside", 20, 30, 20, 30, 8, 8},
        {"left edge", -3, 10, 0, 10, 5, 8},
        {"right edge", 636, 10, 636, 10, 4, 8},
        {"top edge", 10, -5, 10, 0, 8, 3},
        {"bottom edge", 10, 476, 10, 476, 8, 4},
        {"top left corner", -6, -7, 0, 0, 2, 1},
        {"bottom right corner", 638, 479, 638, 479, 2, 1},
        {"wholly off the screen", -8, 40, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture_.FillPicture(0, black_);
        ASSERT_TRUE(d().CopyPicture(Pattern, 0, 0, 8, 8, 0, c.x, c.y));
        ExpectPlaced(0, c.x, c.y, c.vx, c.vy, c.vw, c.vh);
    }
}

TEST_P(DrawPictures, TheClipRectangleClipsEveryDestination) {
    // The clip covers columns and rows 100 to 103, so the first pixel to show is Pattern's (2, 3).
    d().SetClipRect(100, 100, 4, 4);
    ASSERT_TRUE(d().CopyPicture(Pattern, 0, 0, 8, 8, 0, 98, 97));
    ExpectPlaced(0, 98, 97, 100, 100, 4, 4);
    // Also an off-screen picture, with the software draws as well.
    d().SetClipRect(2, 3, 3, 2);
    ASSERT_TRUE(d().CopyPicture(Pattern, 0, 0, 8, 8, Canvas, 0, 0));
    ExpectPlaced(Canvas, 0, 0, 2, 3, 3, 2);
    // The copy above has already coloured the clip area; without this the check at (2, 3) would
    // pass even if the translucent draw did nothing.
    fixture_.FillPicture(Canvas, black_);
    ASSERT_TRUE(d().DrawPictureTranslucent(Pattern, 0, 0, 8, 8, Canvas, 0, 0, 0, 8));
    // The clip spans columns 2 to 4, so 1 and 5 are the nearest columns outside it.
    EXPECT_EQ(fixture_.Pixel(Canvas, 1, 3), black_);
    EXPECT_NE(fixture_.Pixel(Canvas, 2, 3), black_);
    EXPECT_EQ(fixture_.Pixel(Canvas, 5, 3), black_);
    d().SetClipRect(0, 0, 0, 0);
    // Starting from -1 shows that the call really writes the 0; the outputs that are not wanted
    // are passed as null.
    int32_t w = -1;
    d().GetClipRect(nullptr, nullptr, &w, nullptr);
    EXPECT_EQ(w, 0);
}

TEST_P(DrawPictures, SourceRectanglesOutsideTheSource) {
    // Column 8 is the first one past the source. A source rectangle that starts outside is refused
    // with false, unlike a destination off the screen, which succeeds and draws nothing.
    EXPECT_FALSE(d().CopyPicture(Pattern, 8, 0, 2, 2, 0, 0, 0));
    EXPECT_FALSE(d().DrawPicture(Pattern, 0, 9, 2, 2, 0, 0, 0));
    EXPECT_FALSE(d().CopyPicture(99, 0, 0, 2, 2, 0, 0, 0));  // no such picture
    // A rectangle that only reaches past the source's edge draws its inner part.
    ASSERT_TRUE(d().CopyPicture(Pattern, 6, 6, 5, 5, 0, 50, 50));
    // Of source columns and rows 6 to 10 only 6 and 7 exist, so a 2 x 2 block lands on (50, 50) to
    // (51, 51).
    EXPECT_EQ(fixture_.Pixel(0, 51, 51), fixture_.Pixel(Pattern, 7, 7));
    EXPECT_EQ(fixture_.Pixel(0, 52, 52), black_);
}

TEST_P(DrawPictures, KeyedDrawsSkipMagenta) {
    for (const bool unclipped : {false, true}) {
        SCOPED_TRACE(unclipped);
        // Refilled each round so that the second route cannot pass on pixels left by the first.
        fixture_.FillPicture(Canvas, white_);
        ASSERT_TRUE(unclipped ? d().DrawPictureUnclipped(Keyed, 0, 0, 8, 8, Canvas, 4, 4)
                              : d().DrawPicture(Keyed, 0, 0, 8, 8, Canvas, 4, 4));
        EXPECT_EQ(fixture_.Pixel(Canvas, 4 + 3, 4 + 5), white_);  // on the cross
        EXPECT_EQ(fixture_.Pixel(Canvas, 4 + 5, 4 + 3), white_);
        EXPECT_EQ(fixture_.Pixel(Canvas, 4 + 1, 4 + 1), fixture_.Pixel(Keyed, 1, 1));
        // Guards the check above: had the source pixel been white, the untouched background would
        // have matched it.
        EXPECT_NE(fixture_.Pixel(Keyed, 1, 1), white_);
    }
    // Copies take every pixel.
    ASSERT_TRUE(d().CopyPicture(Keyed, 0, 0, 8, 8, Canvas, 4, 4));
    // Canvas (7, 9) is source (3, 5), on the cross, so the key itself must arrive.
    EXPECT_EQ(fixture_.Pixel(Canvas, 7, 9), MagentaKey(Is555()));
}

TEST_P(DrawPictures, TranslucentLevelsMixInSixteenths) {
    const uint16_t grey = PackRgb5(15, 15, 15, Is555());
    struct Case {
        int32_t level;
        uint8_t keyed;
        uint16_t onPlain;  // white over black
    };
    // The source weighs (16 - level) / 16, rounded down: level 8 gives 31 * 8 / 16 = 15 and level
    // 14 gives 31 * 2 / 16 = 3. Level 15 does not follow this, as the formula would give 1; the
    // destination must stay black.
    const Case cases[] = {
        {8, 0, grey},
        {4, 1, PackRgb5(23, 23, 23, Is555())},  // (31 * 12 + 0 * 4) / 16
        {14, 0, PackRgb5(3, 3, 3, Is555())},
        {15, 0, black_},
        {0, 0, white_},
        {-3, 0, black_},  // outside 0..15: nothing changes
    };
    RgbImage white(8, 8, 0xFFFFFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        fixture_.FillPicture(Canvas, black_);
        fixture_.FillPicture(Keyed, white_);  // a white picture with the key at (0, 0)
        // Written straight into the surface, so the key is given in the display's own layout.
        d().GetPictureSurface(Keyed)->Row(0)[0] = MagentaKey(Is555());
        ASSERT_TRUE(d().DrawPictureTranslucent(Keyed, 0, 0, 8, 8, Canvas, 0, 0, c.keyed, c.level));
        EXPECT_EQ(fixture_.Pixel(Canvas, 1, 1), c.onPlain);
        if (c.keyed) {
            EXPECT_EQ(fixture_.Pixel(Canvas, 0, 0), black_);
        }
    }
    // Across the left screen edge the source moves with the cut.
    ASSERT_TRUE(d().DrawPictureTranslucent(Pattern, 0, 0, 8, 8, 0, -2, 0, 0, 0));
    // Level 0 is opaque, so the result can be compared exactly with the source pixel two columns
    // in.
    EXPECT_EQ(fixture_.Pixel(0, 0, 0), fixture_.Pixel(Pattern, 2, 0));
}

TEST_P(DrawPictures, ShadowsDarkenUnderBlackAndCopyTheRest) {
    // White makes both effects visible: a shadow darkens it, and a skipped pixel leaves it as it
    // was.
    fixture_.FillPicture(Canvas, white_);
    ASSERT_TRUE(d().DrawPictureWithShadow(Shadowed, 0, 0, 4, 1, Canvas, 0, 0));
    const uint16_t dark = PackRgb5(11, 11, 11, Is555());  // 31 * 3 >> 3
    EXPECT_EQ(fixture_.Pixel(Canvas, 0, 0), dark);
    EXPECT_EQ(fixture_.Pixel(Canvas, 1, 0), white_);  // magenta: skipped
    EXPECT_EQ(fixture_.Pixel(Canvas, 2, 0), fixture_.Colour(255, 0, 0));
    EXPECT_EQ(fixture_.Pixel(Canvas, 3, 0), dark);
    EXPECT_EQ(fixture_.Pixel(Canvas, 4, 0), white_);
}

TEST_P(DrawPictures, PalettedPicturesDrawThroughPaletteFour) {
    // Expected values follow the palette entries rather than fixture_.Colour: for pure blue in the
    // 555 layout PackDisplayColour gives 0x801F, while here the top bit stays clear.
    const uint16_t blue = Is555() ? 0x001F : 0x001F;
    const uint16_t whiteIn = Is555() ? Convert565To555(0xFFFF) : 0xFFFF;
    for (const int route : {0, 1, 2}) {
        SCOPED_TRACE(route);
        fixture_.FillPicture(Canvas, black_);
        bool ok = false;
        if (route == 0) ok = d().DrawPalettedPicture(Paletted, 0, 0, 4, 4, Canvas, 2, 2);
        if (route == 1) ok = d().CopyPicture(Paletted, 0, 0, 4, 4, Canvas, 2, 2);
        // Level 8 would halve the colours over black, but the checks below expect them at full
        // strength: for an 8-bit picture the level has no effect.
        if (route == 2) ok = d().DrawPictureTranslucent(Paletted, 0, 0, 4, 4, Canvas, 2, 2, 0, 8);
        ASSERT_TRUE(ok);
        EXPECT_EQ(fixture_.Pixel(Canvas, 2, 2), whiteIn);  // index 7
        EXPECT_EQ(fixture_.Pixel(Canvas, 3, 2), black_);   // index 0 stays transparent
        EXPECT_EQ(fixture_.Pixel(Canvas, 4, 2), blue);     // index 3
        EXPECT_EQ(fixture_.Pixel(Canvas, 5, 5), whiteIn);
        // One pixel past the 4 x 4 picture's far corner at (5, 5).
        EXPECT_EQ(fixture_.Pixel(Canvas, 6, 6), black_);
    }
    // Clipped at the screen's left edge: the source moves by the cut.
    ASSERT_TRUE(d().DrawPalettedPicture(Paletted, 0, 0, 4, 4, 0, -2, 0));
    // Source columns 2 and 3, indices 3 and 7, land on screen columns 0 and 1; column 2 lies past
    // the picture.
    EXPECT_EQ(fixture_.Pixel(0, 0, 0), blue);
    EXPECT_EQ(fixture_.Pixel(0, 1, 0), whiteIn);
    EXPECT_EQ(fixture_.Pixel(0, 2, 0), black_);
}

}  // namespace
