// Whole rows of the pixel operations that the drawing primitives apply to long spans: mixing a
// colour into a span, the translucent and the shadowed picture draws, and halving a span. Each
// exists as the plain loop (the reference) and in the vector forms of platform/display's
// pixel_rows.h; the form in use is the one chosen there, and every form gives the same pixels.
#pragma once

#include <cstdint>

#include "platform/display/pixel_rows.h"

// The two colours of glyphOps: channels at the display's field widths, and the packed colour.
struct GlyphOpColours {
    uint16_t red[2];
    uint16_t green[2];
    uint16_t blue[2];
    uint16_t packed[2];
};

struct PixelRowOperations {
    // d[i] = MixColour(colour, d[i], weight): `weight` sixteenths of the colour.
    void (*mixColour)(uint16_t* d, int32_t count, uint16_t colour, int32_t weight, bool is555);
    // The translucent picture draw: d[i] = MixColour(s[i], d[i], sourceWeight), skipping the
    // magenta key when `keyed` (on 5-5-5 the key compares without bit 15).
    void (*mixPicture)(uint16_t* d, const uint16_t* s, int32_t count, int32_t sourceWeight,
                       bool keyed, bool is555);
    // The shadowed picture draw: the key is skipped, a source pixel 0 turns the destination
    // into its shadow (3/8 of each channel), any other source pixel is copied.
    void (*shadowPicture)(uint16_t* d, const uint16_t* s, int32_t count, bool is555);
    // Each pixel becomes half as bright: (p >> 1) & the mask of the layout.
    void (*halve)(uint16_t* d, int32_t count, bool is555);
    // Text coverage over the pieces [segments[2k], segments[2k + 1]) of one row, cut to
    // [from, to): each byte of `ops` is a level 0..15 in its low four bits and a colour (0 or
    // 1) in bit 4. Level 0 leaves the pixel, 14 and 15 give the colour's packed value, the
    // others mix (level + 2) sixteenths of the colour into it on the display's full field widths
    // (6-bit green on 5-6-5).
    // `ops` may be read up to 32 bytes past the last piece; pixels inside [from, to) next to a
    // piece may be read and written back unchanged.
    void (*glyphOps)(uint16_t* d, const uint8_t* ops, const uint16_t* segments,
                     int32_t segmentCount, int32_t from, int32_t to, const GlyphOpColours& colours,
                     bool is555);
};

// The operations of one form (null for a form this processor cannot run).
const PixelRowOperations* PixelRowOperationsFor(tess::display::SimdPath path);
// The operations of the form in use. Rows whose destination lies just ahead of their source
// in the same picture go through the plain form, which alone gives that overlap's result.
const PixelRowOperations& PixelRows();

// The same, with the overlap rule applied.
void MixColourRow(uint16_t* d, int32_t count, uint16_t colour, int32_t weight, bool is555);
void MixPictureRow(uint16_t* d, const uint16_t* s, int32_t count, int32_t sourceWeight, bool keyed,
                   bool is555);
void ShadowPictureRow(uint16_t* d, const uint16_t* s, int32_t count, bool is555);
void HalveRow(uint16_t* d, int32_t count, bool is555);
void GlyphOpsRow(uint16_t* d, const uint8_t* ops, const uint16_t* segments, int32_t segmentCount,
                 int32_t from, int32_t to, const GlyphOpColours& colours, bool is555);

namespace pixelrows {
extern const PixelRowOperations Plain;
extern const PixelRowOperations Sse2;
extern const PixelRowOperations Avx2;
}  // namespace pixelrows
