// Compiled with -mavx512f -mavx512bw -mavx512vl: reached only when the processor has them.
//
// The 5-6-5 layout with colours whose packed values are their channels (what every text colour
// made for the screen is) takes 32 pixels a step and looks each op byte's weights up in word
// tables: of the 32 op values, the pixel's weight (16 - share) and the colour's part
// (share x channel) of each channel. A pixel then needs one multiply and one add a channel:
// (pixel x (16 - share) + share x colour) >> 4 is the plain blend's sum. Op 0 weighs the pixel
// 16 and the colour 0, which keeps the pixel, so later planes are applied without asking whether
// they have ops (a guess the processor got wrong often enough to cost more than the blend). Other
// layouts and colours take the AVX2 form.
#include <immintrin.h>

#include <cstdint>

#include "graphics/text/text_run_rows.h"

namespace {

struct BlendTables {
    __m512i pixelWeight;
    __m512i red;
    __m512i green;
    __m512i blue;
};

BlendTables MakeTables(const GlyphOpColours& colours) {
    alignas(64) uint16_t weight[32], red[32], green[32], blue[32];
    for (int op = 0; op < 32; ++op) {
        const int level = op & 15;
        const int c = op >> 4;
        const int share = level == 0 ? 0 : (level >= 14 ? 16 : level + 2);
        weight[op] = static_cast<uint16_t>(16 - share);
        red[op] = static_cast<uint16_t>(share * colours.red[c]);
        green[op] = static_cast<uint16_t>(share * colours.green[c]);
        blue[op] = static_cast<uint16_t>(share * colours.blue[c]);
    }
    return {_mm512_load_si512(weight), _mm512_load_si512(red), _mm512_load_si512(green),
            _mm512_load_si512(blue)};
}

// A pixel's channels, each in its own word lanes, between two planes: unpacked once per vector
// and packed once, whatever the number of planes.
struct Channels {
    __m512i red, green, blue;
};

inline Channels Unpack(__m512i pixels) {
    return {_mm512_srli_epi16(pixels, 11),
            _mm512_and_si512(_mm512_srli_epi16(pixels, 5), _mm512_set1_epi16(0x3F)),
            _mm512_and_si512(pixels, _mm512_set1_epi16(0x1F))};
}

// The sums (channel x (16 - share) + share x colour) of one plane; each sum >> 4 is the blended
// channel.
inline Channels Sums(const Channels& c, __m512i ops, const BlendTables& t) {
    const __m512i weight = _mm512_permutexvar_epi16(ops, t.pixelWeight);
    return {
        _mm512_add_epi16(_mm512_mullo_epi16(c.red, weight), _mm512_permutexvar_epi16(ops, t.red)),
        _mm512_add_epi16(_mm512_mullo_epi16(c.green, weight),
                         _mm512_permutexvar_epi16(ops, t.green)),
        _mm512_add_epi16(_mm512_mullo_epi16(c.blue, weight),
                         _mm512_permutexvar_epi16(ops, t.blue))};
}

inline Channels Blend(const Channels& c, __m512i ops, const BlendTables& t) {
    const Channels s = Sums(c, ops, t);
    return {_mm512_srli_epi16(s.red, 4), _mm512_srli_epi16(s.green, 4),
            _mm512_srli_epi16(s.blue, 4)};
}

// The last plane's sums packed into pixels: (red >> 4) << 11 and (green >> 4) << 5 as one shift
// each, their low bits cut by the selects (0xCA: bits of the second operand where the first is
// set, else of the third).
inline __m512i BlendAndPack(const Channels& c, __m512i ops, const BlendTables& t) {
    const Channels s = Sums(c, ops, t);
    const __m512i redGreen =
        _mm512_ternarylogic_epi32(_mm512_set1_epi16(static_cast<short>(0xF800)),
                                  _mm512_slli_epi16(s.red, 7), _mm512_slli_epi16(s.green, 1), 0xCA);
    return _mm512_ternarylogic_epi32(_mm512_set1_epi16(static_cast<short>(0xFFE0)), redGreen,
                                     _mm512_srli_epi16(s.blue, 4), 0xCA);
}

inline __m512i LoadOps(const uint8_t* p, __mmask32 lanes) {
    return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, p));
}

// The tables of the colours drawn last: a text's rows all come with the same colours.
const BlendTables& TablesOf(const GlyphOpColours& colours) {
    thread_local GlyphOpColours madeFor{};
    thread_local BlendTables tables = MakeTables(madeFor);
    if (__builtin_memcmp(&madeFor, &colours, sizeof colours) != 0) {
        tables = MakeTables(colours);
        madeFor = colours;
    }
    return tables;
}

// `pixels` under the planes' ops at column `at`; the ops outside `lanes` are read as 0, which
// keeps their pixels.
template <int32_t FixedPlanes>
inline __m512i BlendVector(__m512i pixels, const uint8_t* const* planes, int32_t planeCount,
                           int32_t at, __mmask32 lanes, const BlendTables& tables) {
    const int32_t count = FixedPlanes > 0 ? FixedPlanes : planeCount;
    Channels c = Unpack(pixels);
    for (int32_t p = 0; p + 1 < count; ++p) c = Blend(c, LoadOps(planes[p] + at, lanes), tables);
    return BlendAndPack(c, LoadOps(planes[count - 1] + at, lanes), tables);
}

// The row with `FixedPlanes` planes (0: planeCount of them), the count known to the compiler
// where it is fixed.
template <int32_t FixedPlanes>
void Pieces565(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
               const uint16_t* segments, int32_t segmentCount, int32_t from, int32_t to,
               const BlendTables& tables) {
    const __mmask32 all = _cvtu32_mask32(~0u);
    for (int32_t k = 0; k < segmentCount; ++k) {
        int32_t i = segments[2 * k] > from ? segments[2 * k] : from;
        const int32_t end = segments[2 * k + 1] < to ? segments[2 * k + 1] : to;
        for (; i + 32 <= end; i += 32) {
            _mm512_storeu_si512(d + i, BlendVector<FixedPlanes>(_mm512_loadu_si512(d + i), planes,
                                                                planeCount, i, all, tables));
        }
        if (i >= end) continue;
        // The end of a piece: only its own pixels are read and written.
        const __mmask32 lanes = _cvtu32_mask32((1u << (end - i)) - 1);
        _mm512_mask_storeu_epi16(d + i, lanes,
                                 BlendVector<FixedPlanes>(_mm512_maskz_loadu_epi16(lanes, d + i),
                                                          planes, planeCount, i, lanes, tables));
    }
}

void RunRow565(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
               const uint16_t* segments, int32_t segmentCount, int32_t from, int32_t to,
               const GlyphOpColours& colours) {
    const BlendTables tables = TablesOf(colours);
    switch (planeCount) {
        case 0:
            return;
        case 1:
            return Pieces565<1>(d, planes, 1, segments, segmentCount, from, to, tables);
        case 2:
            return Pieces565<2>(d, planes, 2, segments, segmentCount, from, to, tables);
        default:
            return Pieces565<0>(d, planes, planeCount, segments, segmentCount, from, to, tables);
    }
}

}  // namespace

void textrows::RunRowAvx512(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
                            const uint16_t* segments, int32_t segmentCount, int32_t from,
                            int32_t to, const GlyphOpColours& colours, bool is555) {
    auto packs = [&](int c) {
        return colours.red[c] < 32 && colours.green[c] < 64 && colours.blue[c] < 32 &&
               colours.packed[c] ==
                   ((colours.red[c] << 11) | (colours.green[c] << 5) | colours.blue[c]);
    };
    if (is555 || !packs(0) || !packs(1)) {
        RunRowAvx2(d, planes, planeCount, segments, segmentCount, from, to, colours, is555);
        return;
    }
    RunRow565(d, planes, planeCount, segments, segmentCount, from, to, colours);
}
