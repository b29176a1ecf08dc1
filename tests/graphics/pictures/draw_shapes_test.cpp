// Points, lines, rectangles, gradients and animated pictures, golden pixels in both layouts.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "graphics/pictures/pixel_colour.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

constexpr int32_t Canvas = 1;  // a blank 16 x 16 picture
constexpr int32_t Strip = 2;   // 12 x 4: three 4 x 4 frames of an animation
constexpr int32_t Small = 3;   // a blank 4 x 4 picture

class DrawShapes : public graphicstest::GraphicsLayoutTest {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        writer.SetBlankPicture(Canvas, "canvas", 16, 16);
        RgbImage strip(12, 4);
        strip.Fill(0, 0, 4, 4, 0xFF0000);
        strip.Fill(4, 0, 4, 4, 0x00FF00);
        strip.Fill(8, 0, 4, 4, 0x0000FF);
        PictureRecord r;
        r.archiveName = graphicstest::TestArchive;
        r.fileName = "Strip.BMP";
        writer.SetPictureFile(Strip, r, EncodeBmp24(strip));
        writer.SetBlankPicture(Small, "small", 4, 4);
        AnimatedPictureRecord three;
        three.picture = Strip;
        three.frameCount = 3;
        three.width = 4;
        three.height = 4;
        for (int32_t f = 0; f < 3; ++f) three.frames[static_cast<size_t>(f)] = {f * 4, 0, 100};
        writer.AddAnimatedPicture(three);
        AnimatedPictureRecord single = three;
        single.frameCount = 1;
        writer.AddAnimatedPicture(single);
        AnimatedPictureRecord timeless = three;
        for (auto& f : timeless.frames) f.time = 0;
        writer.AddAnimatedPicture(timeless);
        ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
        black_ = fixture_.Colour(0, 0, 0);
        white_ = fixture_.Colour(255, 255, 255);
        fixture_.FillPicture(0, black_);
        fixture_.FillPicture(Canvas, black_);
        d().SetDrawColor(255, 255, 255);
    }
    Display& d() { return fixture_.display(); }
    // The white pixels of a picture inside a window.
    std::set<std::pair<int32_t, int32_t>> Lit(int32_t picture, int32_t x0, int32_t y0, int32_t x1,
                                              int32_t y1) {
        std::set<std::pair<int32_t, int32_t>> lit;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                if (fixture_.Pixel(picture, x, y) == white_) lit.insert({x, y});
            }
        }
        return lit;
    }
    uint16_t black_ = 0;
    uint16_t white_ = 0;
};
TESS_GRAPHICS_LAYOUTS(DrawShapes);

TEST(DrawColour, PackingInBothLayouts) {
    struct Case {
        uint8_t r, g, b;
        uint16_t c565, c555;
    };
    const Case cases[] = {
        {255, 255, 255, 0xFFFF, 0xFFFF}, {0, 0, 0, 0x0000, 0x8000},   {255, 0, 0, 0xF800, 0xFC00},
        {0, 255, 0, 0x07E0, 0x83E0},     {0, 0, 255, 0x001F, 0x801F}, {7, 3, 7, 0x0000, 0x8000},
        {8, 4, 8, 0x0821, 0x8401},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackDisplayColour(c.r, c.g, c.b, false), c.c565);
        EXPECT_EQ(PackDisplayColour(c.r, c.g, c.b, true), c.c555);
    }
    EXPECT_EQ(ColourKeyFromRgb5(31, 0, 31, true), 0xFC1F);
    EXPECT_EQ(ColourKeyFromRgb5(31, 0, 31, false), 0xF81F);
}

TEST_P(DrawShapes, FillsAreClippedToTheScreenAndTheClipRectangle) {
    struct Case {
        const char* name;
        int32_t picture, x, y, w, h;
        DisplayRect clip;
        DisplayRect filled;  // within the window (0..16)
    };
    const Case cases[] = {
        {"half off the top left of the screen", 0, -10, -10, 20, 20, {}, {0, 0, 10, 10}},
        {"clip rectangle", 0, 0, 0, 16, 16, {3, 4, 5, 2}, {3, 4, 5, 2}},
        {"clip rectangle on a picture", Canvas, 0, 0, 16, 16, {3, 4, 5, 2}, {3, 4, 5, 2}},
        {"off-screen picture, no clip", Canvas, -4, 14, 8, 8, {}, {0, 14, 4, 2}},
        {"empty", 0, 5, 5, 0, 3, {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture_.FillPicture(c.picture, black_);
        d().SetClipRect(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
        ASSERT_TRUE(d().FillRect(c.picture, c.x, c.y, c.w, c.h));
        std::set<std::pair<int32_t, int32_t>> want;
        for (int32_t y = c.filled.y; y < c.filled.y + c.filled.height; ++y) {
            for (int32_t x = c.filled.x; x < c.filled.x + c.filled.width; ++x) want.insert({x, y});
        }
        EXPECT_EQ(Lit(c.picture, 0, 0, 16, 16), want);
    }
    // Screen bottom right corner.
    d().SetClipRect(0, 0, 0, 0);
    ASSERT_TRUE(d().FillRect(0, 638, 478, 10, 10));
    EXPECT_EQ(fixture_.Pixel(0, 639, 479), white_);
    EXPECT_EQ(fixture_.Pixel(0, 637, 479), black_);
}

TEST_P(DrawShapes, LinesAreClippedAndDrawnTheSameBothWays) {
    // Horizontal and vertical lines across the screen's edges are clamped to it.
    ASSERT_TRUE(d().DrawHorizontalLine(0, -5, 2, 3));
    ASSERT_TRUE(d().DrawVerticalLine(0, 639, 470, 500));
    ASSERT_TRUE(d().DrawHorizontalLine(0, 0, -1, 10));  // off the screen: dropped
    ASSERT_TRUE(d().DrawHorizontalLine(0, 5, 3, 4));    // x0 > x1: nothing
    EXPECT_EQ(Lit(0, 0, 0, 16, 16),
              (std::set<std::pair<int32_t, int32_t>>{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
    EXPECT_EQ(fixture_.Pixel(0, 639, 479), white_);
    EXPECT_EQ(fixture_.Pixel(0, 639, 469), black_);

    // A steep line, drawn from either end, gives the same pixels.
    fixture_.FillPicture(Canvas, black_);
    ASSERT_TRUE(d().DrawLine(Canvas, 2, 1, 5, 11));
    const auto forward = Lit(Canvas, 0, 0, 16, 16);
    fixture_.FillPicture(Canvas, black_);
    ASSERT_TRUE(d().DrawLine(Canvas, 5, 11, 2, 1));
    EXPECT_EQ(Lit(Canvas, 0, 0, 16, 16), forward);
    EXPECT_EQ(forward.size(), 11u);  // one pixel a row
    EXPECT_TRUE(forward.count({2, 1}) && forward.count({5, 11}));

    // The diagonal from (10, 10) to (0, 0) equals the one from (0, 0) to (10, 10).
    fixture_.FillPicture(Canvas, black_);
    ASSERT_TRUE(d().DrawLine(Canvas, 10, 10, 0, 0));
    std::set<std::pair<int32_t, int32_t>> diagonal;
    for (int32_t i = 0; i <= 10; ++i) diagonal.insert({i, i});
    EXPECT_EQ(Lit(Canvas, 0, 0, 16, 16), diagonal);

    // A shallow line: x advances each pixel, y moves when the error reaches dx.
    fixture_.FillPicture(Canvas, black_);
    ASSERT_TRUE(d().DrawLine(Canvas, 0, 0, 4, 2));
    EXPECT_EQ(Lit(Canvas, 0, 0, 16, 16),
              (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));

    // Across the screen edge only the pixels on the screen are drawn; with a clip rectangle the
    // line is kept inside it, on any picture, and lines off a small picture stay off it.
    ASSERT_TRUE(d().DrawLine(0, -3, -3, 3, 3));
    EXPECT_EQ(fixture_.Pixel(0, 0, 0), white_);
    EXPECT_EQ(fixture_.Pixel(0, 3, 3), white_);
    fixture_.FillPicture(Canvas, black_);
    d().SetClipRect(2, 2, 3, 3);
    ASSERT_TRUE(d().DrawLine(Canvas, 0, 0, 10, 10));
    EXPECT_EQ(Lit(Canvas, 0, 0, 16, 16),
              (std::set<std::pair<int32_t, int32_t>>{{2, 2}, {3, 3}, {4, 4}}));
    d().SetClipRect(0, 0, 0, 0);
    ASSERT_TRUE(d().DrawLine(Small, -20, 1, 30, 3));
    ASSERT_TRUE(d().DrawVerticalLine(Small, 2, -9, 9));
    ASSERT_TRUE(d().PlotPoint(Small, 100, 100));
}

TEST_P(DrawShapes, OutlinesAndBevels) {
    ASSERT_TRUE(d().DrawRectOutline(Canvas, 5, 5, 1, 1));
    EXPECT_EQ(Lit(Canvas, 0, 0, 16, 16), (std::set<std::pair<int32_t, int32_t>>{{5, 5}}));
    fixture_.FillPicture(Canvas, black_);
    ASSERT_TRUE(d().DrawBevelRect(Canvas, 1, 1, 4, 3, 255, 255, 255, 255, 0, 0));
    const uint16_t red = fixture_.Colour(255, 0, 0);
    EXPECT_EQ(fixture_.Pixel(Canvas, 1, 1), white_);
    EXPECT_EQ(fixture_.Pixel(Canvas, 1, 3), red);  // the bottom edge is drawn last
    EXPECT_EQ(fixture_.Pixel(Canvas, 4, 1), red);  // right edge
    EXPECT_EQ(fixture_.Pixel(Canvas, 2, 1), white_);
    EXPECT_EQ(fixture_.Pixel(Canvas, 2, 2), black_);
    EXPECT_EQ(d().GetDrawColor(), red);
}

TEST_P(DrawShapes, GradientsRunFromTheUnclippedTop) {
    ASSERT_TRUE(d().FillRectGradient(0, 0, 0, 4, 16, 0, 0, 0, 255, 255, 255));
    EXPECT_EQ(fixture_.Pixel(0, 0, 0), black_);
    EXPECT_EQ(fixture_.Pixel(0, 3, 15), fixture_.Colour(239, 239, 239));  // 15 * 255 / 16
    EXPECT_EQ(d().GetDrawColor(), fixture_.Colour(239, 239, 239));
    // Clipped at the top: the rows that show keep their colours.
    ASSERT_TRUE(d().FillRectGradient(0, 8, -8, 2, 16, 0, 0, 0, 255, 255, 255));
    EXPECT_EQ(fixture_.Pixel(0, 8, 0), fixture_.Colour(127, 127, 127));  // 8 * 255 / 16
    // Three colours: the upper half from the first to the second.
    ASSERT_TRUE(d().FillRectGradient3(Canvas, 0, 0, 2, 8, 255, 0, 0, 0, 0, 0, 0, 0, 255));
    EXPECT_EQ(fixture_.Pixel(Canvas, 0, 0), fixture_.Colour(255, 0, 0));
    EXPECT_EQ(fixture_.Pixel(Canvas, 0, 4), black_);
    EXPECT_EQ(fixture_.Pixel(Canvas, 0, 6), fixture_.Colour(0, 0, 127));
}

TEST_P(DrawShapes, AnimatedPicturesFollowTheTime) {
    const uint16_t red = fixture_.Colour(255, 0, 0);
    const uint16_t green = fixture_.Colour(0, 255, 0);
    const uint16_t blue = fixture_.Colour(0, 0, 255);
    struct Case {
        int32_t animated, phase, frame, time;
        uint16_t shown;
    };
    const Case cases[] = {
        {1, 0, -1, 250, blue},  // cumulative 100, 200, 300: 250 is in frame 2
        {1, 1, -1, 250, red},   // phase 1 adds 100: m = 50
        {1, 0, -1, 300, red},   // m = 0 goes to the first frame whose sum is at least 0
        {1, 0, -1, 100, red},  {1, 0, -1, 101, green}, {1, 0, 1, 0, green},  // a given frame
        {2, 0, -1, 250, red},                                                // one frame
        {3, 0, -1, 250, red},                                                // total time 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animated << " " << c.phase << " " << c.time);
        ASSERT_TRUE(d().DrawAnimatedPicture(c.animated, 0, 20, 20, c.phase, c.frame, c.time));
        EXPECT_EQ(fixture_.Pixel(0, 21, 21), c.shown);
    }
    fixture_.clock().Set(1150);  // "now": 1150 mod 300 = 250
    ASSERT_TRUE(d().DrawAnimatedPicture(1, 0, 20, 20, 0, -1, -1));
    EXPECT_EQ(fixture_.Pixel(0, 21, 21), blue);
    EXPECT_FALSE(d().DrawAnimatedPicture(9, 0, 20, 20, 0, -1, 0));
}

}  // namespace
