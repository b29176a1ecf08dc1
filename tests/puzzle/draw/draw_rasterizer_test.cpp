// Golden pixels of the software renderer: opaque and blended quads, the inclusive edges, the
// turning direction, texture coordinates at the edge, clipping and bilinear coverage; and the
// copy of the frame to screen surfaces of every depth.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/puzzle/draw/draw_support.h"

namespace {

constexpr uint16_t Red565 = 0xF800, Green565 = 0x07E0, Blue565 = 0x001F, White565 = 0xFFFF;

// A software texture from RGB565 colours and alphas, row by row.
struct TestTexture {
    int width, height;
    std::vector<uint32_t> texels;
    RasterTexture View() const { return {texels.data(), width, height}; }
};

TestTexture MakeTexture(int width, int height, std::vector<uint16_t> colours,
                        std::vector<uint8_t> alphas) {
    TestTexture t{width, height, {}};
    for (size_t i = 0; i < colours.size(); ++i)
        t.texels.push_back(uint32_t(alphas[i]) << 24 | colours[i]);
    return t;
}

// Corners of an axis-aligned quad from (x0, y0) to (x1, y1), texture from (u0, v0) to (u1, v1)
// in 16.16 texels, one colour (16.16, 255 full).
void RectCorners(RasterCorner (&c)[4], int x0, int y0, int x1, int y1, int32_t u0, int32_t v0,
                 int32_t u1, int32_t v1, int32_t r, int32_t g, int32_t b, int32_t a) {
    const int xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const int32_t us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) c[i] = {xs[i], ys[i], us[i], vs[i], r, g, b, a};
}

constexpr int32_t Full = 255 << 16;

int CountNonZero(const FrameBuffer& f) {
    int n = 0;
    for (uint16_t p : f.pixels) n += p != 0;
    return n;
}

}  // namespace

TEST(PuzzleDrawRaster, OpaqueQuadCoversItsCornersInclusiveAndIgnoresVertexColour) {
    FrameBuffer frame;
    frame.Allocate(64, 48);
    const TestTexture tex = MakeTexture(1, 1, {0x1234}, {255});
    RasterCorner c[4];
    RectCorners(c, 10, 20, 17, 27, 0x8000, 0x8000, 0x8000, 0x8000, 0, 0, 0, 0);
    RasterizeQuad(c, tex.View(), DrawOpaque, {0, 0, 64, 48}, frame);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 10 && x <= 17 && y >= 20 && y <= 27;
            ASSERT_EQ(frame.At(x, y), inside ? 0x1234 : 0) << x << "," << y;
        }
}

TEST(PuzzleDrawRaster, OpaqueModeSkipsTransparentTexelsAndBothBitsDrawOpaque) {
    FrameBuffer frame;
    frame.Allocate(32, 8);
    frame.Fill(Blue565);
    // Left texel transparent, right texel red.
    const TestTexture tex = MakeTexture(2, 1, {Green565, Red565}, {0, 255});
    RasterCorner c[4];
    RectCorners(c, 0, 0, 15, 3, 0x8000, 0x8000, 0x17FFF, 0x8000, Full, Full, Full, Full);
    RasterizeQuad(c, tex.View(), DrawOpaque | DrawBlended, {0, 0, 32, 8}, frame);
    // u runs from texel 0's centre to texel 1's; the step truncates, so texel 1 starts at pixel 9.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(frame.At(x, 1), x < 9 ? Blue565 : Red565) << x;
    EXPECT_EQ(frame.At(16, 1), Blue565);
}

TEST(PuzzleDrawRaster, CounterClockwiseQuadDrawsNothing) {
    FrameBuffer frame;
    frame.Allocate(64, 48);
    const TestTexture tex = MakeTexture(1, 1, {White565}, {255});
    RasterCorner c[4];
    RectCorners(c, 10, 10, 30, 30, 0x8000, 0x8000, 0x8000, 0x8000, Full, Full, Full, Full);
    const RasterCorner reversed[4] = {c[0], c[3], c[2], c[1]};
    RasterizeQuad(reversed, tex.View(), DrawOpaque, {0, 0, 64, 48}, frame);
    RasterizeQuad(reversed, tex.View(), DrawBlended, {0, 0, 64, 48}, frame);
    EXPECT_EQ(CountNonZero(frame), 0);
    RasterizeQuad(c, tex.View(), DrawOpaque, {0, 0, 64, 48}, frame);
    EXPECT_EQ(CountNonZero(frame), 21 * 21);
}

TEST(PuzzleDrawRaster, TextureCoordinateOneSamplesTheLastTexel) {
    UseSoftwareScreen();
    // Four columns: red, green, blue, white.
    ResizeTexture(200, 4, 1);
    TextureSlot& slot = *FindTexture(200);
    slot.texels = {0xFF000000u | Red565, 0xFF000000u | Green565, 0xFF000000u | Blue565,
                   0xFF000000u | White565};
    // Screen x 0 to 15 and y 0 to 5 land exactly on pixels.
    DrawQuad(ScreenQuad(0, 0, 15, 5, 0, 0, 1, 1, 1, 1, 1, 1), 200, DrawOpaque);
    const FrameBuffer& f = Drawing().back;
    const uint16_t expected[16] = {Red565,   Red565,   Red565,   Green565, Green565, Green565,
                                   Green565, Green565, Green565, Blue565,  Blue565,  Blue565,
                                   Blue565,  Blue565,  White565, White565};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(f.At(x, 2), expected[x]) << x;
    EXPECT_EQ(f.At(16, 2), 0);
    EXPECT_EQ(f.At(5, 6), 0);
}

TEST(PuzzleDrawRaster, BlendedHalfAlphaGivesHalfTheColour) {
    FrameBuffer frame;
    frame.Allocate(16, 16);
    const TestTexture tex = MakeTexture(1, 1, {White565}, {255});
    RasterCorner c[4];
    // Over black: colour (1, 0.5, 0.25) at alpha 0.5, as DrawQuad converts them.
    RectCorners(c, 2, 2, 5, 5, 0x8000, 0x8000, 0x8000, 0x8000, Full, 8355840, 4177920, 8355840);
    RasterizeQuad(c, tex.View(), DrawBlended, {0, 0, 16, 16}, frame);
    // Coverage 254 of the opaque texel times alpha 127 gives 126 of 256: red 15 of 31, green 15
    // of 63, blue 3 of 31.
    EXPECT_EQ(frame.At(3, 3), (15 << 11) | (15 << 5) | 3);
    // Black at half alpha over white: half grey.
    frame.Fill(White565);
    RectCorners(c, 2, 2, 5, 5, 0x8000, 0x8000, 0x8000, 0x8000, 0, 0, 0, 8355840);
    RasterizeQuad(c, tex.View(), DrawBlended, {0, 0, 16, 16}, frame);
    EXPECT_EQ(frame.At(3, 3), (15 << 11) | (31 << 5) | 15);
    EXPECT_EQ(frame.At(6, 3), White565);
}

TEST(PuzzleDrawRaster, BilinearCoverageRisesAcrossTwoTexels) {
    FrameBuffer frame;
    frame.Allocate(16, 4);
    // Alpha 0 then 255: coverage rises from the first texel's centre to the second's.
    const TestTexture tex = MakeTexture(2, 1, {White565, White565}, {0, 255});
    RasterCorner c[4];
    RectCorners(c, 0, 0, 15, 1, 0x8000, 0x8000, 0x17FFF, 0x8000, Full, Full, Full, Full);
    RasterizeQuad(c, tex.View(), DrawBlended, {0, 0, 16, 4}, frame);
    EXPECT_EQ(frame.At(0, 0), 0);        // coverage 0
    EXPECT_EQ(frame.At(8, 0), 0x7BEF);   // coverage 127: half white
    EXPECT_EQ(frame.At(15, 0), 0xEF7D);  // coverage 239
    for (int x = 1; x < 16; ++x) EXPECT_GE(frame.At(x, 0) >> 11, frame.At(x - 1, 0) >> 11) << x;
    EXPECT_EQ(frame.At(15, 1), frame.At(15, 0));  // a one-row texture repeats its row
    EXPECT_EQ(frame.At(15, 2), 0);
}

TEST(PuzzleDrawRaster, ClippingKeepsTheUnclippedPixelsInsideTheRectangle) {
    // A four-colour texture over a quad larger than the clip rectangle on every side, in both
    // modes: inside the rectangle each pixel is the one an unclipped draw gives, outside none.
    const TestTexture tex =
        MakeTexture(2, 2, {Red565, Green565, Blue565, White565}, {255, 128, 200, 255});
    for (int mode : {DrawOpaque, DrawBlended}) {
        SCOPED_TRACE(mode);
        RasterCorner c[4];
        RectCorners(c, -7, -5, 40, 37, 0x8000, 0x8000, 0x17FFF, 0x17FFF, Full, 0x400000, Full,
                    0xC00000);
        c[1].x = 44;  // not a rectangle: the right edge leans
        FrameBuffer whole, clipped;
        whole.Allocate(48, 40);
        clipped.Allocate(48, 40);
        RasterizeQuad(c, tex.View(), mode, {0, 0, 48, 40}, whole);
        const ClipRect clip{5, 3, 30, 25};
        RasterizeQuad(c, tex.View(), mode, clip, clipped);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
                const bool inside =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : 0) << x << "," << y;
            }
        EXPECT_GT(CountNonZero(clipped), 0);
    }
}

TEST(PuzzleDrawRaster, BeginViewClipsToItsRectangle) {
    UseSoftwareScreen();
    ResizeTexture(SlotWhite, 32, 32, 0xFF000000u | White565);
    BeginView(160, 120, 320, 240);
    const SoftwareView& v = Drawing().view;
    EXPECT_EQ(v.scale, 160);
    EXPECT_EQ(v.centreX, 320);
    EXPECT_EQ(v.centreY, 240);
    // A quad over the whole normalised screen fills exactly the view rectangle.
    DrawQuad(ScreenQuad(0, 0, 640, 480, 0, 0, 1, 1, 1, 1, 1, 1), SlotWhite, DrawOpaque);
    EXPECT_EQ(CountNonZero(Drawing().back), 320 * 240);
    EXPECT_EQ(Drawing().back.At(160, 120), White565);
    EXPECT_EQ(Drawing().back.At(159, 120), 0);
    EXPECT_EQ(Drawing().back.At(479, 359), White565);
    EXPECT_EQ(Drawing().back.At(480, 359), 0);
}

TEST(PuzzleDrawRaster, QuadsBeyondAnEdgeAreNotDrawnAndOddCornersAreSafe) {
    UseSoftwareScreen();
    ResizeTexture(SlotWhite, 32, 32, 0xFF000000u | White565);
    QuadRecorder recorder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Quad quad;
        bool drawn;
    };
    Quad nanQuad = ScreenQuad(10, 10, 20, 20, 0, 0, 1, 1, 1, 1, 1, 1);
    nanQuad.x[2] = nan;
    Quad huge = ScreenQuad(-1e9f, -1e9f, 1e9f, 1e9f, -5, -5, 5, 5, 9, -3, inf, nan);
    Quad twisted = ScreenQuad(100, 100, 200, 200, 0, 0, 1, 1, 1, 1, 1, 1);
    std::swap(twisted.x[1], twisted.x[3]);  // a bow tie
    twisted.y[2] = -1e7f;
    const Case cases[] = {
        {"right of the screen", ScreenQuad(700, 10, 800, 20, 0, 0, 1, 1, 1, 1, 1, 1), false},
        {"left of the screen", ScreenQuad(-300, 10, -1, 20, 0, 0, 1, 1, 1, 1, 1, 1), false},
        {"above the screen", ScreenQuad(10, -400, 20, -90, 0, 0, 1, 1, 1, 1, 1, 1), false},
        {"below the screen", ScreenQuad(10, 570, 20, 600, 0, 0, 1, 1, 1, 1, 1, 1), false},
        {"overlapping the left edge", ScreenQuad(-50, 10, 10, 20, 0, 0, 1, 1, 1, 1, 1, 1), true},
        {"a corner that is not a number", nanQuad, false},
        {"far beyond every edge", huge, true},
        {"a twisted quad", twisted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.clear();
        DrawQuad(c.quad, SlotWhite, DrawBlended);
        DrawQuad(c.quad, SlotWhite, DrawOpaque);
        EXPECT_EQ(recorder.quads().size(), c.drawn ? 2u : 0u);
    }
    // An empty slot or a slot number out of range draws nothing.
    recorder.clear();
    DrawQuad(ScreenQuad(10, 10, 20, 20, 0, 0, 1, 1, 1, 1, 1, 1), 300, DrawOpaque);
    DrawQuad(ScreenQuad(10, 10, 20, 20, 0, 0, 1, 1, 1, 1, 1, 1), 512, DrawOpaque);
    DrawQuad(ScreenQuad(10, 10, 20, 20, 0, 0, 1, 1, 1, 1, 1, 1), -1, DrawOpaque);
    EXPECT_TRUE(recorder.quads().empty());
}

TEST(PuzzleDrawRaster, ColoursAboveFullDoNotSpillIntoTheNextChannel) {
    UseSoftwareScreen();
    ResizeTexture(SlotWhite, 32, 32, 0xFF000000u | White565);
    // Blue slightly above full, as the game's "Bonus" label asks for.
    DrawQuad(ScreenQuad(0, 0, 15, 5, 0, 0, 1, 1, 0, 0, 1.05f, 1), SlotWhite, DrawBlended);
    EXPECT_EQ(Drawing().back.At(5, 2), 31);
}

TEST(PuzzleDrawRaster, FrameCopiesToSurfacesOfEveryDepth) {
    FrameBuffer frame;
    frame.Allocate(3, 2);
    frame.pixels = {Red565, Green565, Blue565, White565, 0x0000, 0x8410};
    struct Case {
        int bits;
        Uint32 r, g, b;
        Uint32 red, green, blue, white;
    };
    const Case cases[] = {
        {16, 0xF800, 0x07E0, 0x001F, 0xF800, 0x07E0, 0x001F, 0xFFFF},
        {15, 0x7C00, 0x03E0, 0x001F, 0x7C00, 0x03E0, 0x001F, 0x7FFF},
        {24, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
        {32, 0x0000FF, 0x00FF00, 0xFF0000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF},
    };
    UseSoftwareScreen(3, 2);
    Drawing().back = frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // A surface larger than the frame keeps its extra pixels; one smaller is not overrun.
        for (int size : {2, 5}) {
            SDL_Surface* s =
                SDL_CreateRGBSurface(SDL_SWSURFACE, size, size, c.bits, c.r, c.g, c.b, 0);
            ASSERT_NE(s, nullptr) << SDL_GetError();
            SDL_FillRect(s, nullptr, 0x1);
            PresentFrameTo(s);
            auto pixel = [s](int x, int y) {
                const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch +
                                   x * s->format->BytesPerPixel;
                Uint32 v = 0;
                for (int k = 0; k < s->format->BytesPerPixel; ++k) v |= Uint32(p[k]) << (8 * k);
                return v;
            };
            EXPECT_EQ(pixel(0, 0), c.red);
            EXPECT_EQ(pixel(1, 0), c.green);
            EXPECT_EQ(pixel(1, 1), 0u);
            if (size == 5) {
                EXPECT_EQ(pixel(2, 0), c.blue);
                EXPECT_EQ(pixel(0, 1), c.white);
                EXPECT_EQ(pixel(3, 0), 1u);
                EXPECT_EQ(pixel(0, 2), 1u);
            }
            SDL_FreeSurface(s);
        }
    }
}
