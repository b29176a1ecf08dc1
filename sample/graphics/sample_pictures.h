// The numbered pictures of the sample catalogue: one drawn picture for every number the game
// draws, blank pictures between them, and an animated picture.
#pragma once

#include <cstdint>

class CatalogueWriter;

// The catalogue's picture count: every number the game asks for lies below it.
inline constexpr int32_t SamplePictureCount = 640;

// The hero sheet's row, slot, node and school tab looks (a picture of its own, beyond the count).
inline constexpr int32_t HeroSheetLooksPicture = 651;
inline constexpr int32_t HeroSheetLooksWidth = 400;
inline constexpr int32_t HeroSheetLooksHeight = 340;

void AddSamplePictures(CatalogueWriter& writer);
