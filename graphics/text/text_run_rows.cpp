/*
 * Chooses the row function for a SIMD path and supplies the plain form, which runs one whole pass
 * over the row per plane.
 */
#include "graphics/text/text_run_rows.h"

using tess::display::SimdPath;

void textrows::RunRowPlain(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
                           const uint16_t* segments, int32_t segmentCount, int32_t from, int32_t to,
                           const GlyphOpColours& colours, bool is555) {
    // Ascending order matters, as each plane blends into the pixels the previous one left in `d`.
    for (int32_t k = 0; k < planeCount; ++k) {
        pixelrows::Plain.glyphOps(d, planes[k], segments, segmentCount, from, to, colours, is555);
    }
}

TextRunRowFunction TextRunRowFor(SimdPath path) {
    // Checked first, so callers must expect null.
    if (!tess::display::SimdPathAvailable(path)) return nullptr;
    switch (path) {
        case SimdPath::Avx512:
            return textrows::RunRowAvx512;
        case SimdPath::Avx2:
            return textrows::RunRowAvx2;
        case SimdPath::Sse2:
            return textrows::RunRowSse2;
        default:
            return textrows::RunRowPlain;
    }
}

TextRunRowFunction TextRunRow() {
    return TextRunRowFor(tess::display::ActiveSimdPath());
}
