// Display colours: 16-bit pixels in 5-6-5 or 5-5-5, chosen at run time by the display.
//
// 5-5-5 colours built from components carry bit 15 (as the display has always packed them);
// mixed colours are packed without it. 5-6-5 colours built from 5-bit channels leave the lowest
// green bit 0.
#pragma once

#include <cstdint>

// An 8-bit-per-channel colour as a display colour:
// 5-5-5: 0x8000 | (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3;
// 5-6-5: (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3.
uint16_t PackDisplayColour(uint8_t r, uint8_t g, uint8_t b, bool is555);
// True when the program's display uses 5-5-5, false for 5-6-5 (and without a display).
bool IsPixelFormat555();
// The colour key of 5-bit components: 5-5-5 ((r | 32) << 10) | (g << 5) | b (bit 15 set);
// 5-6-5 (r << 11) | (g << 6) | b. Magenta gives 0xFC1F or 0xF81F.
uint16_t ColourKeyFromRgb5(uint8_t r, uint8_t g, uint8_t b, bool is555);
// The magenta key of keyed pictures.
inline uint16_t MagentaKey(bool is555) {
    return is555 ? 0xFC1F : 0xF81F;
}
// A 5-5-5 file pixel on a 5-6-5 display: red and green move up one bit.
inline uint16_t Convert555To565(uint16_t p) {
    return static_cast<uint16_t>((p & 0x7FFF) + (p & 0x7FE0));
}
// A 5-6-5 palette colour on a 5-5-5 display.
inline uint16_t Convert565To555(uint16_t c) {
    return static_cast<uint16_t>(((c >> 1) & 0x7FE0) | (c & 0x001F));
}

// The three 5-bit channels of a display colour (on 5-6-5 the top five green bits).
struct Rgb5 {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
};
inline Rgb5 SplitColour(uint16_t c, bool is555) {
    if (is555) return {(c >> 10) & 31, (c >> 5) & 31, c & 31};
    return {(c >> 11) & 31, (c >> 6) & 31, c & 31};
}
// Packs 5-bit channels: bit 15 clear on 5-5-5, lowest green bit clear on 5-6-5.
inline uint16_t PackRgb5(int32_t r, int32_t g, int32_t b, bool is555) {
    if (is555) return static_cast<uint16_t>((r << 10) | (g << 5) | b);
    return static_cast<uint16_t>((r << 11) | (g << 6) | b);
}
// Mixes colour `c` over pixel `p`, `weight` sixteenths of c: floor((w*c + (16-w)*p) / 16) per
// channel. Weight 8 is the 50% mix.
inline uint16_t MixColour(uint16_t c, uint16_t p, int32_t weight, bool is555) {
    const Rgb5 a = SplitColour(c, is555);
    const Rgb5 o = SplitColour(p, is555);
    const int32_t rest = 16 - weight;
    return PackRgb5((a.r * weight + o.r * rest) >> 4, (a.g * weight + o.g * rest) >> 4,
                    (a.b * weight + o.b * rest) >> 4, is555);
}
// The shadow of a pixel: 3/8 of each channel.
inline uint16_t ShadowColour(uint16_t p, bool is555) {
    const Rgb5 o = SplitColour(p, is555);
    return PackRgb5((o.r * 3) >> 3, (o.g * 3) >> 3, (o.b * 3) >> 3, is555);
}
// 8-bit components of a display colour (high bits repeated into the low ones).
void UnpackDisplayColour(uint16_t c, bool is555, uint8_t& r, uint8_t& g, uint8_t& b);
