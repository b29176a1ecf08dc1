/*
 * Draws synthetic bitmaps with the terrain code and compares single pixels of the surface with
 * colours worked out here. Pattern gives the palette index at a source position and Expected turns
 * that index into the 16-bit pixel of a given palette, so most checks combine the two. The
 * TerrainDraw tests run once for each pixel layout; those for the bitmap reader, the memory budget
 * and the animation run once. The fakes and the animation manager are global, so the fixture
 * resets the former before each test and deletes the latter after it.
 */
#include "map/terrain/terrain_draw.h"

#include <gtest/gtest.h>

#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/pixel_ops.h"
#include "map/map_state.h"
#include "map/terrain/tile_bitmaps.h"
#include "tests/map/map_fakes.h"
#include "tests/map/terrain/terrain_test_support.h"

using terraintest::MakeBitmap;
using terraintest::TestView;

namespace {

// Results run from 0 to 249, so 255, the index the overlay leaves out, does not occur. Neighbours
// differ by 7 across and 13 down, modulo 250, so a picture shifted by one pixel is noticed.
uint8_t Pattern(int x, int y) {
    return static_cast<uint8_t>((x * 7 + y * 13) % 250);
}

// Starts from the colours MakeBitmap writes, (i, 255 - i, i / 2), so both must change together:
// index 40 is (40, 215, 20). A palette without a case here counts as unshaded.
uint16_t Expected(int index, int palette, bool is555) {
    uint16_t c = PackDisplayColour(static_cast<uint8_t>(index), static_cast<uint8_t>(255 - index),
                                   static_cast<uint8_t>(index / 2), is555);
    switch (palette) {
        case 6:
            GreyPixel(c, is555);
            break;
        case 7:
            // Each step works on the result of the one before, so their order is part of the
            // expected value.
            DarkenPixel(c, 5, is555);
            TintPixel(c, PixelTint::Blue, 3, is555);
            GreyPixel(c, is555);
            break;
        case 4:
            DarkenPixel(c, 7, is555);
            TintPixel(c, PixelTint::Red, 3, is555);
            break;
        default:
            break;
    }
    return c;
}

class TerrainDraw : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { fakes::Reset(); }
    // Keeps the shade bank chosen in one test out of the next. It also runs after tests that made
    // no manager.
    void TearDown() override { DeleteAnimationManager(); }
};

TEST_P(TerrainDraw, CutRectangleDrawsTheMatchingSourceThroughTheBankPalette) {
    const bool is555 = GetParam();
    TestView t(1, is555);
    ASSERT_TRUE(t.Load(0, MakeBitmap(320, 240, Pattern))) << GetMapViewError();
    // Every base square shows slot 0 part 0; the rectangle cuts the second square in the middle.
    t.Fill(0x1234);
    // Right and bottom are exclusive: (399, 149) is drawn, while column 400 and row 150 keep the
    // fill. Squares are 320 pixels wide, so the rectangle crosses a seam, and x = 320 must show
    // source column 0 again.
    const DirtyRect rect{300, 100, 400, 150};
    DrawTerrainRect(&t.view(), &rect);
    for (auto [x, y] : {std::pair{300, 100}, {319, 149}, {320, 100}, {399, 149}}) {
        EXPECT_EQ(t.Pixel(x, y), Expected(Pattern(x % 320, y), 0, is555)) << x << "," << y;
    }
    // One point just beyond each of the four edges, or on the exclusive ones.
    for (auto [x, y] : {std::pair{299, 100}, {400, 120}, {350, 99}, {350, 150}}) {
        EXPECT_EQ(t.Pixel(x, y), 0x1234) << "outside the rectangle " << x << "," << y;
    }
}

TEST_P(TerrainDraw, LightBankAndFogPickThePalette) {
    const bool is555 = GetParam();
    AnimationManager* manager = CreateAnimationManager(8, 1 << 20);
    // Without fog bank 4 uses its own palette, 4. With fog the bank decides which grey is used: 7
    // for bank 3 and 6 for bank 4.
    struct Case {
        uint16_t bank;
        int fog;
        int palette;
    } cases[] = {{0, 0, 0}, {4, 0, 4}, {3, 1, 7}, {4, 1, 6}};
    for (const Case& c : cases) {
        TestView t(1, is555);
        ASSERT_TRUE(t.Load(0, MakeBitmap(320, 240, Pattern)));
        // Set after the bitmap was loaded, so the palette has to be picked at drawing time.
        manager->CurrentShadeBank = c.bank;
        ASSERT_TRUE(DrawTile(&t.view(), 0, 10, 20, 8, 4, 0, 0, 0, c.fog));
        // Source (10, 20) lands on (0, 0), so view pixel (3, 2) shows source (13, 22), which has
        // index 127.
        EXPECT_EQ(t.Pixel(3, 2), Expected(Pattern(13, 22), c.palette, is555))
            << "bank " << c.bank << " fog " << c.fog;
    }
}

TEST_P(TerrainDraw, OverlayLeavesTransparentPixelsAndFastCopiesEqualThePerPixelRule) {
    const bool is555 = GetParam();
    TestView t(2, is555);
    ASSERT_TRUE(t.Load(0, MakeBitmap(320, 240, Pattern)));
    // Columns 0, 3, 6 and so on hold index 40, the rest 255, which is see-through on the overlay
    // layer.
    ASSERT_TRUE(t.Load(1, MakeBitmap(320, 240, [](int x, int) { return x % 3 ? 255 : 40; })));
    // Every width and start, so that groups of 8, 4, 2 and single pixels all run.
    for (int width = 1; width <= 19; ++width) {
        // Width 19, for example, needs 8 + 8 + 2 + 1 pixels; the three starts shift the source
        // against those groups.
        for (int start = 0; start < 3; ++start) {
            t.Fill(0xAAAA);
            ASSERT_TRUE(DrawTile(&t.view(), 0, start, 5, width, 2, 1, 1, 0, 0));
            for (int i = 0; i < width; ++i) {
                ASSERT_EQ(t.Pixel(1 + i, 1), Expected(Pattern(start + i, 5), 0, is555));
            }
            // The pixel after the last one must keep the fill; a copy group rounded up would
            // overwrite it.
            EXPECT_EQ(t.Pixel(1 + width, 1), 0xAAAA);
        }
    }
    t.Fill(0xAAAA);
    ASSERT_TRUE(DrawTile(&t.view(), 1, 0, 0, 6, 1, 0, 0, 1, 0));
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(t.Pixel(x, 0), x % 3 ? 0xAAAA : Expected(40, 0, is555)) << x;
    }
}

TEST_P(TerrainDraw, MixedFogGreysCellByCellAndOutlinesMarkTheTileEdges) {
    const bool is555 = GetParam();
    TestView t(1, is555);
    ASSERT_TRUE(t.Load(0, MakeBitmap(320, 240, Pattern)));
    // Map column 1 lies in a hidden fog block: its 32 pixels take the grey palette (bank 0).
    fakes::hiddenFogColumn = 1;
    // Source and view both start at x = 20, so the 60 pixels cover 20 to 79. With the origin at 0,
    // map column 1 is pixels 32 to 63, and the checks sit on both sides of each border.
    ASSERT_TRUE(DrawTile(&t.view(), 0, 20, 0, 60, 2, 20, 0, 0, 2));
    EXPECT_EQ(t.Pixel(31, 1), Expected(Pattern(31, 1), 0, is555));
    EXPECT_EQ(t.Pixel(32, 1), Expected(Pattern(32, 1), 6, is555));
    EXPECT_EQ(t.Pixel(63, 1), Expected(Pattern(63, 1), 6, is555));
    EXPECT_EQ(t.Pixel(64, 1), Expected(Pattern(64, 1), 0, is555));

    t.Fill(0xAAAA);
    SetTerrainDisplayMode(&t.view(), 1);
    EXPECT_EQ(t.view().fullRedraw, 1);
    // Source (0, 0) lands on (5, 5), so row 5 and column 5 are the tile's own edges and turn
    // black.
    ASSERT_TRUE(DrawTile(&t.view(), 0, 0, 0, 40, 30, 5, 5, 0, 0));
    EXPECT_EQ(t.Pixel(20, 5), 0) << "the tile's top row";
    EXPECT_EQ(t.Pixel(5, 20), 0) << "the tile's left column";
    EXPECT_EQ(t.Pixel(20, 20), Expected(Pattern(15, 15), 0, is555));
    t.Fill(0xAAAA);
    // The source now starts at (1, 1), so the tile's edge is not part of the piece. Pixel (20, 5)
    // shows source (16, 1), index 125, whose colour is not black.
    ASSERT_TRUE(DrawTile(&t.view(), 0, 1, 1, 40, 30, 5, 5, 0, 0));
    EXPECT_NE(t.Pixel(20, 5), 0) << "a piece inside the tile has no outline";
}

INSTANTIATE_TEST_SUITE_P(Layouts, TerrainDraw, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Rgb555" : "Rgb565"; });

TEST(TileBitmaps, DamagedFilesAreRefusedNamingTheField) {
    TileDefinition tile;
    auto good = MakeBitmap(320, 240, Pattern);
    // Works on a fresh copy each time, so every case has just one fault.
    auto patch = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        auto copy = good;
        size_t i = at;
        for (uint8_t b : bytes) copy[i++] = b;
        return copy;
    };
    auto truncated = good;
    truncated.resize(good.size() - 1);
    // The offsets are those of the BMP headers: 2 file size, 18 width, 22 height, 28 bit count.
    // Height 0x80000000 is the lowest 32-bit number and has no positive counterpart, which matters
    // because a negative height means top-down rows. The last file ends inside the headers, so
    // only its name is looked for.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* field;
    } cases[] = {
        {patch(0, {'B', 'X'}), "signature"},
        {patch(28, {24, 0}), "bit count"},
        {patch(18, {0, 0, 0, 0}), "width"},
        {patch(18, {0xFF, 0xFF, 0xFF, 0x7F}), "width"},
        {patch(22, {0, 0, 0, 0x80}), "height"},
        {MakeBitmap(320, 100, Pattern), "smaller than the tile"},
        {patch(2, {0xFF, 0xFF, 0xFF, 0x0F}), "file size"},
        {truncated, "file size"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 30), "T.BMP"},
    };
    for (const Case& c : cases) {
        TileBitmap bitmap;
        std::array<uint8_t, TileBitmapColoursSize> colours{};
        std::string error;
        EXPECT_FALSE(ReadTileBitmapFile(c.bytes.data(), c.bytes.size(), "T.BMP", tile, bitmap,
                                        colours, error));
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find("T.BMP"), std::string::npos) << error;
    }
    // An animated two-by-two tile needs its frames stacked below each other.
    tile.footprint = 1;
    tile.animated = 1;
    tile.frameCount = 3;
    TileBitmap bitmap;
    std::array<uint8_t, TileBitmapColoursSize> colours{};
    std::string error;
    // One frame of this tile is 640 by 480, so three need 1440 rows; the 960 of the second file
    // are one frame short.
    auto tall = MakeBitmap(640, 480 * 3, Pattern);
    EXPECT_TRUE(ReadTileBitmapFile(tall.data(), tall.size(), "T.BMP", tile, bitmap, colours, error))
        << error;
    auto shortOne = MakeBitmap(640, 480 * 2, Pattern);
    EXPECT_FALSE(ReadTileBitmapFile(shortOne.data(), shortOne.size(), "T.BMP", tile, bitmap,
                                    colours, error));
}

TEST(TileBitmaps, TopDownAndBottomUpRowsReadAlike) {
    TileDefinition tile;
    TileBitmap a, b;
    std::array<uint8_t, TileBitmapColoursSize> colours{};
    std::string error;
    auto up = MakeBitmap(320, 240, Pattern, false);
    auto down = MakeBitmap(320, 240, Pattern, true);
    ASSERT_TRUE(ReadTileBitmapFile(up.data(), up.size(), "U", tile, a, colours, error)) << error;
    ASSERT_TRUE(ReadTileBitmapFile(down.data(), down.size(), "D", tile, b, colours, error))
        << error;
    EXPECT_EQ(a.pixels, b.pixels);
    // Equal pixels alone would also pass if both were upside down. This fixes the top row as the
    // first: (9, 5) has index 128.
    EXPECT_EQ(a.pixels[5 * 320 + 9], Pattern(9, 5));
}

TEST(TileBitmaps, BudgetEvictsTheOldestThenFailsWhenNothingIsLeft) {
    fakes::Reset();
    TestView t(3);
    MapView& v = t.view();
    // Room for exactly two bitmaps at one byte per pixel, 153600 bytes.
    v.bitmapBudget = 2 * 320 * 240;
    ASSERT_TRUE(t.Load(0, MakeBitmap(320, 240, Pattern)));
    ASSERT_TRUE(t.Load(1, MakeBitmap(320, 240, Pattern)));
    // A higher age means unused for longer, so slot 1 is the one to go.
    v.tiles[1].bitmapAge = 3;
    ASSERT_TRUE(t.Load(2, MakeBitmap(320, 240, Pattern)));
    EXPECT_EQ(GetTileBitmap(&v, 1), nullptr) << "the oldest tile makes room";
    EXPECT_NE(GetTileBitmap(&v, 0), nullptr);
    EXPECT_EQ(v.bitmapBytesInUse, 2 * 320 * 240);

    // A budget below one tile: loading evicts every other tile and still fails.
    v.bitmapBudget = 1000;
    EXPECT_FALSE(t.Load(1, MakeBitmap(320, 240, Pattern)));
    EXPECT_EQ(GetTileBitmap(&v, 0), nullptr);
    EXPECT_EQ(GetTileBitmap(&v, 2), nullptr);
    // The failed load must not leave its own bytes counted.
    EXPECT_EQ(v.bitmapBytesInUse, 0);
    EXPECT_NE(GetMapViewError().find("budget"), std::string::npos) << GetMapViewError();
}

TEST(TerrainAnimation, TwoByTwoTileLeftOfTheViewStillAnimatesItsVisibleParts) {
    fakes::Reset();
    TestView t(1);
    MapView& v = t.view();
    v.tiles[0].footprint = 1;
    v.tiles[0].animated = 1;
    v.tiles[0].frameCount = 3;
    v.tiles[0].frameDurations = {100, 100, 100};
    ASSERT_TRUE(t.Load(0, MakeBitmap(640, 480 * 3, Pattern)));
    // The tile's upper left square (0, 0) lies left of the view, which starts at cell 12.
    for (auto [c, r, part] : {std::tuple{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}}) {
        // The grid is stored column by column.
        GridEntry& e = v.grid[0][c * GridSquares + r];
        // Filled by position, so it depends on the order of the fields in GridEntry.
        e = GridEntry{0, static_cast<uint8_t>(part), 1, 0, 3, 0, 1, 0};
    }
    v.originX = 12;
    AnimateTerrainTiles(&v, 5000);
    // This square is out of view, yet it must advance with the visible ones or the parts of the
    // tile would show different frames.
    EXPECT_EQ(v.grid[0][0].frame, 1);
    EXPECT_EQ(v.grid[0][1 * GridSquares + 0].frame, 1) << "the square inside the view follows";
    EXPECT_EQ(v.grid[0][1 * GridSquares + 1].frame, 1);
    // The time of the call plus the frame's duration, 5000 + 100.
    EXPECT_EQ(v.grid[0][0].nextFrameTime, 5100u);
    ASSERT_EQ(v.redrawPending, 1);
    // Drawn with the new frame: view x 0 is map cell 12, column 64 of the right-hand square.
    v.dirtyCount = 0;
    DrawTerrainRect(&v, nullptr);
    // Cell 12 is map pixel 384, which is 320 + 64. Frame 1 begins 480 rows down in the bitmap.
    EXPECT_EQ(t.Pixel(0, 0), Expected(Pattern(320 + 64, 480), 0, false));
    AnimateTerrainTiles(&v, 5050);
    EXPECT_EQ(v.grid[0][0].frame, 1) << "not before its frame time";
}

TEST(TerrainAnimation, CommonCycleFollowsThePhase) {
    // Phases 0 to 10 climb to frame 3, dip to 1, climb again and fall to 0. Phases 11 and 12
    // repeat the first two, so frame 0 comes twice in a row at the wrap.
    const int expected[13] = {0, 1, 2, 3, 2, 1, 2, 3, 2, 1, 0, 0, 1};
    for (int phase = 0; phase < 13; ++phase) EXPECT_EQ(CommonCycleFrame(phase), expected[phase]);
}

}  // namespace
