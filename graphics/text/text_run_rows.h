// One row of a kept text run drawn with all of its blend planes in one pass: each pixel is read
// once, takes the blend of every plane in order and is written once. Exists as the plain loop
// (each plane through the plain glyphOps of pixel_ops_rows.h, the reference) and in the vector
// forms of platform/display's pixel_rows.h; every form gives the same pixels.
#pragma once

#include <cstdint>

#include "graphics/sprites/pixel_ops_rows.h"
#include "platform/display/pixel_rows.h"

// Applies, over the pieces [segments[2k], segments[2k + 1]) of the row cut to [from, to), the
// ops of `planes[0]`, then those of `planes[1]`, and so on (`planeCount` of them, each with the
// op bytes of glyphOps). Every op of a later plane must lie where the first plane has an op (a
// pixel's blends fill the planes from the first), so the first plane's pieces hold them all.
// Each plane may be read up to 32 bytes past the last piece; pixels inside [from, to) next to a
// piece may be read and written back unchanged.
using TextRunRowFunction = void (*)(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
                                    const uint16_t* segments, int32_t segmentCount, int32_t from,
                                    int32_t to, const GlyphOpColours& colours, bool is555);

// The function of one form (null for a form this processor cannot run), and of the form in use.
TextRunRowFunction TextRunRowFor(tess::display::SimdPath path);
TextRunRowFunction TextRunRow();

namespace textrows {
void RunRowPlain(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
                 const uint16_t* segments, int32_t segmentCount, int32_t from, int32_t to,
                 const GlyphOpColours& colours, bool is555);
void RunRowSse2(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
                const uint16_t* segments, int32_t segmentCount, int32_t from, int32_t to,
                const GlyphOpColours& colours, bool is555);
void RunRowAvx2(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
                const uint16_t* segments, int32_t segmentCount, int32_t from, int32_t to,
                const GlyphOpColours& colours, bool is555);
void RunRowAvx512(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
                  const uint16_t* segments, int32_t segmentCount, int32_t from, int32_t to,
                  const GlyphOpColours& colours, bool is555);
}  // namespace textrows
