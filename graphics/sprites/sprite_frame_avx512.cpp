// Compiled with -mavx512f -mavx512bw -mavx512vl: reached only when the processor has them.
//
// A run-length frame drawn 32 pixels at a time with the palette loaded into registers once for
// the whole frame. Each stretch of pixels is measured and drawn in one pass over its bytes; the
// darkening and the fixed-opacity blends of the pixel classes are done in the same registers, and
// only the tints and the colour-cycling blend go through the operation table pixel by pixel. Of
// other headers this file calls only trivial accessors, so that nothing it compiles with these
// instructions could stand in for another file's copy of an inline function.
#include <immintrin.h>

#include "graphics/sprites/palette_registers_avx512.h"
#include "graphics/sprites/run_length_walk.h"
#include "graphics/sprites/sprite_frame_forms.h"

namespace {

// What the pixels of one class become.
enum class Act : uint8_t { Colour, Blend, Keep, Darken, Table };
// What a shadow run becomes: the colour of index 250, half as bright, or left alone.
enum class RunAct : uint8_t { Fill, Halve, Keep };

struct ClassAct {
    Act act = Act::Colour;
    int16_t weight = 0;  // Blend: sixteenths of the palette colour
    int8_t entry = 0;    // Table: the operation table's entry
};

// The opacity of a fixed blend of the operation table (entries 1..3 and 6..19), else 0.
int16_t BlendWeightOfEntry(int32_t entry) {
    if (entry >= 1 && entry <= 3) return static_cast<int16_t>(11 - 3 * (entry - 1));
    if (entry >= PixelOpFadeFirst && entry < PixelOpDarken) return static_cast<int16_t>(21 - entry);
    return 0;
}

ClassAct EntryAct(int32_t entry) {
    if (entry == PixelOpDarken) return {Act::Darken, 0, 0};
    if (entry == PixelOpNone || entry == 5) return {Act::Keep, 0, 0};
    const int16_t weight = BlendWeightOfEntry(entry);
    if (weight > 0) return {Act::Blend, weight, 0};
    return {Act::Table, 0, static_cast<int8_t>(entry)};
}

// The whole-frame operation, and what a class's mode does: 1..7 the level operations, 11..15
// entries 0..4, anything else the whole-frame operation (or the plain colour).
ClassAct WholeAct(int32_t whole) {
    return whole >= 0 ? EntryAct(whole) : ClassAct{};
}
ClassAct ModeAct(int32_t mode, int32_t whole) {
    if (mode >= 1 && mode <= 7) return EntryAct(mode + 19);
    if (mode >= 11 && mode <= 15) return EntryAct(mode - 11);
    return WholeAct(whole);
}

template <bool Is555>
struct Channels {
    static constexpr int RedShift = Is555 ? 10 : 11;
    static constexpr short GreenMax = Is555 ? 31 : 63;
    static constexpr short HalfMask = Is555 ? 0x3DEF : 0x7BEF;
    static __m512i Red(__m512i c) {
        return _mm512_and_si512(_mm512_srli_epi16(c, RedShift), _mm512_set1_epi16(31));
    }
    static __m512i Green(__m512i c) {
        return _mm512_and_si512(_mm512_srli_epi16(c, 5), _mm512_set1_epi16(GreenMax));
    }
    static __m512i Blue(__m512i c) { return _mm512_and_si512(c, _mm512_set1_epi16(31)); }
    static __m512i Pack(__m512i r, __m512i g, __m512i b) {
        return _mm512_or_si512(
            _mm512_or_si512(_mm512_slli_epi16(r, RedShift), _mm512_slli_epi16(g, 5)), b);
    }
};

// (weight x s + (16 - weight) x d) / 16 per channel; d where it equals s.
template <bool Is555>
__m512i BlendLanes(__m512i d, __m512i s, __m512i weight) {
    using C = Channels<Is555>;
    const __m512i rest = _mm512_sub_epi16(_mm512_set1_epi16(16), weight);
    const __m512i r = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(weight, C::Red(s)),
                                                         _mm512_mullo_epi16(rest, C::Red(d))),
                                        4);
    const __m512i g = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(weight, C::Green(s)),
                                                         _mm512_mullo_epi16(rest, C::Green(d))),
                                        4);
    const __m512i b = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(weight, C::Blue(s)),
                                                         _mm512_mullo_epi16(rest, C::Blue(d))),
                                        4);
    return _mm512_mask_mov_epi16(C::Pack(r, g, b), _mm512_cmpeq_epi16_mask(d, s), d);
}

// Darkening by a level 1..8 per lane: levels 1..4 keep (2 x level) sixteenths of each channel,
// rounded down; 5..7 take away (16 - 2 x level) sixteenths and 8 one sixteenth.
alignas(64) constexpr uint16_t DarkenFactor[32] = {0, 2, 4, 6, 8, 6, 4, 2, 1};

template <bool Is555>
__m512i DarkenLanes(__m512i d, __m512i level) {
    using C = Channels<Is555>;
    const __m512i factor = _mm512_permutexvar_epi16(level, _mm512_load_si512(DarkenFactor));
    const __mmask32 kept = _mm512_cmple_epu16_mask(level, _mm512_set1_epi16(4));
    auto scale = [&](__m512i c) {
        const __m512i part = _mm512_srli_epi16(_mm512_mullo_epi16(factor, c), 4);
        return _mm512_mask_mov_epi16(_mm512_sub_epi16(c, part), kept, part);
    };
    return C::Pack(scale(C::Red(d)), scale(C::Green(d)), scale(C::Blue(d)));
}

__mmask32 FirstLanes(size_t count) {
    return _cvtu32_mask32(count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1);
}

// The sink of the walk. `Plain`: every pixel is its palette colour.
template <bool Is555, bool Plain>
struct VectorSink {
    VectorSink(const uint16_t* p, const PixelOperationTable& t, const RunLengthDrawModes& modes)
        : colours(p), palette(p), table(&t) {
        ordinary = WholeAct(modes.whole);
        shadow = ModeAct(modes.shadow, modes.whole);
        glow = ModeAct(modes.glow, modes.whole);
        runs = modes.shadow == 0 && modes.glow == 0 ? RunAct::Fill
               : modes.shadow == 1                  ? RunAct::Halve
                                                    : RunAct::Keep;
        runColour = _mm512_set1_epi16(static_cast<short>(p[250]));
        // Indices from here on may need more than their colour (255 is never a pixel).
        const int32_t from = glow.act != Act::Colour ? 239 : shadow.act != Act::Colour ? 247 : 255;
        specialFrom = _mm512_set1_epi8(static_cast<char>(from));
        weights[0] = _mm512_set1_epi16(ordinary.weight);
        weights[1] = _mm512_set1_epi16(shadow.weight);
        weights[2] = _mm512_set1_epi16(glow.weight);
    }

    // 64 bytes at a time, so that the stretches of most frames are measured and drawn in one
    // pass without a branch on their length; a half without pixels writes nothing.
    size_t Literals(uint16_t* d, const uint8_t* b, size_t limit, bool rs) const {
        const __m512i transparent = _mm512_set1_epi8(static_cast<char>(255));
        const __m512i shadowRun = _mm512_set1_epi8(static_cast<char>(rs ? 250 : 255));
        size_t n = 0;
        for (;;) {
            const size_t left = limit - n;
            const uint64_t inside = left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
            const __m512i bytes = _mm512_maskz_loadu_epi8(_cvtu64_mask64(inside), b + n);
            // The first code, or the first byte beyond the limit, ends the stretch.
            const uint64_t stop = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(bytes, transparent) |
                                                 _mm512_cmpeq_epi8_mask(bytes, shadowRun)) |
                                  ~inside;
            const size_t count = stop != 0 ? static_cast<size_t>(__builtin_ctzll(stop)) : 64;
            if (d != nullptr) {
                const uint64_t lanes = count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
                const __m256i low = _mm512_castsi512_si256(bytes);
                const __m256i high = _mm512_extracti64x4_epi64(bytes, 1);
                const __mmask32 lowLanes = _cvtu32_mask32(static_cast<uint32_t>(lanes));
                const __mmask32 highLanes = _cvtu32_mask32(static_cast<uint32_t>(lanes >> 32));
                // A block without pixels of a class that does more than its colour is plain
                // colours.
                if (Plain ||
                    (ordinary.act == Act::Colour &&
                     (_cvtmask64_u64(_mm512_cmpge_epu8_mask(bytes, specialFrom)) & lanes) == 0)) {
                    _mm512_mask_storeu_epi16(d + n, lowLanes, colours.Look(Widen(low)));
                    _mm512_mask_storeu_epi16(d + n + 32, highLanes, colours.Look(Widen(high)));
                } else {
                    Group(d + n, b + n, low, lowLanes);
                    Group(d + n + 32, b + n + 32, high, highLanes);
                }
            }
            n += count;
            if (count < 64) return n;
        }
    }

    void Group(uint16_t* d, const uint8_t* b, __m256i bytes, __mmask32 lanes) const {
        const __m512i indices = Widen(bytes);
        const __m512i colour = colours.Look(indices);
        const __mmask32 shadowLanes =
            _mm256_mask_cmpge_epu8_mask(lanes, bytes, _mm256_set1_epi8(static_cast<char>(247)));
        const __mmask32 glowLanes =
            _mm256_mask_cmpge_epu8_mask(lanes, bytes, _mm256_set1_epi8(static_cast<char>(239))) &
            ~shadowLanes;
        const __mmask32 ordinaryLanes = lanes & ~(shadowLanes | glowLanes);
        __mmask32 acts[5] = {0, 0, 0, 0, 0};
        acts[static_cast<int>(ordinary.act)] |= ordinaryLanes;
        acts[static_cast<int>(shadow.act)] |= shadowLanes;
        acts[static_cast<int>(glow.act)] |= glowLanes;
        const __mmask32 blend = acts[static_cast<int>(Act::Blend)];
        const __mmask32 darken = acts[static_cast<int>(Act::Darken)];
        __m512i out = colour;
        if ((blend | darken) != 0) {
            const __m512i dest = _mm512_maskz_loadu_epi16(blend | darken, d);
            if (blend != 0) {
                const __m512i weight = _mm512_mask_mov_epi16(
                    _mm512_mask_mov_epi16(weights[0], shadowLanes, weights[1]), glowLanes,
                    weights[2]);
                out = _mm512_mask_mov_epi16(out, blend, BlendLanes<Is555>(dest, colour, weight));
            }
            if (darken != 0) {
                const __m512i level = _mm512_sub_epi16(
                    indices, _mm512_mask_mov_epi16(_mm512_set1_epi16(238), shadowLanes,
                                                   _mm512_set1_epi16(246)));
                out = _mm512_mask_mov_epi16(out, darken, DarkenLanes<Is555>(dest, level));
            }
        }
        _mm512_mask_storeu_epi16(d, acts[static_cast<int>(Act::Colour)] | blend | darken, out);
        // The rest one by one, on the pixels the store left alone.
        for (uint32_t t = _cvtmask32_u32(acts[static_cast<int>(Act::Table)]); t != 0; t &= t - 1) {
            const int i = __builtin_ctz(t);
            const bool isShadow = (_cvtmask32_u32(shadowLanes) >> i) & 1;
            const bool isGlow = (_cvtmask32_u32(glowLanes) >> i) & 1;
            const ClassAct& a = isShadow ? shadow : isGlow ? glow : ordinary;
            const int32_t level = isShadow ? b[i] - 246 : isGlow ? b[i] - 238 : 0;
            (*table)[a.entry](d + i, b[i], palette, level);
        }
    }

    void Run(uint16_t* d, int32_t n) const {
        if (runs == RunAct::Keep) return;
        for (int32_t i = 0; i < n; i += 32) {
            const __mmask32 m = FirstLanes(static_cast<size_t>(n - i));
            if (runs == RunAct::Fill) {
                _mm512_mask_storeu_epi16(d + i, m, runColour);
            } else {
                const __m512i v = _mm512_maskz_loadu_epi16(m, d + i);
                _mm512_mask_storeu_epi16(
                    d + i, m,
                    _mm512_and_si512(_mm512_srli_epi16(v, 1),
                                     _mm512_set1_epi16(Channels<Is555>::HalfMask)));
            }
        }
    }

    PaletteRegisters colours;
    const uint16_t* palette;
    const PixelOperationTable* table;
    ClassAct ordinary, shadow, glow;
    RunAct runs = RunAct::Keep;
    __m512i runColour;
    __m512i specialFrom;
    __m512i weights[3];
};

template <bool Is555>
void Draw(const FramePicture& picture, const FrameCell& cell, uint16_t* target, ptrdiff_t pitch,
          const uint16_t* palette, const PixelOperationTable& table,
          const RunLengthDrawModes& modes) {
    const VectorSink<Is555, false> general(palette, table, modes);
    if (general.ordinary.act == Act::Colour && general.shadow.act == Act::Colour &&
        general.glow.act == Act::Colour) {
        spritewalk::WalkRunLengthRows(picture, cell, target, pitch,
                                      VectorSink<Is555, true>(palette, table, modes));
    } else {
        spritewalk::WalkRunLengthRows(picture, cell, target, pitch, general);
    }
}

}  // namespace

void DrawRunLengthFrameAvx512(const FramePicture& picture, const FrameCell& cell, uint16_t* target,
                              ptrdiff_t pitch, const uint16_t* palette,
                              const PixelOperationTable& table, const RunLengthDrawModes& modes) {
    if (modes.is555) {
        Draw<true>(picture, cell, target, pitch, palette, table, modes);
    } else {
        Draw<false>(picture, cell, target, pitch, palette, table, modes);
    }
}
