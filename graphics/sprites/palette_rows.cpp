/*
 * Holds the plain row loops and picks between them and the AVX-512 table according to the SIMD
 * path.
 */
#include "graphics/sprites/palette_rows.h"

using tess::display::SimdPath;

namespace {

void PaletteCopyPlain(uint16_t* d, const uint8_t* b, int32_t count, const uint16_t* palette) {
    for (int32_t i = 0; i < count; ++i) d[i] = palette[b[i]];
}

void PaletteKeyedPlain(uint16_t* d, const uint8_t* b, int32_t count, const uint16_t* palette) {
    for (int32_t i = 0; i < count; ++i) {
        if (b[i] != TransparentPaletteIndex) d[i] = palette[b[i]];
    }
}

}  // namespace

const PaletteRowOperations palettes::Plain = {PaletteCopyPlain, PaletteKeyedPlain};

// An available path other than Avx512 gets the plain loops; null means only that the path is
// unavailable.
const PaletteRowOperations* PaletteRowOperationsFor(SimdPath path) {
    if (!tess::display::SimdPathAvailable(path)) return nullptr;
    return path == SimdPath::Avx512 ? &palettes::Avx512 : &palettes::Plain;
}

// Dereferences without a check, so the active path must be an available one.
const PaletteRowOperations& PaletteRows() {
    return *PaletteRowOperationsFor(tess::display::ActiveSimdPath());
}
