// The 256 colours of a palette held in AVX-512 registers, for the files compiled with
// -mavx512f -mavx512bw -mavx512vl alone.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace {

// The 256 colours in eight registers of 32; a permute of two of them picks by the low six bits
// of an index, bits 6 and 7 choose among the four results.
struct PaletteRegisters {
    explicit PaletteRegisters(const uint16_t* palette) {
        for (int k = 0; k < 8; ++k) part[k] = _mm512_loadu_si512(palette + 32 * k);
    }
    __m512i Look(__m512i indices) const {
        const __m512i low = _mm512_permutex2var_epi16(part[0], indices, part[1]);
        const __m512i second = _mm512_permutex2var_epi16(part[2], indices, part[3]);
        const __m512i third = _mm512_permutex2var_epi16(part[4], indices, part[5]);
        const __m512i high = _mm512_permutex2var_epi16(part[6], indices, part[7]);
        const __mmask32 bit6 = _mm512_test_epi16_mask(indices, _mm512_set1_epi16(64));
        const __mmask32 bit7 = _mm512_test_epi16_mask(indices, _mm512_set1_epi16(128));
        return _mm512_mask_mov_epi16(_mm512_mask_mov_epi16(low, bit6, second), bit7,
                                     _mm512_mask_mov_epi16(third, bit6, high));
    }
    __m512i Look32(__m256i bytes) const { return Look(_mm512_cvtepu8_epi16(bytes)); }
    // The colours of 64 byte indices: pixels 0..31 in `first`, 32..63 in `second`.
    void LookWide(__m512i bytes, __m512i& first, __m512i& second) const {
        first = Look(_mm512_cvtepu8_epi16(_mm512_castsi512_si256(bytes)));
        second = Look(_mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(bytes, 1)));
    }
    __m512i part[8];
};

#ifdef __AVX512VBMI__
// The same with byte permutes: the palette's low and high bytes in four registers each, 64
// pixels looked up with four permutes where the word tables take eight.
struct PaletteBytes {
    explicit PaletteBytes(const uint16_t* palette) {
        const __m512i even = _mm512_set_epi64(
            0x7E7C7A7876747270, 0x6E6C6A6866646260, 0x5E5C5A5856545250, 0x4E4C4A4846444240,
            0x3E3C3A3836343230, 0x2E2C2A2826242220, 0x1E1C1A1816141210, 0x0E0C0A0806040200);
        const __m512i odd = _mm512_add_epi8(even, _mm512_set1_epi8(1));
        for (int k = 0; k < 4; ++k) {
            const __m512i a = _mm512_loadu_si512(palette + 64 * k);
            const __m512i b = _mm512_loadu_si512(palette + 64 * k + 32);
            low[k] = _mm512_permutex2var_epi8(a, even, b);
            high[k] = _mm512_permutex2var_epi8(a, odd, b);
        }
    }
    void LookWide(__m512i bytes, __m512i& first, __m512i& second) const {
        // The quarters put in the order the unpacking takes them: eight pixels from the first
        // half, then eight from the second, in each 128-bit lane.
        const __m512i order =
            _mm512_permutexvar_epi64(_mm512_set_epi64(7, 3, 6, 2, 5, 1, 4, 0), bytes);
        const __mmask64 top = _mm512_movepi8_mask(order);
        const __m512i lo =
            _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(low[0], order, low[1]),
                                   _mm512_permutex2var_epi8(low[2], order, low[3]));
        const __m512i hi =
            _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(high[0], order, high[1]),
                                   _mm512_permutex2var_epi8(high[2], order, high[3]));
        first = _mm512_unpacklo_epi8(lo, hi);
        second = _mm512_unpackhi_epi8(lo, hi);
    }
    __m512i Look32(__m256i bytes) const {
        __m512i first, second;
        LookWide(_mm512_castsi256_si512(bytes), first, second);
        return first;
    }
    __m512i low[4], high[4];
};
#endif

inline __m512i Widen(__m256i bytes) {
    return _mm512_cvtepu8_epi16(bytes);
}

}  // namespace
