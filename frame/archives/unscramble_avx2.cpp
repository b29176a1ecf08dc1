// Compiled with -mavx2: called only when the processor has AVX2.
#include <immintrin.h>

#include "frame/archives/unscramble.h"

// The 256-byte table as sixteen tables of 16 bytes, one per high half-byte: each byte is looked
// up by its low half-byte in all sixteen, and keeps the answer of the table of its high one.
void unscramble::Avx2(uint8_t* p, size_t count, const uint8_t* table) {
    __m256i tables[16];
    for (int k = 0; k < 16; ++k) {
        tables[k] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
    }
    const __m256i lowHalf = _mm256_set1_epi8(0x0F);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i low = _mm256_and_si256(v, lowHalf);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), lowHalf);
        __m256i out = _mm256_setzero_si256();
        for (int k = 0; k < 16; ++k) {
            const __m256i mine = _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(k)));
            out = _mm256_or_si256(out, _mm256_and_si256(_mm256_shuffle_epi8(tables[k], low), mine));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), out);
    }
    for (; i < count; ++i) p[i] = table[p[i]];
}
