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
    __m512i part[8];
};

inline __m512i Widen(__m256i bytes) {
    return _mm512_cvtepu8_epi16(bytes);
}

}  // namespace
