// Compiled for AVX-512 with byte permutes: called only when the processor has them.
#include <immintrin.h>

#include "frame/archives/unscramble.h"

// The 256-byte table in four registers: two permutes look each byte up in both halves of the
// table by its low seven bits, its top bit chooses the half.
void unscramble::Avx512(uint8_t* p, size_t count, const uint8_t* table) {
    const __m512i t0 = _mm512_loadu_si512(table);
    const __m512i t1 = _mm512_loadu_si512(table + 64);
    const __m512i t2 = _mm512_loadu_si512(table + 128);
    const __m512i t3 = _mm512_loadu_si512(table + 192);
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i v = _mm512_loadu_si512(p + i);
        const __m512i lower = _mm512_permutex2var_epi8(t0, v, t1);
        const __m512i upper = _mm512_permutex2var_epi8(t2, v, t3);
        _mm512_storeu_si512(p + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), lower, upper));
    }
    for (; i < count; ++i) p[i] = table[p[i]];
}
