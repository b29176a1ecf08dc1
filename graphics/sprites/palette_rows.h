// Rows of 8-bit palette indices drawn as 16-bit colours: the literal pixels of sprite frames and
// the rows of terrain tiles. Exists as the plain loop (the reference, and what runs on processors
// without AVX-512) and an AVX-512 form that looks 32 colours up at a time with word permutes over
// the palette held in registers; both give the same pixels and touch nothing outside the row.
#pragma once

#include <cstdint>

#include "platform/display/pixel_rows.h"

inline constexpr uint8_t TransparentPaletteIndex = 255;

struct PaletteRowOperations {
    // d[i] = palette[b[i]] for i < count.
    void (*copy)(uint16_t* d, const uint8_t* b, int32_t count, const uint16_t* palette);
    // The same, leaving d[i] where b[i] is the transparent index.
    void (*keyed)(uint16_t* d, const uint8_t* b, int32_t count, const uint16_t* palette);
};

// The operations of one form (null for a form this processor cannot run), and of the form in
// use (the AVX-512 form on the AVX-512 path, else the plain loop).
const PaletteRowOperations* PaletteRowOperationsFor(tess::display::SimdPath path);
const PaletteRowOperations& PaletteRows();

namespace palettes {
extern const PaletteRowOperations Plain;
extern const PaletteRowOperations Avx512;
}  // namespace palettes
