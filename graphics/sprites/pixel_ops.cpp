/*
 * Builds a table of pixel operations for each 16-bit layout at compile time, so the layout is
 * chosen once per table and not per pixel. The direct functions choose it on each call: TintPixel
 * goes through the table, the others straight to the templates. The colour-cycle phase is the one
 * piece of mutable state, read by the cycling blend.
 */
#include "graphics/sprites/pixel_ops.h"

#include "graphics/sprites/pixel_ops_inline.h"

namespace {

using pixelops::Blend;
using pixelops::Darken;
using pixelops::Halve;
using pixelops::Layout;

uint16_t g_colourCyclePhase = 0;

// How one channel moves under a tint.
enum Move { Up, Down, UpTwice, Keep };

template <bool Is555>
void Tint(uint16_t* d, int32_t level, Move red, Move green, Move blue) {
    using L = Layout<Is555>;
    if (level < 1 || level > 8) return;
    const uint32_t c = *d;
    // The fields of the negated colour stand in for (maximum - channel); the borrow keeps the
    // zero channels below the lowest lit one at 0, so black stays black.
    const uint32_t n = (0x10000u - c) & 0xFFFFu;
    // Since the shift rounds down, small moves vanish. At level 8 a value of 10 with complement 21
    // goes Up to 15, Down to 8 and UpTwice to 20.
    auto move = [level](int32_t value, int32_t complement, Move m) -> int32_t {
        switch (m) {
            case Up:
                return value + ((complement * level) >> 5);
            case Down:
                return value - ((value * level) >> 5);
            case UpTwice:
                return value + ((complement * 2 * level) >> 5);
            default:
                return value;
        }
    };
    *d = L::Pack(move(L::Red(c), L::Red(n), red), move(L::Green(c), L::Green(n), green),
                 move(L::Blue(c), L::Blue(n), blue));
}

template <bool Is555>
void Grey(uint16_t* d) {
    using L = Layout<Is555>;
    const uint32_t c = *d;
    // Brings green to the 8-bit scale of the other channels. In 5-6-5, channels 10, 20, 30 become
    // 80, 80, 240, average 133, and pack as 16, 33, 16.
    const int32_t green8 = Is555 ? L::Green(c) << 3 : L::Green(c) << 2;
    const int32_t g = ((L::Red(c) << 3) + green8 + (L::Blue(c) << 3)) / 3;
    *d = L::Pack(g >> 3, Is555 ? g >> 3 : g >> 2, g >> 3);
}

// Table entries. Blends take the source colour from the draw's palette.
template <bool Is555, int Weight>
void BlendOp(uint16_t* d, uint8_t index, const uint16_t* palette, int32_t) {
    Blend<Is555>(d, palette[index], Weight);
}

template <bool Is555>
void CycleOp(uint16_t* d, uint8_t index, const uint16_t* palette, int32_t) {
    // The 16-bit wrap turns an index + phase below 239 into a large j, so one test rejects both
    // ends. At phase 3, index 240 gives j 4 and weight 12.
    const uint16_t j = static_cast<uint16_t>(index + g_colourCyclePhase - 239);
    if (j > 15) return;
    Blend<Is555>(d, palette[index], 16 - j);
}

template <bool Is555>
void DarkenOp(uint16_t* d, uint8_t, const uint16_t*, int32_t level) {
    Darken<Is555>(d, level);
}

template <bool Is555, Move R, Move G, Move B>
void TintOp(uint16_t* d, uint8_t, const uint16_t*, int32_t level) {
    Tint<Is555>(d, level, R, G, B);
}

// The order must match the PixelOp constants in the header, since callers index by them. The fades
// run from weight 15 at entry 6 down to 2 at entry 19.
template <bool Is555>
constexpr PixelOperationTable MakeTable = {
    NoOperation,
    BlendOp<Is555, 11>,
    BlendOp<Is555, 8>,
    BlendOp<Is555, 5>,
    CycleOp<Is555>,
    NoOperation,
    BlendOp<Is555, 15>,
    BlendOp<Is555, 14>,
    BlendOp<Is555, 13>,
    BlendOp<Is555, 12>,
    BlendOp<Is555, 11>,
    BlendOp<Is555, 10>,
    BlendOp<Is555, 9>,
    BlendOp<Is555, 8>,
    BlendOp<Is555, 7>,
    BlendOp<Is555, 6>,
    BlendOp<Is555, 5>,
    BlendOp<Is555, 4>,
    BlendOp<Is555, 3>,
    BlendOp<Is555, 2>,
    DarkenOp<Is555>,
    TintOp<Is555, Up, Up, Up>,
    TintOp<Is555, Up, Down, Down>,
    TintOp<Is555, Down, Up, Down>,
    TintOp<Is555, Down, Keep, UpTwice>,
    TintOp<Is555, Up, Down, UpTwice>,
    TintOp<Is555, Up, Up, Down>,
};

}  // namespace

void NoOperation(uint16_t*, uint8_t, const uint16_t*, int32_t) {}

const PixelOperationTable& GetPixelOperationTable(bool is555) {
    return is555 ? MakeTable<true> : MakeTable<false>;
}

// The phase stays in force for every later cycling blend, in both layouts, until it is set again
// or cleared.
void SetColourCyclePhase(uint16_t phase) {
    g_colourCyclePhase = phase;
}
void ClearColourCyclePhase() {
    g_colourCyclePhase = 0;
}
uint16_t GetColourCyclePhase() {
    return g_colourCyclePhase;
}

void DarkenPixel(uint16_t& pixel, int32_t level, bool is555) {
    is555 ? Darken<true>(&pixel, level) : Darken<false>(&pixel, level);
}

void TintPixel(uint16_t& pixel, PixelTint tint, int32_t level, bool is555) {
    // Relies on PixelTint listing its values in the order of entries 21 to 26: Yellow is 5, so
    // entry 26. The tint operations ignore index and palette, which is why 0 and null will do.
    const int entry = PixelOpLighten + static_cast<int>(tint);
    GetPixelOperationTable(is555)[entry](&pixel, 0, nullptr, level);
}

void BlendPixel(uint16_t& pixel, uint16_t source, int32_t weight, bool is555) {
    if (weight < 0 || weight > 16) return;
    is555 ? Blend<true>(&pixel, source, weight) : Blend<false>(&pixel, source, weight);
}

void GreyPixel(uint16_t& pixel, bool is555) {
    is555 ? Grey<true>(&pixel) : Grey<false>(&pixel);
}

void HalvePixelRun(uint16_t* pixels, int32_t count, bool is555) {
    is555 ? Halve<true>(pixels, count) : Halve<false>(pixels, count);
}
