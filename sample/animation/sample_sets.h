// The sample animation sets of the game: their ".ANI" records and frame-picture members.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// The eleven fog pictures "fog1.BMP" to "fogB.BMP" (96 x 72, 8 bits) for "GamePicts.rsq".
std::vector<Member> BuildFogPictures();

}  // namespace sampleanim
