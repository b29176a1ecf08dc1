// The sample personalities of the computer players, as the bytes of ".ai" files: an aggressive
// one that fields large groups and spends on its army, a builder that spends on towers, research
// and workers, and the skirmish personality that a random map's computer players start with: the
// built-in defaults, with every group free to go for a side's mines, so that a side beaten down
// to its mines loses them too and the battle ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sampleai {

enum class Personality { Aggressive, Builder, Skirmish };

// The whole file: the 56-byte header and the 8,440-byte body.
std::vector<uint8_t> PersonalityFile(Personality personality);
// The file's name in the "CustomAI" folder.
const char* PersonalityFileName(Personality personality);
// Writes all three into "<install>/CustomAI"; false with a message when a file cannot be written.
bool WriteSamplePersonalities(const std::string& installFolder, std::string& error);

}  // namespace sampleai
