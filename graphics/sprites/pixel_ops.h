// Operations on one 16-bit destination pixel, for both display layouts (5-5-5 and 5-6-5):
// darken, lighten and tint by a level 1..8, blend a source colour in at a fixed opacity, blend
// by the colour-cycling phase, grey, and halve a run of pixels.
//
// Each operation exists once per layout with its channel masks built in. The sprite drawing
// reaches 27 of them through a PixelOperationTable (GetPixelOperationTable); the terrain's tile
// shading calls the layout-taking helpers below directly.
#pragma once

#include <cstdint>

// One entry of the table: (destination pixel, source palette index, the draw's palette (the
// shade bank's 256 colours), level 1..8). Blends read the source colour palette[index]; level
// operations read only the level (outside 1..8 the pixel is left alone).
using PixelOperation = void (*)(uint16_t* destination, uint8_t sourceIndex, const uint16_t* palette,
                                int32_t level);

inline constexpr int PixelOperationCount = 27;
// Entries of the table.
inline constexpr int PixelOpNone = 0;        // 0 and 5: the pixel is left unchanged
inline constexpr int PixelOpBlendFirst = 1;  // 1..3: opacity 11/16, 8/16, 5/16
inline constexpr int PixelOpCycle = 4;       // the colour-cycling blend
inline constexpr int PixelOpFadeFirst = 6;   // 6..19: opacity (21 - entry)/16
inline constexpr int PixelOpDarken = 20;
inline constexpr int PixelOpLighten = 21;
inline constexpr int PixelOpRedTint = 22;
inline constexpr int PixelOpGreenTint = 23;
inline constexpr int PixelOpBlueTint = 24;
inline constexpr int PixelOpPurpleTint = 25;
inline constexpr int PixelOpYellowTint = 26;

using PixelOperationTable = PixelOperation[PixelOperationCount];
// The 27 operations of one layout.
const PixelOperationTable& GetPixelOperationTable(bool is555);

// Does nothing, whatever it is given; fills the empty entries of operation tables.
void NoOperation(uint16_t* destination, uint8_t sourceIndex, const uint16_t* palette,
                 int32_t level);

// The phase of the colour-cycling blend: 0 except while a particle is drawn.
void SetColourCyclePhase(uint16_t phase);
void ClearColourCyclePhase();
uint16_t GetColourCyclePhase();

// Direct forms of the operations on one pixel (the layout chosen by the argument).
// Darkening keeps 1/8 (level 1) up to 15/16 (level 8) of each channel.
void DarkenPixel(uint16_t& pixel, int32_t level, bool is555);
// Lightening and the colour tints move channels towards their maximum ("+"), twice as far
// ("++") or towards 0 ("-") by level/32 of the distance.
enum class PixelTint { Lighten, Red, Green, Blue, Purple, Yellow };
void TintPixel(uint16_t& pixel, PixelTint tint, int32_t level, bool is555);
// (weight x source + (16 - weight) x destination) / 16 per channel; a pixel equal to the source
// is left alone.
void BlendPixel(uint16_t& pixel, uint16_t source, int32_t weight, bool is555);
// The average of the three 8-bit channels in every channel.
void GreyPixel(uint16_t& pixel, bool is555);
// Each pixel of the run becomes half as bright (darkening level 4).
void HalvePixelRun(uint16_t* pixels, int32_t count, bool is555);
