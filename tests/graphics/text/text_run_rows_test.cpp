// The vector forms of a text run's row give the plain form's pixels, bit for bit, in both
// layouts: every pixel value under every op, and rows of one to three planes over pieces of every
// width around the vector sizes, cut by drawing bounds inside, between and outside them.
#include "graphics/text/text_run_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using tess::display::SimdPath;

namespace {

struct Form {
    const char* name;
    TextRunRowFunction row;
};

std::vector<Form> VectorForms() {
    std::vector<Form> forms;
    for (SimdPath path : {SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
        if (TextRunRowFunction row = TextRunRowFor(path)) {
            forms.push_back({tess::display::SimdPathName(path), row});
        }
    }
    return forms;
}

GlyphOpColours Colours(bool is555, int set) {
    // Darkest and brightest channels, and a mixture; the packed values only have to differ.
    switch (set) {
        case 0:
            return {{0, 31}, {0, is555 ? uint16_t(31) : uint16_t(63)}, {0, 31}, {0x0000, 0xFFFF}};
        case 1:
            return {{31, 0}, {is555 ? uint16_t(31) : uint16_t(63), 0}, {31, 0}, {0xFFFF, 0x8000}};
        default:
            return is555 ? GlyphOpColours{{3, 30}, {31, 2}, {0, 17}, {0x8C60, 0xF851}}
                         : GlyphOpColours{{3, 30}, {63, 5}, {0, 17}, {0x1FE0, 0xF0B1}};
    }
}

TEST(TextRunRows, EveryPixelUnderEveryOpGivesThePlainBlend) {
    constexpr int32_t Row = 4096;
    const std::vector<uint16_t> segments = {0, Row};
    for (const bool is555 : {false, true}) {
        for (int set = 0; set < 3; ++set) {
            const GlyphOpColours colours = Colours(is555, set);
            for (int op = 0; op < 32; ++op) {
                const std::vector<uint8_t> ops(Row + 32, uint8_t(op));
                const uint8_t* planes[] = {ops.data()};
                for (const Form& form : VectorForms()) {
                    SCOPED_TRACE(std::string(form.name) + (is555 ? " 5-5-5" : " 5-6-5") +
                                 " colours " + std::to_string(set) + " op " + std::to_string(op));
                    for (uint32_t start = 0; start < 65536; start += Row) {
                        std::vector<uint16_t> expected(Row);
                        for (int32_t i = 0; i < Row; ++i) expected[size_t(i)] = uint16_t(start + i);
                        std::vector<uint16_t> got = expected;
                        textrows::RunRowPlain(expected.data(), planes, 1, segments.data(), 1, 0,
                                              Row, colours, is555);
                        form.row(got.data(), planes, 1, segments.data(), 1, 0, Row, colours, is555);
                        ASSERT_EQ(got, expected);
                    }
                }
            }
        }
    }
}

TEST(TextRunRows, PlanesPiecesAndBoundsGiveThePlainPixels) {
    constexpr int32_t Row = 240;
    constexpr int32_t Planes = 3;
    // The first plane has an op at about two pixels of three; a later plane only where the one
    // before it has one, as a run's planes are filled.
    std::mt19937 random(5);
    std::vector<std::vector<uint8_t>> ops(Planes, std::vector<uint8_t>(Row + 32, 0));
    for (int32_t i = 0; i < Row; ++i) {
        for (int32_t k = 0; k < Planes; ++k) {
            if (k > 0 && ops[size_t(k - 1)][size_t(i)] == 0) break;
            if (random() % 3 == 0) break;
            ops[size_t(k)][size_t(i)] = uint8_t(1 + random() % 31);
        }
    }
    const uint8_t* planes[] = {ops[0].data(), ops[1].data(), ops[2].data()};
    // Pieces of widths around the vector sizes (16, 32 pixels), next to each other and apart.
    const std::vector<uint16_t> segments = {0,   1,   2,   9,   9,   17,  20,  52,  60,  61,
                                            64,  79,  80,  96,  97,  114, 120, 121, 123, 130,
                                            131, 148, 150, 159, 160, 197, 197, 240};
    struct Bounds {
        int32_t from, to;
    };
    const Bounds bounds[] = {{0, Row},   {1, Row},   {3, 100},   {10, 16},  {53, 59},
                             {0, 0},     {65, 66},   {18, 119},  {0, 8},    {81, 97},
                             {121, 159}, {100, 131}, {161, 230}, {170, 240}};
    for (const bool is555 : {false, true}) {
        const GlyphOpColours colours = Colours(is555, 2);
        for (const Form& form : VectorForms()) {
            for (const Bounds& b : bounds) {
                for (int32_t planeCount = 1; planeCount <= Planes; ++planeCount) {
                    for (int32_t pieces = 0; pieces <= int32_t(segments.size() / 2); ++pieces) {
                        SCOPED_TRACE(
                            std::string(form.name) + (is555 ? " 5-5-5" : " 5-6-5") + " bounds " +
                            std::to_string(b.from) + ".." + std::to_string(b.to) + ", planes " +
                            std::to_string(planeCount) + ", pieces " + std::to_string(pieces));
                        std::mt19937 pixels(uint32_t(13 + pieces));
                        std::vector<uint16_t> before(Row);
                        for (uint16_t& p : before) p = uint16_t(pixels());
                        std::vector<uint16_t> expected = before;
                        std::vector<uint16_t> got = before;
                        textrows::RunRowPlain(expected.data(), planes, planeCount, segments.data(),
                                              pieces, b.from, b.to, colours, is555);
                        form.row(got.data(), planes, planeCount, segments.data(), pieces, b.from,
                                 b.to, colours, is555);
                        ASSERT_EQ(got, expected);
                        for (int32_t i = 0; i < Row; ++i) {
                            if (i < b.from || i >= b.to)
                                ASSERT_EQ(got[size_t(i)], before[size_t(i)]);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
