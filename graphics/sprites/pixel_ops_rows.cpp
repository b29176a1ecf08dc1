/*
 * Applies the pixel operations to rows of 16-bit pixels, one pixel at a time, and picks the form
 * that serves each row call. The plain loops sit in a constant table of the same type as the
 * vector tables, so callers reach either through the same function pointers. The row functions
 * look up the active form on each call. Those that read a second picture first test for overlap
 * and fall back to the plain table.
 */
#include "graphics/sprites/pixel_ops_rows.h"

#include "graphics/pictures/pixel_colour.h"

using tess::display::SimdPath;

namespace {

void MixColourPlain(uint16_t* d, int32_t count, uint16_t colour, int32_t weight, bool is555) {
    for (int32_t i = 0; i < count; ++i) d[i] = MixColour(colour, d[i], weight, is555);
}

void MixPicturePlain(uint16_t* d, const uint16_t* s, int32_t count, int32_t sourceWeight,
                     bool keyed, bool is555) {
    // On 5-5-5 bit 15 carries no colour: the key compares on the other 15 bits.
    const uint16_t mask = is555 ? 0x7FFF : 0xFFFF;
    const uint16_t key = MagentaKey(is555) & mask;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t p = s[i];
        if (keyed && (p & mask) == key) continue;
        d[i] = MixColour(p, d[i], sourceWeight, is555);
    }
}

void ShadowPicturePlain(uint16_t* d, const uint16_t* s, int32_t count, bool is555) {
    const uint16_t mask = is555 ? 0x7FFF : 0xFFFF;
    const uint16_t key = MagentaKey(is555) & mask;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t p = s[i];
        if ((p & mask) == key) continue;
        // With bit 15 masked off, 0x8000 counts as 0 on 5-5-5 and darkens the destination, while a
        // copied pixel keeps its bit 15.
        d[i] = (p & mask) == 0 ? ShadowColour(d[i], is555) : p;
    }
}

void HalvePlain(uint16_t* d, int32_t count, bool is555) {
    // The mask clears the bit that each channel shifts into the top of its neighbour: on 5-6-5,
    // 0xFFFF becomes 0x7FFF, then 0x7BEF, which is 15, 31, 15.
    const uint16_t half = is555 ? 0x3DEF : 0x7BEF;
    for (int32_t i = 0; i < count; ++i) d[i] = static_cast<uint16_t>((d[i] >> 1) & half);
}

void GlyphOpsPlain(uint16_t* d, const uint8_t* ops, const uint16_t* segments, int32_t segmentCount,
                   int32_t from, int32_t to, const GlyphOpColours& colours, bool is555) {
    const int redShift = is555 ? 10 : 11;
    const int greenMask = is555 ? 0x1F : 0x3F;
    for (int32_t k = 0; k < segmentCount; ++k) {
        // A piece wholly outside [from, to) gets first >= end and draws nothing.
        const int32_t first = segments[2 * k] > from ? segments[2 * k] : from;
        const int32_t end = segments[2 * k + 1] < to ? segments[2 * k + 1] : to;
        for (int32_t i = first; i < end; ++i) {
            const int level = ops[i] & 15;
            if (level == 0) continue;
            const int c = (ops[i] >> 4) & 1;
            if (level >= 14) {
                d[i] = colours.packed[c];
                continue;
            }
            // The two weights add up to 16, which keeps a mixed channel within its field: level 7
            // gives 9 and 7, so red 31 over 0 becomes 279 / 16 = 17.
            const int share = level + 2;
            const int rest = 14 - level;
            const int r = (share * colours.red[c] + rest * ((d[i] >> redShift) & 0x1F)) / 16;
            const int g = (share * colours.green[c] + rest * ((d[i] >> 5) & greenMask)) / 16;
            const int b = (share * colours.blue[c] + rest * (d[i] & 0x1F)) / 16;
            d[i] = static_cast<uint16_t>((r << redShift) | (g << 5) | b);
        }
    }
}

// True when the destination starts inside the source but after its first pixel, so a forward loop
// reads back pixels it has already written: with d = s + 1, writing d[0] changes s[1], the next
// pixel read.
bool Overlaps(const uint16_t* d, const uint16_t* s, int32_t count) {
    return d > s && d < s + count;
}

}  // namespace

const PixelRowOperations pixelrows::Plain = {MixColourPlain, MixPicturePlain, ShadowPicturePlain,
                                             HalvePlain, GlyphOpsPlain};

const PixelRowOperations* PixelRowOperationsFor(SimdPath path) {
    if (!tess::display::SimdPathAvailable(path)) return nullptr;
    switch (path) {
        // AVX-512 has no row table of its own and shares the AVX2 one.
        case SimdPath::Avx512:
        case SimdPath::Avx2:
            return &pixelrows::Avx2;
        case SimdPath::Sse2:
            return &pixelrows::Sse2;
        default:
            return &pixelrows::Plain;
    }
}

const PixelRowOperations& PixelRows() {
    return *PixelRowOperationsFor(tess::display::ActiveSimdPath());
}

void MixColourRow(uint16_t* d, int32_t count, uint16_t colour, int32_t weight, bool is555) {
    PixelRows().mixColour(d, count, colour, weight, is555);
}

void MixPictureRow(uint16_t* d, const uint16_t* s, int32_t count, int32_t sourceWeight, bool keyed,
                   bool is555) {
    const PixelRowOperations& rows = Overlaps(d, s, count) ? pixelrows::Plain : PixelRows();
    rows.mixPicture(d, s, count, sourceWeight, keyed, is555);
}

void ShadowPictureRow(uint16_t* d, const uint16_t* s, int32_t count, bool is555) {
    const PixelRowOperations& rows = Overlaps(d, s, count) ? pixelrows::Plain : PixelRows();
    rows.shadowPicture(d, s, count, is555);
}

void HalveRow(uint16_t* d, int32_t count, bool is555) {
    PixelRows().halve(d, count, is555);
}

void GlyphOpsRow(uint16_t* d, const uint8_t* ops, const uint16_t* segments, int32_t segmentCount,
                 int32_t from, int32_t to, const GlyphOpColours& colours, bool is555) {
    PixelRows().glyphOps(d, ops, segments, segmentCount, from, to, colours, is555);
}
