// Text on the display in both pixel layouts: bitmap-font glyphs drawn with their colour key,
// alignment, wave and line breaks, the failures, and outline fonts reached by font number.
#include "graphics/text/text_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/display/display.h"
#include "graphics/pictures/picture_tables.h"
#include "graphics/text/outline_font.h"
#include "tests/frame/frame_test_util.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using graphicstest::GraphicsFixture;
using graphicstest::GraphicsLayoutTest;

constexpr Rgb24 Red = 0xFF0000;
constexpr Rgb24 Green = 0x00FF00;

// Font 1: picture 1 holds "A" (3 x 4, red, one magenta hole) and "B" (2 x 2, green); baseline
// 5, space 3, spacing 1. Font 2 names picture 2, whose file is missing. Picture 3 is a blank
// picture to draw on.
CatalogueWriter TestCatalogue() {
    CatalogueWriter writer;
    RgbImage image(8, 4, Magenta);
    image.Fill(0, 0, 3, 4, Red);
    image.At(1, 1) = Magenta;
    image.Fill(4, 0, 2, 2, Green);
    PictureRecord picture;
    picture.archiveName = graphicstest::TestArchive;
    picture.fileName = "Font.bmp";
    picture.width = 8;
    picture.height = 4;
    picture.colourKeyed = 1;
    writer.SetPictureFile(1, picture, EncodeBmp24(image));
    PictureRecord missing = picture;
    missing.fileName = "Missing.bmp";
    writer.SetPicture(2, missing);
    writer.SetBlankPicture(3, "canvas", 40, 20);

    FontRecord font;
    font.picture = 1;
    font.baseline = 5;
    font.spaceWidth = 3;
    font.spacing = 1;
    font.glyphs['A'] = {0, 0, 3, 4, 4, 4, 0};
    font.glyphs['B'] = {4, 0, 2, 2, 2, 2, 0};
    writer.SetFont(1, font);
    font.picture = 2;
    writer.SetFont(2, font);
    return writer;
}

class TextDraw : public GraphicsLayoutTest {
protected:
    void SetUp() override {
        ShutdownFontSystem();
        ASSERT_TRUE(fixture_.Start(TestCatalogue())) << fixture_.Failure();
        display_ = &fixture_.display();
        fixture_.FillPicture(0, 0);
        red_ = fixture_.Colour(255, 0, 0);
        green_ = fixture_.Colour(0, 255, 0);
    }
    void TearDown() override { ShutdownFontSystem(); }

    // The topmost row of the screen that holds `colour` in column x, or -1.
    int TopOf(int x, uint16_t colour) {
        for (int y = 0; y < 60; ++y) {
            if (fixture_.Pixel(0, x, y) == colour) return y;
        }
        return -1;
    }
    // The leftmost column of the screen that holds `colour` in row y, or -1.
    int LeftOf(int y, uint16_t colour) {
        for (int x = 0; x < 120; ++x) {
            if (fixture_.Pixel(0, x, y) == colour) return x;
        }
        return -1;
    }

    Display* display_ = nullptr;
    uint16_t red_ = 0;
    uint16_t green_ = 0;
};

TEST_P(TextDraw, GlyphsFollowThePenWithTheirColourKey) {
    ASSERT_TRUE(display_->DrawTextLeft(1, 10, 20, "AB"));
    // "A" at (10, 20 + 5 - 4); its magenta pixel leaves the screen black.
    for (int y = 21; y < 25; ++y) {
        for (int x = 10; x < 13; ++x) {
            const uint16_t expected = (x == 11 && y == 22) ? 0 : red_;
            EXPECT_EQ(fixture_.Pixel(0, x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(fixture_.Pixel(0, 13, 21), 0);
    EXPECT_EQ(fixture_.Pixel(0, 20, 21), 0);
    // "B" at pen 4 + 1 = 5, on the same baseline.
    EXPECT_EQ(fixture_.Pixel(0, 15, 23), green_);
    EXPECT_EQ(fixture_.Pixel(0, 16, 24), green_);
    EXPECT_EQ(fixture_.Pixel(0, 15, 22), 0);
    EXPECT_EQ(fixture_.Pixel(0, 14, 23), 0);
    EXPECT_EQ(fixture_.Pixel(0, 17, 23), 0);
    // A space moves the pen by S + K - a' + w' = 3 + 1 - 4 + 3.
    fixture_.FillPicture(0, 0);
    ASSERT_TRUE(display_->DrawTextLeft(1, 10, 20, "A B"));
    EXPECT_EQ(LeftOf(23, green_), 10 + 5 + 3);
}

TEST_P(TextDraw, AlignmentShiftsByTheExtentUnlessTheTextBreaks) {
    struct Case {
        int alignment;
        const char* text;
        int left;
    };
    // "AB" has extent 8, minus the spacing 7: centred x - 3, right-aligned x - 7.
    const Case cases[] = {{0, "AB", 30},     {1, "AB", 27},     {2, "AB", 23},
                          {1, "AB\\nB", 30}, {2, "AB\\pB", 30}, {7, "AB", 30}};
    for (const Case& c : cases) {
        fixture_.FillPicture(0, 0);
        ASSERT_TRUE(display_->DrawTextAligned(1, 0, 30, 20, c.text, c.alignment, 0));
        EXPECT_EQ(LeftOf(22, red_), c.left) << c.text << " alignment " << c.alignment;
    }
    // The second line starts at x again, one line height lower: the baseline 5 and the deepest
    // glyph (0), without the extra pixel of a text that ends unbroken, as "\p" ends it.
    fixture_.FillPicture(0, 0);
    ASSERT_TRUE(display_->DrawTextCentered(1, 30, 20, "AB\\nB\\pA"));
    EXPECT_EQ(TopOf(30, green_), 20 + 5 + 5 - 2);
    EXPECT_EQ(TopOf(30, red_), 21);
    fixture_.FillPicture(0, 0);
    ASSERT_TRUE(display_->DrawTextRight(1, 30, 20, "A\r\nA\rA"));
    EXPECT_EQ(TopOf(30, red_), 21);
    EXPECT_EQ(TopOf(32, red_), 21);  // three lines down the same column
    int rows = 0;
    for (int y = 0; y < 60; ++y) rows += fixture_.Pixel(0, 30, y) == red_;
    EXPECT_EQ(rows, 12);
}

TEST_P(TextDraw, WaveLiftsAndLowersCharacters) {
    struct Case {
        int wave;
        const char* text;
        int index;  // which "A" to look at
        int shift;
    };
    const std::string long33(33, 'A');
    const Case cases[] = {{0, "AAA", 1, 0},  {1, "AAA", 1, -4},         {2, "AAA", 1, -4},
                          {-1, "AAA", 1, 4}, {-2, "AAA", 1, 8},         {3, "AAA", 1, 0},
                          {1, "AAA", 0, 0},  {1, long33.c_str(), 16, 0}};
    for (const Case& c : cases) {
        fixture_.FillPicture(0, 0);
        ASSERT_TRUE(display_->DrawTextAligned(1, 0, 2, 30, c.text, 0, c.wave));
        EXPECT_EQ(TopOf(2 + 5 * c.index, red_), 31 + c.shift) << "wave " << c.wave;
    }
}

TEST_P(TextDraw, DrawsOnPicturesAndMeasures) {
    ASSERT_TRUE(display_->DrawTextOnPicture(1, 3, 1, 1, "B"));
    EXPECT_EQ(fixture_.Pixel(3, 1, 4), green_);
    EXPECT_EQ(fixture_.Pixel(0, 1, 4), 0);
    EXPECT_EQ(display_->GetTextWidth(1, "AB"), 7);
    EXPECT_EQ(display_->GetTextHeight(1, "AB\\nA"), 10);
    EXPECT_EQ(display_->GetTextLineHeight(1, "AB"), 6);
    EXPECT_EQ(GetTextWidth(int16_t(1), "AB"), 7);
    std::string wrapped;
    EXPECT_EQ(display_->WrapTextToWidth(1, "AB AB AB", wrapped, 21, -1), 1);
    EXPECT_EQ(wrapped, "AB AB\\nAB");
    EXPECT_EQ(display_->WrapTextToWidth(1, "AB AB AB", wrapped, 9, 5), 3);
    EXPECT_EQ(wrapped, "AB\\pAB\\pAB");
}

TEST_P(TextDraw, CutTextFitsItsWidthOnWholeCharacters) {
    EXPECT_EQ(CutTextToWidth(1, "ABAB", 100), "ABAB");
    // "A\xC3\xA9" ends in a two-byte character: a cut never leaves half of it.
    const std::string text =
        "AAA\xC3\xA9"
        "BAB";
    for (int32_t width = 0; width < GetTextWidth(1, text.c_str()); ++width) {
        const std::string cut = CutTextToWidth(1, text, width);
        ASSERT_GE(cut.size(), 3u);
        const std::string kept = cut.substr(0, cut.size() - 3);
        EXPECT_EQ(cut.substr(kept.size()), "...") << width;
        EXPECT_EQ(text.compare(0, kept.size(), kept), 0) << width;
        EXPECT_NE(kept.size(), 4u) << "split character at width " << width;
        if (!kept.empty()) EXPECT_LE(GetTextWidth(1, cut.c_str()), width) << width;
    }
}

TEST_P(TextDraw, BadFontsAndUnloadablePicturesFail) {
    for (int font : {0, 3, -1}) {
        EXPECT_FALSE(display_->DrawTextLeft(font, 0, 0, "A")) << font;
        EXPECT_EQ(display_->ErrorCode(), DisplayErrorBadFont);
        EXPECT_EQ(display_->GetTextWidth(font, "A"), -1);
        EXPECT_EQ(display_->GetTextHeight(font, "A"), -1);
        std::string out;
        EXPECT_EQ(display_->WrapTextToWidth(font, "A", out, 10, -1), -1);
    }
    EXPECT_FALSE(display_->DrawTextLeft(1, 0, 0, nullptr));
    EXPECT_EQ(display_->GetTextWidth(1, nullptr), -1);
    // Spaces need no picture; the first glyph of a font whose picture is missing fails.
    EXPECT_TRUE(display_->DrawTextLeft(2, 0, 0, "  "));
    EXPECT_FALSE(display_->DrawTextLeft(2, 0, 0, " A"));
    EXPECT_EQ(display_->ErrorCode(), DisplayErrorPictureFile);
}

// With outline fonts loaded, the low numbers draw through FreeType on the screen and the
// numbers above them stay the catalogue's.
TEST_P(TextDraw, OutlineFontsComeFirst) {
    frametest::WriteBytes(fixture_.Folder() + "/Font.ini",
                          frametest::Text("[FONTSYSTEM]\nNumFonts=1\n[FONT.1]\nPointSize=16\n"
                                          "Baseline=14\nColorRed=255\nFile=DejaVuSans.ttf\n"));
    ASSERT_TRUE(
        GetFontManager().Load(fixture_.Folder() + "/Font.ini", "/usr/share/fonts/truetype/dejavu/"))
        << GetFontManager().LastError();
    const int32_t width = display_->GetTextWidth(1, "Hello");
    EXPECT_EQ(width, FontTextWidth(0, "Hello"));
    EXPECT_GT(width, 20);
    EXPECT_EQ(display_->GetTextHeight(1, "Hello"), FontCharHeight(0));
    EXPECT_EQ(display_->GetTextWidth(2, "AB"), 7);  // the bitmap font of number 2
    int lefts[3];
    for (int alignment = 0; alignment < 3; ++alignment) {
        fixture_.FillPicture(0, 0);
        ASSERT_TRUE(display_->DrawTextAligned(1, 3, 100, 20, "Hello", alignment, 1));
        lefts[alignment] = 1000;
        for (int y = 20; y < 40; ++y) {
            const int left = LeftOf(y, red_);
            if (left >= 0) lefts[alignment] = std::min(lefts[alignment], left);
        }
    }
    EXPECT_LT(lefts[0], 1000);
    EXPECT_EQ(lefts[0] - lefts[1], width / 2);
    EXPECT_EQ(lefts[0] - lefts[2], width);
    std::string wrapped;
    EXPECT_EQ(display_->WrapTextToWidth(1, "Hello Hello", wrapped, width + 5, -1), 1);
    EXPECT_EQ(wrapped, "Hello\\nHello");
}

TESS_GRAPHICS_LAYOUTS(TextDraw);

}  // namespace
