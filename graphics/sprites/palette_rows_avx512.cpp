// Compiled with -mavx512f -mavx512bw -mavx512vl: reached only when the processor has them.
#include <immintrin.h>

#include <cstdint>

#include "graphics/sprites/palette_registers_avx512.h"
#include "graphics/sprites/palette_rows.h"

namespace {

// Runs `body(pixels, indices, store mask)` over the row 32 pixels at a time; the last partial
// group reads and writes only the pixels left.
template <class Body>
inline void ForEachGroup(uint16_t* d, const uint8_t* b, int32_t count, Body body) {
    int32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        body(d + i, bytes, _cvtu32_mask32(0xFFFFFFFFu));
    }
    if (i < count) {
        const __mmask32 left = _cvtu32_mask32((1u << (count - i)) - 1);
        body(d + i, _mm256_maskz_loadu_epi8(left, b + i), left);
    }
}

// Below this many pixels a row costs less looked up one by one than the palette's eight loads:
// sprite frames hand over many short runs between their shadow and glow pixels.
constexpr int32_t ShortRow = 16;

void CopyAvx512(uint16_t* d, const uint8_t* b, int32_t count, const uint16_t* palette) {
    if (count < ShortRow) {
        for (int32_t i = 0; i < count; ++i) d[i] = palette[b[i]];
        return;
    }
    const PaletteRegisters colours(palette);
    ForEachGroup(d, b, count, [&](uint16_t* to, __m256i bytes, __mmask32 store) {
        _mm512_mask_storeu_epi16(to, store, colours.Look(Widen(bytes)));
    });
}

void KeyedAvx512(uint16_t* d, const uint8_t* b, int32_t count, const uint16_t* palette) {
    if (count < ShortRow) {
        for (int32_t i = 0; i < count; ++i) {
            if (b[i] != TransparentPaletteIndex) d[i] = palette[b[i]];
        }
        return;
    }
    const PaletteRegisters colours(palette);
    const __m256i transparent = _mm256_set1_epi8(static_cast<char>(TransparentPaletteIndex));
    ForEachGroup(d, b, count, [&](uint16_t* to, __m256i bytes, __mmask32 store) {
        const __mmask32 drawn = store & _mm256_cmpneq_epi8_mask(bytes, transparent);
        if (drawn != 0) _mm512_mask_storeu_epi16(to, drawn, colours.Look(Widen(bytes)));
    });
}

}  // namespace

const PaletteRowOperations palettes::Avx512 = {CopyAvx512, KeyedAvx512};
