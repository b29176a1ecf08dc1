// Compiled with -mavx512f -mavx512bw -mavx512vl: called only when the processor has them.
#include <immintrin.h>

#include <cstdint>

#include "platform/display/pixel_rows.h"

namespace tess::display::simd {

// Masked stores write only the pixels that are not the key, so the destination is never read;
// the last partial vector is loaded and stored under a mask of the pixels left.
void CopyKeyedRowAvx512(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
    const __m512i keys = _mm512_set1_epi16(static_cast<short>(key));
    int32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m512i source = _mm512_loadu_si512(from + i);
        _mm512_mask_storeu_epi16(to + i, _mm512_cmpneq_epi16_mask(source, keys), source);
    }
    if (i < count) {
        const __mmask32 left = _cvtu32_mask32((1u << (count - i)) - 1);
        const __m512i source = _mm512_maskz_loadu_epi16(left, from + i);
        _mm512_mask_storeu_epi16(to + i, left & _mm512_cmpneq_epi16_mask(source, keys), source);
    }
}

}  // namespace tess::display::simd
