// The picture cache: which picture leaves first when a load would pass the limit, and ageing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "graphics/layers/screen_layers.h"
#include "graphics/pictures/picture_tables.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Picture i of `setups` is a blank 10 x 10 picture (200 bytes) of that priority.
struct PictureSetup {
    int32_t priority;
    uint32_t idle;
    uint8_t purgeable;
};

class PictureCache : public ::testing::Test {
protected:
    // A fresh display with these pictures loaded and given their idle counts.
    void Start(const std::vector<PictureSetup>& setups) {
        fixture_.reset();
        fixture_ =
            std::make_unique<graphicstest::GraphicsFixture>(tess::display::PixelFormat::Rgb565);
        CatalogueWriter writer;
        for (size_t i = 0; i < setups.size(); ++i) {
            PictureRecord r;
            r.width = 10;
            r.height = 10;
            r.releasePriority = setups[i].priority;
            r.purgeable = setups[i].purgeable;
            writer.SetPicture(static_cast<int32_t>(i) + 1, r);
        }
        writer.SetBlankPicture(static_cast<int32_t>(setups.size()) + 1, "newcomer", 10, 10);
        ASSERT_TRUE(fixture_->Start(writer)) << fixture_->Failure();
        Display& d = fixture_->display();
        for (size_t i = 0; i < setups.size(); ++i) {
            const int32_t p = static_cast<int32_t>(i) + 1;
            ASSERT_TRUE(d.EnsurePictureLoaded(p));
            d.GetPictureTables()->slots[static_cast<size_t>(p)].idleCount = setups[i].idle;
        }
    }
    bool Loaded(int32_t p) {
        return fixture_->display().GetPictureTables()->slots[static_cast<size_t>(p)].loaded != 0;
    }

    std::unique_ptr<graphicstest::GraphicsFixture> fixture_;
};

TEST_F(PictureCache, TheHighestScoreLeavesFirst) {
    struct Case {
        const char* name;
        std::vector<PictureSetup> setups;
        int32_t dropped;  // the one picture that leaves for the newcomer
    };
    const Case cases[] = {
        // Scores: priority bonus 5, 2, 0, -2, -5 plus the idle count.
        {"priority 0 idle 1 over priority 4 idle 10", {{4, 10, 1}, {0, 1, 1}}, 2},
        {"equal scores: the lower number", {{2, 5, 1}, {0, 0, 1}}, 1},
        {"a recently used priority 4 picture still leaves", {{4, 0, 1}}, 1},
        {"pictures that are not purgeable stay", {{0, 50, 0}, {4, 0, 1}}, 2},
        {"longest idle among equals", {{1, 2, 1}, {1, 9, 1}, {1, 4, 1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.setups);
        Display& d = fixture_->display();
        const int32_t newcomer = static_cast<int32_t>(c.setups.size()) + 1;
        d.SetCacheLimit(d.PictureBytesInUse() + 100);  // room for half a picture
        ASSERT_TRUE(d.EnsurePictureLoaded(newcomer));
        for (int32_t p = 1; p < newcomer; ++p) EXPECT_EQ(Loaded(p), p != c.dropped) << p;
        EXPECT_EQ(d.PictureBytesInUse(), static_cast<int32_t>(c.setups.size()) * 200);
    }
}

TEST_F(PictureCache, ALimitOfZeroEmptiesTheCacheAndLoadsAnyway) {
    Start({{0, 0, 1}, {4, 0, 1}, {2, 0, 0}});
    Display& d = fixture_->display();
    d.SetCacheLimit(0);
    ASSERT_TRUE(d.EnsurePictureLoaded(4));
    EXPECT_FALSE(Loaded(1));
    EXPECT_FALSE(Loaded(2));
    EXPECT_TRUE(Loaded(3));
    EXPECT_TRUE(Loaded(4));
    EXPECT_EQ(d.PictureBytesInUse(), 400);
}

TEST_F(PictureCache, AgeingCountsIdlePurgeablePicturesAndUseResetsThem) {
    Start({{2, 0, 1}, {2, 0, 0}});
    Display& d = fixture_->display();
    for (int i = 0; i < 3; ++i) d.AgePictureCache(0);
    auto& slots = d.GetPictureTables()->slots;
    EXPECT_EQ(slots[1].idleCount, 3u);
    EXPECT_EQ(slots[2].idleCount, 0u);
    EXPECT_EQ(slots[3].idleCount, 0u);  // not loaded
    d.SetDrawColor(255, 255, 255);
    ASSERT_TRUE(d.FillRect(1, 0, 0, 2, 2));
    EXPECT_EQ(slots[1].idleCount, 0u);
    // A locked picture is in use and stays, whatever its score.
    slots[1].idleCount = 100;
    ASSERT_NE(d.LockPicture(1, nullptr, nullptr), nullptr);
    d.SetCacheLimit(0);
    d.MakeRoomInPictureCache(1);
    EXPECT_TRUE(Loaded(1));
    d.UnlockPicture(1);
    d.MakeRoomInPictureCache(1);
    EXPECT_FALSE(Loaded(1));
    EXPECT_TRUE(d.UnloadPicture(1));  // unloading twice is harmless
    EXPECT_EQ(d.PictureBytesInUse(), 200);
}

TEST_F(PictureCache, CountsAndLimitsBeyondTwoGibibytesDoNotWrap) {
    Start({{0, 0, 1}, {0, 0, 1}});
    Display& d = fixture_->display();
    const int64_t gib = int64_t{1} << 30;
    d.SetCacheLimit(3 * gib);
    d.MakeRoomInPictureCache(3 * gib - 400);
    EXPECT_TRUE(Loaded(1));
    EXPECT_TRUE(Loaded(2));
    d.MakeRoomInPictureCache(3 * gib - 300);
    EXPECT_FALSE(Loaded(1)) << "one picture leaves to make room";
    EXPECT_TRUE(Loaded(2));
    EXPECT_EQ(d.PictureBytesInUse(), 200);
}

// A thread composes layers of purgeable pictures frame after frame, as the render thread does,
// loading them again whenever they were dropped, while the main thread loads other pictures
// through a cache that holds three. Eviction waits for the frame that may be drawing the picture
// (under a memory checker a picture freed during a frame shows as a use after free).
TEST(PictureCacheThreads, ComposingGoesOnWhileTheMainThreadsLoadsEvict) {
    constexpr int32_t Side = 64;
    constexpr int32_t LayerPictures = 8;
    constexpr int32_t Pictures = 24;
    const auto colourOf = [](int32_t p) { return static_cast<Rgb24>(0x102030 * p); };
    CatalogueWriter writer;
    for (int32_t p = 1; p <= Pictures; ++p) {
        PictureRecord r;
        r.archiveName = graphicstest::TestArchive;
        r.fileName = "P" + std::to_string(p) + ".BMP";
        r.purgeable = 1;
        writer.SetPictureFile(p, r, EncodeBmp24(RgbImage(Side, Side, colourOf(p))));
    }
    graphicstest::GraphicsFixture fixture(tess::display::PixelFormat::Rgb565);
    ASSERT_TRUE(fixture.Start(writer)) << fixture.Failure();
    Display& d = fixture.display();
    for (int32_t p = 1; p <= LayerPictures; ++p) {
        Display::LayerParams params{};
        params[0] = LayerKindPicture;
        params[1] = p;
        ASSERT_GE(d.CreateLayer((p - 1) * Side, 0, Side, Side, 0, 1, 1, params, 0, 0, 0, 0), 0);
    }
    d.SetCacheLimit(3 * Side * Side * 2);

    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread composer([&] {
        while (!stop.load()) {
            d.LockDisplay(1);
            d.PresentFrame(0, 1, 0, 0);
            d.LockDisplay(0);
            frames.fetch_add(1);
        }
    });
    for (int round = 0; round < 1500 || (frames.load() < 200 && round < 300000); ++round) {
        ASSERT_TRUE(d.EnsurePictureLoaded(LayerPictures + 1 + round % (Pictures - LayerPictures)));
        d.UnloadPicture(1 + round % LayerPictures);
        d.InvalidateScreen();
    }
    stop = true;
    composer.join();

    // The count matches what is loaded, and one more frame draws every layer's picture.
    int64_t charged = 0;
    for (const PictureSlot& slot : d.GetPictureTables()->slots) {
        if (slot.loaded) charged += slot.size;
    }
    EXPECT_EQ(d.PictureBytesInUse(), charged);
    d.InvalidateScreen();
    d.PresentFrame(0, 1, 1, 0);
    for (int32_t p = 1; p <= LayerPictures; ++p) {
        const Rgb24 c = colourOf(p);
        EXPECT_EQ(fixture.Pixel(0, (p - 1) * Side + 5, 5),
                  fixture.Colour(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                 static_cast<uint8_t>(c)))
            << "picture " << p;
    }
}

}  // namespace
