// The vector forms of the row operations give the plain loops' pixels, bit for bit, in both
// layouts: every width around the vector sizes, at every alignment, with keys, black, bit 15 and
// every weight; text coverage over pieces cut at both ends; and palette rows with every index,
// the transparent one at the row's ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/sprites/palette_rows.h"
#include "graphics/sprites/pixel_ops_rows.h"

using tess::display::SimdPath;

namespace {

constexpr int32_t Widths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 65, 200};

struct Form {
    const char* name;
    const PixelRowOperations* rows;
};

std::vector<Form> VectorForms() {
    std::vector<Form> forms;
    for (SimdPath path : {SimdPath::Sse2, SimdPath::Avx2}) {
        if (const PixelRowOperations* rows = PixelRowOperationsFor(path)) {
            forms.push_back({tess::display::SimdPathName(path), rows});
        }
    }
    return forms;
}

// Random pixels with the special values mixed in: both keys, black, white, bit 15 alone.
std::vector<uint16_t> Pixels(size_t count, uint32_t seed) {
    static const uint16_t Special[] = {0xF81F, 0xFC1F, 0x7C1F, 0x0000, 0x8000, 0xFFFF, 0x7FFF};
    std::mt19937 random(seed);
    std::vector<uint16_t> p(count);
    for (uint16_t& v : p) {
        v = random() % 4 == 0 ? Special[random() % 7] : static_cast<uint16_t>(random());
    }
    return p;
}

// Runs `draw(rows, destination, source, width)` with the plain form and with every vector form
// on the same pixels, at several alignments, and compares the whole buffers.
template <class Draw>
void ExpectSamePixels(const std::string& what, Draw draw) {
    for (const Form& form : VectorForms()) {
        for (int32_t width : Widths) {
            for (int32_t shift = 0; shift < 3; ++shift) {
                SCOPED_TRACE(what + ", " + form.name + ", width " + std::to_string(width) +
                             ", shift " + std::to_string(shift));
                const std::vector<uint16_t> source = Pixels(size_t(width) + 4, 7 + width);
                const std::vector<uint16_t> before = Pixels(size_t(width) + 4, 9 + shift);
                std::vector<uint16_t> expected = before;
                std::vector<uint16_t> got = before;
                draw(pixelrows::Plain, expected.data() + shift, source.data() + 1, width);
                draw(*form.rows, got.data() + shift, source.data() + 1, width);
                ASSERT_EQ(got, expected);
            }
        }
    }
}

TEST(PixelRowOperations, VectorFormsGiveThePlainLoopsPixels) {
    EXPECT_EQ(PixelRowOperationsFor(SimdPath::Plain), &pixelrows::Plain);
    for (const bool is555 : {false, true}) {
        const std::string layout = is555 ? "5-5-5" : "5-6-5";
        for (int32_t weight = 0; weight <= 16; ++weight) {
            const std::string w = layout + " weight " + std::to_string(weight);
            for (uint16_t colour : {uint16_t{0xFFFF}, uint16_t{0x8421}, uint16_t{0x7BCF}}) {
                ExpectSamePixels("colour " + w,
                                 [&](const PixelRowOperations& rows, uint16_t* d, const uint16_t*,
                                     int32_t n) { rows.mixColour(d, n, colour, weight, is555); });
            }
            for (const bool keyed : {false, true}) {
                ExpectSamePixels(
                    "picture " + w + (keyed ? " keyed" : ""),
                    [&](const PixelRowOperations& rows, uint16_t* d, const uint16_t* s, int32_t n) {
                        rows.mixPicture(d, s, n, weight, keyed, is555);
                    });
            }
        }
        ExpectSamePixels("shadow " + layout,
                         [&](const PixelRowOperations& rows, uint16_t* d, const uint16_t* s,
                             int32_t n) { rows.shadowPicture(d, s, n, is555); });
        ExpectSamePixels("halve " + layout,
                         [&](const PixelRowOperations& rows, uint16_t* d, const uint16_t*,
                             int32_t n) { rows.halve(d, n, is555); });
    }
}

// Text coverage: every level and both colours, pieces next to each other and apart, cut by
// drawing bounds that fall inside, between and outside them.
TEST(PixelRowOperations, GlyphCoverageOfVectorFormsGivesThePlainLoopsPixels) {
    constexpr int32_t Row = 120;
    std::mt19937 random(11);
    std::vector<uint8_t> ops(Row + 32, 0);  // the operation may read past the last piece
    for (int32_t i = 0; i < Row; ++i) {
        ops[size_t(i)] = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random() % 32);
    }
    const std::vector<uint16_t> segments = {0, 1, 2, 9, 9, 17, 20, 52, 60, 61, 70, 119};
    struct Bounds {
        int32_t from, to;
    };
    const Bounds bounds[] = {{0, Row}, {1, Row}, {3, 100},  {10, 16}, {53, 59},
                             {0, 0},   {65, 66}, {18, 119}, {0, 8}};
    for (const bool is555 : {false, true}) {
        const GlyphOpColours colours =
            is555 ? GlyphOpColours{{3, 30}, {31, 2}, {0, 17}, {0x8C60, 0xF851}}
                  : GlyphOpColours{{3, 30}, {63, 5}, {0, 17}, {0x1FE0, 0xF0B1}};
        for (const Form& form : VectorForms()) {
            for (const Bounds& b : bounds) {
                for (int32_t pieces = 0; pieces <= int32_t(segments.size() / 2); ++pieces) {
                    SCOPED_TRACE(std::string(form.name) + (is555 ? " 5-5-5" : " 5-6-5") +
                                 " bounds " + std::to_string(b.from) + ".." + std::to_string(b.to) +
                                 ", pieces " + std::to_string(pieces));
                    const std::vector<uint16_t> before = Pixels(Row, 13 + pieces);
                    std::vector<uint16_t> expected = before;
                    std::vector<uint16_t> got = before;
                    pixelrows::Plain.glyphOps(expected.data(), ops.data(), segments.data(), pieces,
                                              b.from, b.to, colours, is555);
                    form.rows->glyphOps(got.data(), ops.data(), segments.data(), pieces, b.from,
                                        b.to, colours, is555);
                    ASSERT_EQ(got, expected);
                    for (int32_t i = 0; i < Row; ++i) {
                        if (i < b.from || i >= b.to) {
                            ASSERT_EQ(got[size_t(i)], before[size_t(i)]);
                        }
                    }
                }
            }
        }
    }
}

// Palette rows: indices of every value, runs of the transparent index that start and end rows
// and groups, every width around the group size; nothing outside the row changes.
TEST(PaletteRowOperations, VectorFormGivesThePlainLoopsPixels) {
    EXPECT_EQ(PaletteRowOperationsFor(SimdPath::Plain), &palettes::Plain);
    const PaletteRowOperations* vector = PaletteRowOperationsFor(SimdPath::Avx512);
    if (vector == nullptr) GTEST_SKIP() << "no AVX-512 here";
    std::vector<uint16_t> palette(256);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint16_t>(i * 4099 + 7);
    // From 0 every index in order (255, the transparent one, last); from 300 random indices with
    // transparent runs of 3 and of 40.
    std::vector<uint8_t> indices(600);
    std::mt19937 random(5);
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i < 256) {
            indices[i] = static_cast<uint8_t>(i);
        } else {
            indices[i] = (i % 70 < 3 || (i / 40) % 3 == 1) ? TransparentPaletteIndex
                                                           : static_cast<uint8_t>(random());
        }
    }
    for (const bool keyed : {false, true}) {
        for (int32_t width : {0, 1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 255}) {
            for (int32_t start : {0, 1, 3, 300, 301, 330, 340}) {
                SCOPED_TRACE(std::string(keyed ? "keyed" : "copy") + " width " +
                             std::to_string(width) + " from " + std::to_string(start));
                const std::vector<uint16_t> before = Pixels(size_t(width) + 8, 17 + start);
                std::vector<uint16_t> expected = before;
                std::vector<uint16_t> got = before;
                const auto draw = [&](const PaletteRowOperations& rows, uint16_t* d) {
                    (keyed ? rows.keyed : rows.copy)(d + 4, indices.data() + start, width,
                                                     palette.data());
                };
                draw(palettes::Plain, expected.data());
                draw(*vector, got.data());
                ASSERT_EQ(got, expected);
            }
        }
    }
}

}  // namespace
