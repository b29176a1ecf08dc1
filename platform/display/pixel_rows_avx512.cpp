// Compiled with -mavx512f -mavx512bw -mavx512vl: called only when the processor has them.
#include <immintrin.h>

#include <cstdint>

#include "platform/display/pixel_rows.h"

namespace tess::display::simd {

namespace {

// Copies the pixels of `lanes` that are not the key; only they are read and written.
inline void CopyKeyedLanes(uint16_t* to, const uint16_t* from, __mmask32 lanes, __m512i keys) {
    const __m512i source = _mm512_maskz_loadu_epi16(lanes, from);
    _mm512_mask_storeu_epi16(to, lanes & _mm512_cmpneq_epi16_mask(source, keys), source);
}

inline __mmask32 FirstLanes(int32_t count) {
    return _cvtu32_mask32(count >= 32 ? ~0u : (1u << count) - 1);
}

}  // namespace

// Masked stores write only the pixels that are not the key, so the destination is never read.
// A first masked step reaches the destination's next 64-byte line: every whole step after it
// stores one cache line instead of parts of two (a row of a surface starts anywhere in a line).
// The last partial vector is loaded and stored under a mask of the pixels left. The steps go
// forward, so a destination behind its source in the same row reads each source pixel before
// it is overwritten.
void CopyKeyedRowAvx512(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
    const __m512i keys = _mm512_set1_epi16(static_cast<short>(key));
    int32_t i = static_cast<int32_t>((64 - (reinterpret_cast<uintptr_t>(to) & 63)) & 63) / 2;
    if (i > count) i = count;
    if (i > 0) CopyKeyedLanes(to, from, FirstLanes(i), keys);
    for (; i + 32 <= count; i += 32) {
        const __m512i source = _mm512_loadu_si512(from + i);
        _mm512_mask_storeu_epi16(to + i, _mm512_cmpneq_epi16_mask(source, keys), source);
    }
    if (i < count) CopyKeyedLanes(to + i, from + i, FirstLanes(count - i), keys);
}

}  // namespace tess::display::simd
