// The sample animation sets of the game: their ".ANI" records and frame-picture members.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample/animation/animation_writer.h"

namespace sampleanim {

struct Member {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct SampleSets {
    std::vector<Member> records;   // "<code>.ANI", for "GameData.rsq"
    std::vector<Member> pictures;  // "<code><suffix>.RLE" / ".BMP", for "GamePicts.rsq"
};

// Unit figures (the Human and Orc troops, the other races' workers and fighters, the twelve heroes)
// with 8 facings, the races' buildings, the effect sets the battle preloads and the interface
// sets.
SampleSets BuildSampleSets();
// The on-map displays' sheet ("ERIX"), 60 x 20 a row: 0 to 3 the resource counters (gold, stone,
// metal, crystal), 4 to 7 the price tags' icons in the same order, 8 the population, 9 the
// countdown, 10 to 15 the sides' counter rows.
SpriteSheet DisplayPanelSheet();
// The eleven fog pictures "fog1.BMP" to "fogB.BMP" (96 x 72, 8 bits) for "GamePicts.rsq".
std::vector<Member> BuildFogPictures();

}  // namespace sampleanim
