// The drawing primitives give the same pixels with the plain row loops and with the vector ones,
// in both layouts: keyed, translucent and shadowed blits and translucent fills and spans, placed
// across every edge of the screen and of a clip rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/pixel_rows.h"
#include "tests/graphics/graphics_fixture.h"

using tess::display::SimdPath;

namespace {

constexpr int32_t Keyed = 1;  // a keyed 101 x 37 picture

class DrawForms : public graphicstest::GraphicsLayoutTest {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        writer.SetBlankPicture(Keyed, "keyed", 101, 37, 1);
        ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
        ASSERT_TRUE(d().EnsurePictureLoaded(Keyed));
    }
    void TearDown() override { tess::display::UseSimdPath(tess::display::BestSimdPath()); }
    Display& d() { return fixture_.display(); }

    // Random pixels in a picture, a quarter of them the key or black: the same ones for a picture
    // and seed every time, made once and copied in (every drawing starts from them).
    void Scatter(int32_t picture, uint32_t seed) {
        tess::display::Surface* s = d().GetPictureSurface(picture);
        std::vector<uint16_t>& pixels = scattered_[{picture, seed}];
        if (pixels.empty()) {
            std::mt19937 random(seed);
            const uint16_t key = fixture_.Is555() ? 0xFC1F : 0xF81F;
            pixels.resize(static_cast<size_t>(s->Width()) * static_cast<size_t>(s->Height()));
            for (uint16_t& p : pixels) {
                const uint32_t r = random();
                p = r % 8 == 0 ? key : r % 8 == 1 ? 0 : static_cast<uint16_t>(r >> 8);
            }
        }
        for (int32_t y = 0; y < s->Height(); ++y) {
            std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * s->Width(), s->Width(),
                        s->Row(y));
        }
    }
    std::map<std::pair<int32_t, uint32_t>, std::vector<uint16_t>> scattered_;
    std::vector<uint16_t> Screen() {
        tess::display::Surface* s = d().GetPictureSurface(0);
        std::vector<uint16_t> pixels;
        for (int32_t y = 0; y < s->Height(); ++y) {
            pixels.insert(pixels.end(), s->Row(y), s->Row(y) + s->Width());
        }
        return pixels;
    }
    // The screen after `draw` on the same starting pixels, with the row loops of `path`.
    std::vector<uint16_t> DrawWith(SimdPath path, const std::function<void()>& draw) {
        EXPECT_TRUE(tess::display::UseSimdPath(path));
        Scatter(0, 21);
        Scatter(Keyed, 22);
        draw();
        return Screen();
    }
};
TESS_GRAPHICS_LAYOUTS(DrawForms);

TEST_P(DrawForms, VectorRowLoopsGiveThePlainLoopsPixels) {
    const int32_t w = d().GetScreenWidth();
    const int32_t h = d().GetScreenHeight();
    struct Place {
        int32_t x, y;
    };
    // Inside, across each edge, across two corners, and off the screen.
    const Place places[] = {{30, 40},      {-17, 50}, {w - 60, 10},   {100, -9},
                            {200, h - 20}, {-3, -5},  {w - 7, h - 3}, {w + 5, 0}};
    struct Clip {
        int32_t x, y, width, height;
    };
    // None, and a rectangle whose edges cut the pictures placed near it.
    const Clip clips[] = {{0, 0, 0, 0}, {35, 45, 63, 21}, {w - 50, 0, 40, 30}};
    struct Operation {
        const char* name;
        std::function<void(int32_t, int32_t)> draw;
    };
    const Operation operations[] = {
        {"keyed blit",
         [&](int32_t x, int32_t y) { d().DrawPicture(Keyed, 3, 2, 97, 33, 0, x, y); }},
        {"translucent keyed",
         [&](int32_t x, int32_t y) {
             d().DrawPictureTranslucent(Keyed, 0, 0, 101, 37, 0, x, y, 1, 5);
         }},
        {"translucent",
         [&](int32_t x, int32_t y) {
             d().DrawPictureTranslucent(Keyed, 1, 0, 99, 37, 0, x, y, 0, 11);
         }},
        {"shadow",
         [&](int32_t x, int32_t y) { d().DrawPictureWithShadow(Keyed, 0, 1, 101, 35, 0, x, y); }},
        {"translucent fill",
         [&](int32_t x, int32_t y) { d().FillRectTranslucent(0, x, y, 77, 29, 200, 90, 30, 4); }},
        {"translucent span",
         [&](int32_t x, int32_t y) {
             d().SetDrawColor(10, 250, 120);
             d().DrawTranslucentLine(0, x, y, x + 70, y);
         }},
    };
    for (const Operation& op : operations) {
        for (const Clip& clip : clips) {
            for (const Place& place : places) {
                SCOPED_TRACE(std::string(op.name) + " at " + std::to_string(place.x) + ", " +
                             std::to_string(place.y) + ", clip width " +
                             std::to_string(clip.width));
                d().SetClipRect(clip.x, clip.y, clip.width, clip.height);
                const auto draw = [&] { op.draw(place.x, place.y); };
                const std::vector<uint16_t> plain = DrawWith(SimdPath::Plain, draw);
                for (SimdPath path : {SimdPath::Sse2, SimdPath::Avx2}) {
                    if (!tess::display::SimdPathAvailable(path)) continue;
                    ASSERT_EQ(DrawWith(path, draw), plain) << tess::display::SimdPathName(path);
                }
            }
        }
    }
    d().SetClipRect(0, 0, 0, 0);
}

}  // namespace
