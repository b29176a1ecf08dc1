// The numbered pictures of the sample catalogue: one drawn picture for every number the game
// draws, blank pictures between them, and an animated picture.
#pragma once

#include <cstdint>

class CatalogueWriter;

// The catalogue's picture count: every number the game asks for lies below it.
inline constexpr int32_t SamplePictureCount = 640;

void AddSamplePictures(CatalogueWriter& writer);
