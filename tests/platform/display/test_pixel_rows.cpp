// The vector forms of the surfaces' keyed row copy give the plain loop's pixels: rows of every
// width around the vector sizes, starting at every pixel of a 64-byte line, overlapping rows, and
// whole keyed blits clipped at every edge of both surfaces, in both layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/display/display_device.h"
#include "platform/display/pixel_rows.h"

using namespace tess::display;

namespace {

constexpr int32_t Widths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100};

std::vector<SimdPath> VectorPaths() {
    std::vector<SimdPath> paths;
    for (SimdPath p : {SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
        if (SimdPathAvailable(p)) paths.push_back(p);
    }
    return paths;
}

// Pixels where about a third are the key.
std::vector<uint16_t> Pixels(size_t count, uint16_t key, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint16_t> p(count);
    for (uint16_t& v : p) v = random() % 3 == 0 ? key : static_cast<uint16_t>(random());
    return p;
}

// Pixels in runs of the key and of colours, 16 and 40 long: whole vectors of either kind and
// vectors across a run's edge.
std::vector<uint16_t> KeyRuns(size_t count, uint16_t key) {
    std::vector<uint16_t> p(count);
    for (size_t i = 0; i < count; ++i) p[i] = i % 56 < 16 ? key : static_cast<uint16_t>(i * 37);
    return p;
}

class SelectPath {
public:
    explicit SelectPath(SimdPath path) { EXPECT_TRUE(UseSimdPath(path)); }
    ~SelectPath() { UseSimdPath(BestSimdPath()); }
};

TEST(PixelRows, KeyedRowCopyOfEveryFormMatchesThePlainLoop) {
    EXPECT_TRUE(SimdPathAvailable(SimdPath::Plain));
    EXPECT_EQ(ActiveSimdPath(), BestSimdPath());
    for (SimdPath path : VectorPaths()) {
        for (uint16_t key : {uint16_t{0xF81F}, uint16_t{0xFC1F}}) {
            for (int32_t width : Widths) {
                // The destination from the start of a 64-byte line to the start of the next one
                // and a pixel past it: every length of a first step up to a line's start.
                for (int32_t shift = 0; shift <= 33; ++shift) {
                    SCOPED_TRACE(std::string(SimdPathName(path)) + " width " +
                                 std::to_string(width) + " shift " + std::to_string(shift));
                    // Odd shifts take scattered keys, even ones runs of them.
                    const std::vector<uint16_t> from = shift % 2 ? Pixels(size_t(width) + 8, key, 1)
                                                                 : KeyRuns(size_t(width) + 8, key);
                    const std::vector<uint16_t> before = Pixels(size_t(width) + 72, 0x1234, 2);
                    std::vector<uint16_t> expected = before;
                    std::vector<uint16_t> got = before;
                    const size_t at =
                        ((64 - reinterpret_cast<uintptr_t>(got.data()) % 64) % 64) / 2 + shift;
                    simd::CopyKeyedRowPlain(expected.data() + at, from.data() + 1, width, key);
                    SelectPath with(path);
                    CopyKeyedRow(got.data() + at, from.data() + 1, width, key);
                    EXPECT_EQ(got, expected);  // also nothing outside the row
                }
            }
        }
    }
}

TEST(PixelRows, OverlappingRowsGiveTheForwardLoopsResult) {
    for (SimdPath path : VectorPaths()) {
        for (int32_t distance : {-5, -1, 1, 3, 16}) {
            SCOPED_TRACE(std::string(SimdPathName(path)) + " distance " + std::to_string(distance));
            const std::vector<uint16_t> start = Pixels(120, 0xF81F, 3);
            std::vector<uint16_t> expected = start;
            std::vector<uint16_t> got = start;
            simd::CopyKeyedRowPlain(expected.data() + 20 + distance, expected.data() + 20, 64,
                                    0xF81F);
            SelectPath with(path);
            CopyKeyedRow(got.data() + 20 + distance, got.data() + 20, 64, 0xF81F);
            EXPECT_EQ(got, expected);
        }
    }
}

// Whole keyed blits between surfaces with odd pitches, placed across each edge of the
// destination and reaching past each edge of the source.
TEST(PixelRows, KeyedBlitsClippedAtEveryEdgeMatchThePlainLoop) {
    struct Case {
        int32_t dx, dy;
        Rect source;
    };
    const Case cases[] = {
        {10, 5, {0, 0, 17, 9}},   {-7, 3, {2, 1, 33, 8}},  {40, 4, {0, 0, 33, 8}},
        {5, -4, {1, 0, 16, 12}},  {6, 20, {0, 3, 31, 12}}, {-3, -2, {0, 0, 60, 40}},
        {1, 1, {30, 20, 40, 40}}, {0, 0, {0, 0, 1, 1}},    {12, 7, {9, 0, 15, 23}},
    };
    for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
        const uint16_t key = format == PixelFormat::Rgb555 ? 0xFC1F : 0xF81F;
        for (const Case& c : cases) {
            std::vector<std::vector<uint16_t>> results;
            for (SimdPath path :
                 {SimdPath::Plain, SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
                if (!SimdPathAvailable(path)) continue;
                Surface from(45, 27, format, 51 * 2);  // pitches of 51 and 59 pixels
                Surface to(51, 24, format, 59 * 2);
                from.SetColorKey(key);
                const std::vector<uint16_t> source = Pixels(45 * 27, key, 4);
                const std::vector<uint16_t> target = Pixels(51 * 24, 0x0001, 5);
                for (int32_t y = 0; y < 27; ++y) {
                    std::copy_n(source.begin() + y * 45, 45, from.Row(y));
                }
                for (int32_t y = 0; y < 24; ++y) {
                    std::copy_n(target.begin() + y * 51, 51, to.Row(y));
                }
                SelectPath with(path);
                ASSERT_EQ(Blit(to, c.dx, c.dy, from, c.source, true), SurfaceResult::Ok);
                std::vector<uint16_t> pixels;
                for (int32_t y = 0; y < 24; ++y) {
                    // The padding beyond each row is part of the result: it must stay 0.
                    pixels.insert(pixels.end(), to.Row(y), to.Row(y) + 59);
                }
                results.push_back(pixels);
            }
            for (size_t i = 1; i < results.size(); ++i) {
                EXPECT_EQ(results[i], results[0]) << "form " << i << " at " << c.dx << ", " << c.dy;
            }
        }
    }
}

}  // namespace
