// Fog queries, block pieces with their widened edges, the fog pictures and their drawing, and the
// saved layers.
#include <gtest/gtest.h>

#include <algorithm>

#include "map/fog/fog_of_war.h"
#include "map/map_operations.h"
#include "map/map_state.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "records/loading_progress.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/campaign_flow.h"
#include "tests/map/fog/fog_test_support.h"
#include "tests/map/terrain/terrain_test_support.h"

namespace {

using fogtest::MakeFog;

constexpr int RingDx[8] = {0, 1, 2, 2, 2, 1, 0, 0};
constexpr int RingDy[8] = {0, 0, 0, 1, 2, 2, 2, 1};

TEST(FogQueries, SwitchesAndTheViewEdge) {
    MakeFog(0, 0, false);
    for (auto [x, y] : {std::pair{0, 0}, {63, 63}, {-5, 3}, {400, 2}}) {
        EXPECT_TRUE(IsCellVisible(x, y) && IsCellExplored(x, y) && IsCellUncovered(x, y));
    }
    // Fog on: the view is cells 0..20 both ends included; beyond, the vision layer answers.
    FogOfWar& fog = MakeFog(1, 0, false);
    fog.Display(20, 5).seen = 1;
    fog.Display(21, 5).seen = 1;
    EXPECT_TRUE(IsCellVisible(20, 5));
    EXPECT_FALSE(IsCellVisible(21, 5));
    fog.Vision(21, 5).seen = 1;
    EXPECT_TRUE(IsCellVisible(21, 5));
    EXPECT_FALSE(IsCellVisible(-1, 5));
    EXPECT_FALSE(IsCellVisible(5, 400));
}

// Sets the vision layer's ring of block (1, 1) from a mask of ring positions (bit k = seen) and
// answers the block's pieces.
std::vector<uint16_t> RingPieces(FogOfWar& fog, int seenMask) {
    for (FogCell& c : fog.vision) c.seen = 0;
    for (int k = 0; k < 8; ++k) fog.Vision(3 + RingDx[k], 3 + RingDy[k]).seen = seenMask >> k & 1;
    UpdateFogBlock(1, 1);
    uint16_t out[4] = {};
    const int n = ComputeFogBlockPattern(3, 3, out);
    return std::vector<uint16_t>(out, out + n);
}

TEST(FogBlocks, PiecesOfRingPatterns) {
    FogOfWar& fog = MakeFog(1, 0, false);
    const struct {
        int seenMask;
        std::vector<uint16_t> pieces;
    } cases[] = {
        {0xFF, {57}},
        {0x00, {56}},
        {0xFE, {0}},               // only the top left unseen: LookupFogPiece(0, 1)
        {0x3E, {37}},              // 6, 7 and 0 unseen: the run wraps through 0
        {0x55, {45, 35, 47, 33}},  // alternating: four pieces
        {0xAA, {0, 4, 6, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RingPieces(fog, c.seenMask), c.pieces) << "mask " << c.seenMask;
    }
    // Every entry of the piece table appears once.
    std::vector<int> all;
    for (int s = 0; s < 8; ++s) {
        for (int e = 0; e < 8; ++e) {
            if (s != e) all.push_back(LookupFogPiece(s, e));
        }
    }
    std::sort(all.begin(), all.end());
    for (int i = 0; i < 56; ++i) EXPECT_EQ(all[i], i);
    EXPECT_EQ(LookupFogPiece(3, 3), -1);
    EXPECT_EQ(LookupFogPiece(8, 0), -1);
}

TEST(FogBlocks, EdgesWidenByOneCell) {
    FogOfWar& fog = MakeFog(1, 0, false);
    // A seen cell just left of block (1, 1) makes its left ring cell seen in the display only.
    fog.Vision(2, 4).seen = 1;
    UpdateFogBlock(1, 1);
    EXPECT_EQ(fog.Display(3, 4).seen, 1);
    EXPECT_EQ(fog.Vision(3, 4).seen, 0);
    EXPECT_EQ(fog.Display(3, 3).seen, 0);  // (2, 3) and (3, 2) are unseen
    // On the map's left and top edge the ring cells keep their own value.
    fog.Vision(0, 0).seen = 1;
    fog.Vision(0, 1).seen = 0;
    UpdateFogBlock(0, 0);
    EXPECT_EQ(fog.Display(0, 0).seen, 1);
    EXPECT_EQ(fog.Display(0, 1).seen, 0);
}

TEST(FogBlocks, RegionUpdatesListOnlyChangedBlocks) {
    FogOfWar& fog = MakeFog(1, 0, false);
    MapView& v = *GetMapView();
    EXPECT_EQ(GetFogBlockFirstPiece(4, 4), FogPieceHidden);
    v.dirtyCount = 0;
    fog.fogBlocks.dirty[fog.fogBlocks.Index(1, 1)] = 1;
    UpdateFogRegion(0, 0, 64, 64, true);
    EXPECT_EQ(v.dirtyCount, 0);  // recomputed, nothing changed
    for (int x = 3; x < 6; ++x) {
        for (int y = 3; y < 6; ++y) fog.Vision(x, y).seen = 1;
    }
    MarkFogBlocksDirty(3, 3, 3, 3);
    UpdateFogRegion(0, 0, 64, 64, true);
    EXPECT_GE(v.dirtyCount, 1);
    EXPECT_EQ(GetFogBlockFirstPiece(4, 4), FogPieceClear);
    EXPECT_EQ(fog.fogBlocks.dirty[fog.fogBlocks.Index(1, 1)], 0);
    // The terrain's classification of pixel rectangles.
    EXPECT_EQ(ClassifyFogRect(3 * 32, 3 * 24, 60, 40), 0);
    EXPECT_EQ(ClassifyFogRect(20 * 32, 20 * 24, 60, 40), 1);
    EXPECT_EQ(ClassifyFogRect(32, 3 * 24, 70, 10), 2);
}

// --- Pictures and drawing ----------------------------------------------------------------------

std::vector<uint8_t> FogBitmap(uint8_t (*pixel)(int, int)) {
    return terraintest::MakeBitmap(96, 72, [pixel](int x, int y) { return pixel(x, y); });
}

TEST(FogPictures, ReaderAcceptsOnlyWholeEightBitBlocks) {
    const auto good = FogBitmap([](int x, int y) { return uint8_t((x + y) % 8); });
    FogPicture pic;
    std::string error;
    ASSERT_TRUE(ReadFogBitmap(good.data(), good.size(), "fog1.BMP", false, pic, error)) << error;
    EXPECT_EQ(pic.pixels[0], 0);  // top row first
    EXPECT_EQ(pic.pixels[95 + 71 * 96], (95 + 71) % 8);
    EXPECT_EQ(pic.palette[255], 0xF800 | (0 & 0xFC) << 3 | 127 >> 3);
    ReadFogBitmap(good.data(), good.size(), "fog1.BMP", true, pic, error);
    EXPECT_EQ(pic.palette[255] & 0x8000, 0x8000);

    auto patched = [&](size_t offset, uint8_t value) {
        auto b = good;
        b[offset] = value;
        return b;
    };
    auto cut = good;
    cut.resize(cut.size() - 10);
    const std::vector<std::vector<uint8_t>> bad = {
        patched(0, 'X'),   // signature
        patched(28, 24),   // 24 bits per pixel
        patched(18, 95),   // width
        patched(22, 200),  // height
        cut,               // missing pixels
        terraintest::MakeBitmap(
            96, 72, [](int, int) { return uint8_t(0); }, true)};  // top-down
    for (size_t i = 0; i < bad.size(); ++i) {
        error.clear();
        EXPECT_FALSE(ReadFogBitmap(bad[i].data(), bad[i].size(), "fog1.BMP", false, pic, error))
            << i;
        EXPECT_NE(error.find("fog1.BMP"), std::string::npos) << error;
    }
}

class FogDrawing : public ::testing::Test {
protected:
    void Make(bool is555) {
        fog_ = &MakeFog(1, 1, false);
        GetMapState().fogShading.reset();
        BuildFogShadingTable(*fog_, is555);
        GetMapView()->pixelFormat555 = is555 ? 1 : 0;
        GetMapView()->surfacePixels = surface_.data();
        GetMapView()->surfacePitch = 640 * 2;
        // Picture 0: densities rising left to right, top rows 0 and 1 distinct.
        for (int i = 0; i < FogPictureCount; ++i) {
            auto& slot = fog_->pictures[i];
            slot.picture = std::make_unique<FogPicture>();
            slot.picture->width = 96;
            slot.picture->height = 72;
            slot.picture->pixels.resize(96 * 72);
            for (int y = 0; y < 72; ++y) {
                for (int x = 0; x < 96; ++x) {
                    slot.picture->pixels[y * 96 + x] = uint8_t((x / 12 + y / 36) % 8);
                }
            }
            slot.picture->pixels[0] = 200;  // a colour of the picture's own
            slot.picture->palette[200] = 0x1234;
            slot.loaded = 1;
        }
    }
    void TearDown() override {
        if (GetMapView() != nullptr) GetMapView()->surfacePixels = nullptr;
    }
    uint16_t At(int x, int y) const { return surface_[y * 640 + x]; }
    FogOfWar* fog_ = nullptr;
    std::vector<uint16_t> surface_ = std::vector<uint16_t>(640 * 480, 0xFFFF);
};

TEST_F(FogDrawing, MirroredPiecesAndInversion) {
    Make(false);
    const uint16_t colour = 0xF81F;  // magenta: grey differs from it at every level but 3
    std::fill(surface_.begin(), surface_.end(), colour);
    ASSERT_TRUE(DrawFogBlocks(0, 0, 0, 96, 72, 0, 0));
    ASSERT_TRUE(DrawFogBlocks(6, 0, 0, 96, 72, 96, 0));  // same picture mirrored both ways
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 96; ++x) {
            ASSERT_EQ(At(x, y), At(96 + 95 - x, 71 - y)) << x << "," << y;
        }
    }
    EXPECT_EQ(At(0, 0), 0x1234);
    EXPECT_EQ(At(1, 0), FogShade(colour, 0));  // density 0 greys fully
    EXPECT_EQ(At(90, 0), colour);              // density 7 leaves it
    // Piece 1 is piece 0 inverted: it greys where the plain one leaves the terrain untouched.
    std::fill(surface_.begin(), surface_.end(), colour);
    ASSERT_TRUE(DrawFogBlocks(1, 0, 0, 96, 72, 0, 100));
    EXPECT_EQ(At(90, 100), FogShade(colour, 0));
    EXPECT_EQ(At(1, 100), colour);
}

TEST_F(FogDrawing, FiveFiveFiveShadingKeepsTheTopBitAndTheShroudClearsIt) {
    Make(true);
    const uint16_t colour = 0x8000 | 20 << 10 | 10 << 5 | 5;
    for (int level = 0; level < 3; ++level) EXPECT_NE(FogShade(colour, level) & 0x8000, 0);
    EXPECT_EQ(FogShade(colour, 3), colour);
    std::fill(surface_.begin(), surface_.end(), colour);
    ASSERT_TRUE(DrawShroudBlocks(0, 0, 0, 96, 72, 0, 0));
    EXPECT_EQ(At(1, 0), 0);                 // density 0: black
    EXPECT_EQ(At(90, 0), colour & 0x7FFF);  // density 7: untouched but for the top bit
    EXPECT_EQ(At(30, 0) & 0x8000, 0);
    // A never explored block is filled black without a picture.
    std::fill(surface_.begin(), surface_.end(), colour);
    ASSERT_TRUE(DrawShroudBlocks(FogPieceHidden, 0, 0, 10, 10, 5, 5));
    EXPECT_EQ(At(5, 5), 0);
    EXPECT_EQ(At(15, 5), colour);
}

// --- Saved layers ------------------------------------------------------------------------------

TEST(FogLayers, RoundTripAndAShortChunkKeepsTheOldLayers) {
    FogOfWar& fog = MakeFog(1, 1, false);
    fog.Vision(10, 10) = {1, 1, 0, 1};
    fog.Vision(320, 320) = {1, 0, 1, 0};  // cells outside the map are stored too
    fog.Display(7, 8) = {0, 1, 0, 0};
    MemorySavedGameStream out;
    ASSERT_TRUE(SaveFogLayers(out));
    const std::vector<uint8_t> saved = out.Written();
    ASSERT_EQ(saved.size(), 824336u);
    EXPECT_EQ(tess::bytes::LoadU32(saved.data()), tess::bytes::FourCC("SFWC"));
    EXPECT_EQ(tess::bytes::LoadU32(saved.data() + 4), 824336u);
    EXPECT_EQ(saved[8 + (10 * 321 + 10) * 4 + 3], 1);

    FogOfWar& fresh = MakeFog(1, 1, false);
    MemorySavedGameStream in(saved.data() + 8, saved.size() - 8);
    ASSERT_TRUE(LoadFogLayers(in));
    EXPECT_EQ(fresh.Vision(10, 10).mark, 1);
    EXPECT_EQ(fresh.Vision(320, 320).recheck, 1);
    // The blocks were recomputed from the loaded cells.
    EXPECT_EQ(fresh.Display(10, 10).seen, 1);
    EXPECT_EQ(fresh.Display(10, 10).explored, 1);

    MemorySavedGameStream shortIn(saved.data() + 8, saved.size() - 100);
    fresh.Vision(10, 10).mark = 0;
    EXPECT_FALSE(LoadFogLayers(shortIn));
    EXPECT_EQ(fresh.Vision(10, 10).mark, 0);
}

}  // namespace
