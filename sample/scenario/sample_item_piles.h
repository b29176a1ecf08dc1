// An item pile on the sample maps, a few steps from side 0's start: two items that the hero items
// dialog offers to a hero that walks up to it.
#pragma once

#include "platform/bytes/bytes.h"

namespace samplescenario {

struct SampleScenario;

// Its cell: five columns left of and three rows above side 0's start.
inline constexpr int SamplePileOffsetX = -5;
inline constexpr int SamplePileOffsetY = -3;

// Writes the pile's "ITMH" chunk.
void WriteSampleItemPile(tess::bytes::ByteWriter& w, int startX, int startY);

}  // namespace samplescenario
