// A graphics catalogue for the minimap's tests: the twelve layer pictures (blank surfaces of
// `layerSide` pixels), the blank layer in the key colour, the preview picture and the two icon
// strips: the small one green with a magenta column 5, the large one yellow.
#pragma once

#include "sample/graphics/catalogue_writer.h"

inline constexpr Rgb24 SmallIconColour = 0x00F800;
inline constexpr Rgb24 LargeIconColour = 0xF8F800;

CatalogueWriter MinimapCatalogue(int layerSide = 128);
// A picture file of the tests' archive.
PictureRecord MinimapTestRecord(const char* file, int width, int height, uint8_t keyed);
