// Blended pixels, runs, lines, translucent rectangles and fading spans, golden pixels in both
// layouts.
#include <gtest/gtest.h>

#include "graphics/pictures/pixel_colour.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

constexpr int32_t Wide = 1;  // a blank 700 x 4 picture, wider than the screen

class DrawTranslucent : public graphicstest::GraphicsLayoutTest {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        writer.SetBlankPicture(Wide, "wide", 700, 4);
        ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
        black_ = fixture_.Colour(0, 0, 0);
        fixture_.FillPicture(0, black_);
        fixture_.FillPicture(Wide, black_);
        d().SetDrawColor(255, 255, 255);
    }
    Display& d() { return fixture_.display(); }
    // White mixed over black at `weight` sixteenths.
    uint16_t Grey(int32_t weight) const {
        const int32_t v = 31 * weight / 16;
        return PackRgb5(v, v, v, fixture_.Is555());
    }
    uint16_t black_ = 0;
};
TESS_GRAPHICS_LAYOUTS(DrawTranslucent);

TEST_P(DrawTranslucent, RectangleLevels) {
    struct Case {
        int32_t level;
        int32_t weight;  // of the colour, in sixteenths
    };
    for (const Case& c :
         {Case{2, 13}, Case{4, 12}, Case{6, 10}, Case{10, 6}, Case{3, 8}, Case{0, 8}}) {
        SCOPED_TRACE(c.level);
        fixture_.FillPicture(0, black_);
        ASSERT_TRUE(d().FillRectTranslucent(0, -2, -2, 4, 4, 255, 255, 255, c.level));
        EXPECT_EQ(fixture_.Pixel(0, 1, 1), Grey(c.weight));
        EXPECT_EQ(fixture_.Pixel(0, 2, 2), black_);
    }
    // A clip rectangle cuts it on any picture.
    d().SetClipRect(650, 1, 10, 2);
    ASSERT_TRUE(d().FillRectTranslucent(Wide, 0, 0, 700, 4, 255, 255, 255, 3));
    EXPECT_EQ(fixture_.Pixel(Wide, 100, 1), black_);  // cut to the screen as well
    d().SetClipRect(630, 1, 20, 2);
    ASSERT_TRUE(d().FillRectTranslucent(Wide, 0, 0, 700, 4, 255, 255, 255, 3));
    EXPECT_EQ(fixture_.Pixel(Wide, 630, 1), Grey(8));
    EXPECT_EQ(fixture_.Pixel(Wide, 639, 2), Grey(8));
    EXPECT_EQ(fixture_.Pixel(Wide, 640, 1), black_);
    EXPECT_EQ(fixture_.Pixel(Wide, 630, 0), black_);
}

TEST_P(DrawTranslucent, FadeSpansKeepTheWeightOfTheirPlace) {
    // Style 1 (12 pixels) at x = -4 on the screen: only pixels 4..11 show.
    ASSERT_TRUE(d().DrawFadeSpan(0, -4, 5, 0, 1, 1, fixture_.Colour(255, 255, 255)));
    for (int32_t i = 4; i < 12; ++i) {
        EXPECT_EQ(fixture_.Pixel(0, i - 4, 5), Grey(16 * (12 - i) / 12)) << i;
    }
    EXPECT_EQ(fixture_.Pixel(0, 8, 5), black_);
    // Towards the start, downwards, style 0: the last pixel is the colour itself.
    ASSERT_TRUE(d().DrawFadeSpan(0, 20, 30, 1, 0, 0, fixture_.Colour(255, 255, 255)));
    EXPECT_EQ(fixture_.Pixel(0, 20, 37), Grey(16));
    EXPECT_EQ(fixture_.Pixel(0, 20, 30), Grey(2));
    EXPECT_EQ(fixture_.Pixel(0, 20, 38), black_);
    // A span whose row is off the screen draws nothing; style 3 has no length.
    EXPECT_TRUE(d().DrawFadeSpan(0, 0, 480, 0, 1, 2, 0xFFFF));
    EXPECT_TRUE(d().DrawFadeSpan(0, 0, 40, 0, 1, 3, 0xFFFF));
    EXPECT_EQ(fixture_.Pixel(0, 0, 40), black_);
}

TEST_P(DrawTranslucent, BlendedLinesSpansAndPixels) {
    // (10, 10) to (13, 20): y steps every pixel, x three times; eleven pixels at 50%.
    ASSERT_TRUE(d().DrawTranslucentLine(0, 13, 20, 10, 10));
    int32_t mixed = 0;
    for (int32_t y = 8; y < 23; ++y) {
        for (int32_t x = 8; x < 16; ++x) {
            const uint16_t p = fixture_.Pixel(0, x, y);
            if (p == Grey(8))
                ++mixed;
            else
                EXPECT_EQ(p, black_) << x << "," << y;
        }
    }
    EXPECT_EQ(mixed, 11);
    EXPECT_EQ(fixture_.Pixel(0, 10, 10), Grey(8));
    EXPECT_EQ(fixture_.Pixel(0, 13, 20), Grey(8));

    // Spans: cut to the screen on picture 0, to the clip rectangle anywhere; mixing twice
    // mixes again.
    ASSERT_TRUE(d().DrawTranslucentHSpan(0, 636, 50, 700));
    ASSERT_TRUE(d().DrawTranslucentHSpan(0, 638, 50, 639));
    EXPECT_EQ(fixture_.Pixel(0, 636, 50), Grey(8));
    EXPECT_EQ(fixture_.Pixel(0, 639, 50), PackRgb5(23, 23, 23, fixture_.Is555()));
    d().SetClipRect(0, 0, 3, 3);
    ASSERT_TRUE(d().DrawTranslucentVSpan(Wide, 1, 0, 10));
    ASSERT_TRUE(d().DrawTranslucentVSpan(Wide, 5, 0, 10));  // outside the clip rectangle
    EXPECT_EQ(fixture_.Pixel(Wide, 1, 2), Grey(8));
    EXPECT_EQ(fixture_.Pixel(Wide, 1, 3), black_);
    EXPECT_EQ(fixture_.Pixel(Wide, 5, 0), black_);
    d().SetClipRect(0, 0, 0, 0);

    // BlendPixel tests the screen's size whatever the picture.
    ASSERT_TRUE(d().BlendPixel(Wide, 640, 1));
    EXPECT_EQ(fixture_.Pixel(Wide, 640, 1), black_);
    ASSERT_TRUE(d().BlendPixel(Wide, 639, 1));
    EXPECT_EQ(fixture_.Pixel(Wide, 639, 1), Grey(8));
    EXPECT_FALSE(d().BlendPixel(42, 1, 1));
    EXPECT_EQ(d().ErrorCode(), DisplayErrorNotLoaded);
}

}  // namespace
