// Compiled with -mavx512f -mavx512bw -mavx512vl: reached only when the processor has them.
//
// A run-length frame drawn from its decoded spans 32 pixels at a time, with the palette loaded
// into registers once for the whole frame; the darkening and the fixed-opacity blends of the pixel
// classes are done in the same registers, and only the tints and the colour-cycling blend go
// through the operation table pixel by pixel. Of other headers this file calls only trivial
// accessors, so that nothing it compiles with these instructions could stand in for another file's
// copy of an inline function.
#include <immintrin.h>

#include "graphics/sprites/palette_registers_avx512.h"
#include "graphics/sprites/run_length_walk.h"
#include "graphics/sprites/sprite_frame_forms.h"

namespace {

// What the pixels of one class become.
enum class Act : uint8_t { Colour, Blend, Keep, Darken, Table };
constexpr int ActCount = 5;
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

// (weight x s + (16 - weight) x d) / 16 per channel, worked out as d + (weight x (s - d)) / 16
// rounded down (the same, as 16 x d divides evenly); d where it equals s.
template <bool Is555>
__m512i BlendLanes(__m512i d, __m512i s, __m512i weight) {
    using C = Channels<Is555>;
    auto mix = [&](__m512i dc, __m512i sc) {
        return _mm512_add_epi16(
            dc, _mm512_srai_epi16(_mm512_mullo_epi16(weight, _mm512_sub_epi16(sc, dc)), 4));
    };
    return _mm512_mask_mov_epi16(C::Pack(mix(C::Red(d), C::Red(s)), mix(C::Green(d), C::Green(s)),
                                         mix(C::Blue(d), C::Blue(s))),
                                 _mm512_cmpeq_epi16_mask(d, s), d);
}

// The same at weight 8: (s + d) / 2 per channel, rounded down, is the bits both have plus half
// of the bits only one has, with each channel's lowest bit dropped so that nothing crosses into
// the channel below.
template <bool Is555>
__m512i HalfBlendLanes(__m512i d, __m512i s) {
    const __m512i low = _mm512_set1_epi16(static_cast<short>(Is555 ? 0x7BDE : 0xF7DE));
    const __m512i mean =
        _mm512_add_epi16(_mm512_and_si512(s, d),
                         _mm512_srli_epi16(_mm512_and_si512(_mm512_xor_si512(s, d), low), 1));
    const __m512i kept = Is555 ? _mm512_and_si512(mean, _mm512_set1_epi16(0x7FFF)) : mean;
    return _mm512_mask_mov_epi16(kept, _mm512_cmpeq_epi16_mask(d, s), d);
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

// The sink of the walk. `Plain`: every pixel is its palette colour. `Tables`: some class goes
// through the operation table; without, the sink calls no function, and the compiler can keep
// the palette's registers for the whole frame instead of saving them around the calls.
template <bool Is555, bool Plain, bool Tables = false>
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
        glowActs = glow.act != Act::Colour;
        shadowActs = shadow.act != Act::Colour;
        // Indices from here on may need more than their colour (255 is never a pixel); with an
        // ordinary operation every index does.
        const int32_t from = ordinary.act != Act::Colour ? 0
                             : glowActs                  ? 239
                             : shadowActs                ? 247
                                                         : 255;
        specialFrom = _mm256_set1_epi8(static_cast<char>(from));
        // Every blending class at weight 8 (the usual half-translucent glow): their mean.
        halfBlends = true;
        for (const ClassAct* c : {&ordinary, &shadow, &glow})
            if (c->act == Act::Blend && c->weight != 8) halfBlends = false;
        for (int a = 0; a < ActCount; ++a) {
            ordinaryIs[a] = static_cast<int>(ordinary.act) == a ? ~0u : 0u;
            shadowIs[a] = static_cast<int>(shadow.act) == a ? ~0u : 0u;
            glowIs[a] = static_cast<int>(glow.act) == a ? ~0u : 0u;
        }
        halfGlowOnly = ordinary.act == Act::Colour && glow.act == Act::Blend && glow.weight == 8;
        weights[0] = _mm512_set1_epi16(ordinary.weight);
        weights[1] = _mm512_set1_epi16(shadow.weight);
        weights[2] = _mm512_set1_epi16(glow.weight);
    }

    // 32 pixels at a time; the last group of a stretch loads and stores only its pixels. A
    // stretch without pixels of a class that does more than its colour is plain colours, and so
    // is any group of another stretch without them.
    void Literals(uint16_t* d, const uint8_t* b, int32_t n, const FrameSpan& span) const {
        const bool plain = Plain || (ordinary.act == Act::Colour &&
                                     !((span.classes & FrameSpanGlow) != 0 && glowActs) &&
                                     !((span.classes & FrameSpanShadow) != 0 && shadowActs));
        if (plain) {
            Groups(d, b, n, [&](uint16_t* to, const uint8_t*, __m256i bytes, __mmask32 lanes) {
                _mm512_mask_storeu_epi16(to, lanes, colours.Look(Widen(bytes)));
            });
            return;
        }
        if (span.classes == FrameSpanGlow && halfGlowOnly) {
            // The usual translucent glow over plain pixels: one compare finds the lanes to blend.
            Groups(d, b, n, [&](uint16_t* to, const uint8_t*, __m256i bytes, __mmask32 lanes) {
                const __m512i colour = colours.Look(Widen(bytes));
                const __mmask32 glows = _mm256_mask_cmpge_epu8_mask(
                    lanes, bytes, _mm256_set1_epi8(static_cast<char>(239)));
                const __m512i dest = _mm512_maskz_loadu_epi16(glows, to);
                _mm512_mask_storeu_epi16(
                    to, lanes,
                    _mm512_mask_mov_epi16(colour, glows, HalfBlendLanes<Is555>(dest, colour)));
            });
            return;
        }
        Groups(d, b, n, [&](uint16_t* to, const uint8_t* from, __m256i bytes, __mmask32 lanes) {
            if (_mm256_mask_cmpge_epu8_mask(lanes, bytes, specialFrom) == 0) {
                _mm512_mask_storeu_epi16(to, lanes, colours.Look(Widen(bytes)));
            } else {
                Group(to, from, bytes, lanes);
            }
        });
    }

    // Hands `draw` the stretch 32 pixels at a time; the last group loads and stores only its
    // pixels.
    template <class DrawGroup>
    static void Groups(uint16_t* d, const uint8_t* b, int32_t n, const DrawGroup& draw) {
        int32_t i = 0;
        for (; i + 32 <= n; i += 32)
            draw(d + i, b + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)),
                 _cvtu32_mask32(0xFFFFFFFFu));
        if (i < n) {
            const __mmask32 lanes = FirstLanes(static_cast<size_t>(n - i));
            draw(d + i, b + i, _mm256_maskz_loadu_epi8(lanes, b + i), lanes);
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
        const uint32_t shadows = _cvtmask32_u32(shadowLanes);
        const uint32_t glows = _cvtmask32_u32(glowLanes);
        const uint32_t ordinaries = _cvtmask32_u32(lanes) & ~(shadows | glows);
        // Each act's lanes, from each class's all-or-nothing mask of the acts: no branch and no
        // indexed store that a later read would have to wait for.
        auto lanesOf = [&](Act act) {
            const int a = static_cast<int>(act);
            return _cvtu32_mask32((ordinaries & ordinaryIs[a]) | (shadows & shadowIs[a]) |
                                  (glows & glowIs[a]));
        };
        const __mmask32 blend = lanesOf(Act::Blend);
        const __mmask32 darken = lanesOf(Act::Darken);
        __m512i out = colour;
        if ((blend | darken) != 0) {
            const __m512i dest = _mm512_maskz_loadu_epi16(blend | darken, d);
            if (blend != 0) {
                if (halfBlends) {
                    out = _mm512_mask_mov_epi16(out, blend, HalfBlendLanes<Is555>(dest, colour));
                } else {
                    const __m512i weight = _mm512_mask_mov_epi16(
                        _mm512_mask_mov_epi16(weights[0], shadowLanes, weights[1]), glowLanes,
                        weights[2]);
                    out =
                        _mm512_mask_mov_epi16(out, blend, BlendLanes<Is555>(dest, colour, weight));
                }
            }
            if (darken != 0) {
                const __m512i level = _mm512_sub_epi16(
                    indices, _mm512_mask_mov_epi16(_mm512_set1_epi16(238), shadowLanes,
                                                   _mm512_set1_epi16(246)));
                out = _mm512_mask_mov_epi16(out, darken, DarkenLanes<Is555>(dest, level));
            }
        }
        _mm512_mask_storeu_epi16(d, lanesOf(Act::Colour) | blend | darken, out);
        if constexpr (!Tables) return;
        // The rest one by one, on the pixels the store left alone.
        for (uint32_t t = _cvtmask32_u32(lanesOf(Act::Table)); t != 0; t &= t - 1) {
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
    // Per act: all lanes if the class does it, else none.
    uint32_t ordinaryIs[ActCount], shadowIs[ActCount], glowIs[ActCount];
    RunAct runs = RunAct::Keep;
    bool halfBlends = false;
    bool halfGlowOnly = false;
    bool glowActs = false;
    bool shadowActs = false;
    __m512i runColour;
    __m256i specialFrom;
    __m512i weights[3];
};

template <bool Is555>
void Draw(const FramePicture& picture, const FrameCell& cell, uint16_t* target, ptrdiff_t pitch,
          const uint16_t* palette, const PixelOperationTable& table,
          const RunLengthDrawModes& modes) {
    // Only the sink drawn with is set up: the palette's registers are loaded once per frame.
    const Act acts[3] = {WholeAct(modes.whole).act, ModeAct(modes.shadow, modes.whole).act,
                         ModeAct(modes.glow, modes.whole).act};
    auto any = [&](Act act) { return acts[0] == act || acts[1] == act || acts[2] == act; };
    if (!any(Act::Blend) && !any(Act::Keep) && !any(Act::Darken) && !any(Act::Table)) {
        spritewalk::WalkFrameSpans(picture, cell, target, pitch,
                                   VectorSink<Is555, true>(palette, table, modes));
    } else if (!any(Act::Table)) {
        spritewalk::WalkFrameSpans(picture, cell, target, pitch,
                                   VectorSink<Is555, false>(palette, table, modes));
    } else {
        spritewalk::WalkFrameSpans(picture, cell, target, pitch,
                                   VectorSink<Is555, false, true>(palette, table, modes));
    }
}

}  // namespace

void DrawFrameSpansAvx512(const FramePicture& picture, const FrameCell& cell, uint16_t* target,
                          ptrdiff_t pitch, const uint16_t* palette,
                          const PixelOperationTable& table, const RunLengthDrawModes& modes) {
    if (modes.is555) {
        Draw<true>(picture, cell, target, pitch, palette, table, modes);
    } else {
        Draw<false>(picture, cell, target, pitch, palette, table, modes);
    }
}
