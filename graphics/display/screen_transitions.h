// Whole-screen effects: the black-out, the fade to black and the drip transition.
#pragma once

#include <array>
#include <cstdint>

// One halving of a pixel (each channel loses its lowest bit, then is shifted down).
inline uint16_t HalvePixel(uint16_t p, bool is555) {
    return static_cast<uint16_t>((p >> 1) & (is555 ? 0x3DEF : 0x7BEF));
}
// A pixel darkened to a quarter.
inline uint16_t QuarterPixel(uint16_t p, bool is555) {
    return static_cast<uint16_t>((p >> 2) & (is555 ? 0x1CE7 : 0x39E7));
}

// The drip transition works on a screen of this size.
inline constexpr int32_t DripWidth = 800;
inline constexpr int32_t DripHeight = 600;
// The deepest a column's drip front runs ahead of the others.
inline constexpr int32_t DripMaxDepth = 20;

// The start depth of each of the 800 columns: a random walk from 5, clamped to 0..20, driven by
// `roll` (0..99 per column).
template <typename Roll>
std::array<int32_t, DripWidth> MakeDripDepths(Roll roll) {
    std::array<int32_t, DripWidth> depths{};
    int32_t d = 5;
    for (int32_t& depth : depths) {
        depth = d;
        const int32_t r = roll();
        if (r < 5) {
            d -= 3;
        } else if (r < 15) {
            d -= 2;
        } else if (r < 30) {
            d -= 1;
        } else if (r < 70) {
        } else if (r < 85) {
            d += 1;
        } else if (r < 95) {
            d += 2;
        } else {
            d += 3;
        }
        d = d < 0 ? 0 : (d > DripMaxDepth ? DripMaxDepth : d);
    }
    return depths;
}
