/*
 * Turns 8-bit and 5-bit colour channels into 16-bit display pixels and back, with the caller
 * saying whether the layout is 5-5-5 or 5-6-5.
 */
#include "graphics/pictures/pixel_colour.h"

#include "graphics/display/display.h"

bool IsPixelFormat555() {
    const Display* display = GetDisplay();
    return display != nullptr && display->IsPixelFormat555();
}

uint16_t PackDisplayColour(uint8_t r, uint8_t g, uint8_t b, bool is555) {
    if (is555) {
        return static_cast<uint16_t>(0x8000 | ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
    }
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

uint16_t ColourKeyFromRgb5(uint8_t r, uint8_t g, uint8_t b, bool is555) {
    // A component above 31 would spill into the neighbouring channel.
    r &= 31;
    g &= 31;
    b &= 31;
    if (is555) return static_cast<uint16_t>(((r | 32) << 10) | (g << 5) | b);
    return static_cast<uint16_t>((r << 11) | (g << 6) | b);
}

void UnpackDisplayColour(uint16_t c, bool is555, uint8_t& r, uint8_t& g, uint8_t& b) {
    int32_t r5 = 0;
    int32_t g8 = 0;
    int32_t b5 = c & 31;
    if (is555) {
        r5 = (c >> 10) & 31;
        const int32_t g5 = (c >> 5) & 31;
        g8 = (g5 << 3) | (g5 >> 2);
    } else {
        r5 = (c >> 11) & 31;
        const int32_t g6 = (c >> 5) & 63;
        g8 = (g6 << 2) | (g6 >> 4);
    }
    // Repeating the top three bits reaches both ends of the range: 31 gives 248 | 7 = 255, and 16
    // gives 128 | 4 = 132.
    r = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
    g = static_cast<uint8_t>(g8);
    b = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
}
