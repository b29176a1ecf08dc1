// Writing animation sets: ".ANI" records and frame pictures as run-length ("RL" / "RS") or 8-bit
// bitmap members, from sheets of palette indices drawn by a program.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/sprites/animation_set.h"

namespace sampleanim {

inline constexpr uint8_t Transparent = 255;
// Palette indices of the pixel classes.
inline constexpr uint8_t TeamFirst = 224;    // 15 team colours, darkest first
inline constexpr uint8_t GlowFirst = 239;    // glow levels 1..8
inline constexpr uint8_t ShadowFirst = 247;  // shadow levels 1..8
inline constexpr uint8_t ShadowRun = 250;    // "RS" pictures: a shadow run

// A sheet of palette indices (255 transparent) with its 8 shade banks of 5-6-5 colours.
struct SpriteSheet {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> indices;
    std::array<uint16_t, ShadeBankCount * PaletteSize> palettes{};

    SpriteSheet() = default;
    SpriteSheet(int32_t w, int32_t h)
        : width(w), height(h), indices(static_cast<size_t>(w) * h, Transparent) {}
    uint8_t& At(int32_t x, int32_t y) { return indices[static_cast<size_t>(y) * width + x]; }
    uint8_t At(int32_t x, int32_t y) const { return indices[static_cast<size_t>(y) * width + x]; }
    void Put(int32_t x, int32_t y, uint8_t index) {
        if (x >= 0 && y >= 0 && x < width && y < height) At(x, y) = index;
    }
};

// A 5-6-5 colour of 8-bit components.
uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b);
// Fills the banks: bank 0 is `base`, bank k darkens it by k/10 (night shades).
void SetShadeBanks(SpriteSheet& sheet, const std::array<uint16_t, PaletteSize>& base);
// The sample palette: a ramp of greys, skin, wood, stone, metal, fire, blue, green, red, gold and
// purple colours; team entries in a neutral grey; the classes' entries black.
std::array<uint16_t, PaletteSize> SamplePalette();

// The member bytes. Run-length rows break their runs at every 128-pixel strip so that each
// strip's offset points into the row's one code stream; with `shadowRuns` ("RS") index 250 is
// written as shadow runs.
std::vector<uint8_t> EncodeRunLength(const SpriteSheet& sheet, bool shadowRuns);
// An 8-bit bottom-up Windows bitmap with bank 0's colours as its palette.
std::vector<uint8_t> EncodeBitmap(const SpriteSheet& sheet);

// A present action with its frame size, anchor and frame count.
ActionRecord MakeAction(int16_t frameWidth, int16_t frameHeight, int16_t anchorX, int16_t anchorY,
                        uint8_t frameCount, uint8_t shadowMode = 1, uint8_t glowMode = 0,
                        int16_t frameTime = 100);

}  // namespace sampleanim
