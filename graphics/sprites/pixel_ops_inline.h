// The darkening, blending and halving of pixels as inline code, for the drawing loops that must
// not call a function per pixel. The layout is a template argument: true for 5-5-5, false for
// 5-6-5.
#pragma once

#include <cstdint>

namespace pixelops {

// Channel positions of a layout; green is 6 bits wide in 5-6-5.
template <bool Is555>
struct Layout {
    static constexpr int RedShift = Is555 ? 10 : 11;
    static constexpr int GreenShift = 5;
    static constexpr int32_t GreenMax = Is555 ? 31 : 63;
    static constexpr uint16_t HalfMask = Is555 ? 0x3DEF : 0x7BEF;

    static int32_t Red(uint32_t c) { return static_cast<int32_t>((c >> RedShift) & 31); }
    static int32_t Green(uint32_t c) {
        return static_cast<int32_t>((c >> GreenShift) & static_cast<uint32_t>(GreenMax));
    }
    static int32_t Blue(uint32_t c) { return static_cast<int32_t>(c & 31); }
    static uint16_t Pack(int32_t r, int32_t g, int32_t b) {
        return static_cast<uint16_t>((r << RedShift) | (g << GreenShift) | b);
    }
};

template <bool Is555>
inline void Darken(uint16_t* d, int32_t level) {
    using L = Layout<Is555>;
    if (level < 1 || level > 8) return;
    auto scale = [level](int32_t c) -> int32_t {
        switch (level) {
            case 1:
                return c >> 3;
            case 2:
                return c >> 2;
            case 3:
                return (3 * c) >> 3;
            case 4:
                return c >> 1;
            case 5:
                return c - ((3 * c) >> 3);
            case 6:
                return c - (c >> 2);
            case 7:
                return c - (c >> 3);
            default:
                return c - (c >> 4);
        }
    };
    const uint32_t c = *d;
    *d = L::Pack(scale(L::Red(c)), scale(L::Green(c)), scale(L::Blue(c)));
}

template <bool Is555>
inline void Halve(uint16_t* p, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        p[i] = static_cast<uint16_t>((p[i] >> 1) & Layout<Is555>::HalfMask);
}

// (weight x s + (16 - weight) x d) / 16 per channel; a pixel equal to the source is left alone.
template <bool Is555>
inline void Blend(uint16_t* d, uint16_t s, int32_t weight) {
    using L = Layout<Is555>;
    const uint32_t c = *d;
    if (c == s) return;
    const int32_t rest = 16 - weight;
    *d = L::Pack((weight * L::Red(s) + rest * L::Red(c)) >> 4,
                 (weight * L::Green(s) + rest * L::Green(c)) >> 4,
                 (weight * L::Blue(s) + rest * L::Blue(c)) >> 4);
}

}  // namespace pixelops
