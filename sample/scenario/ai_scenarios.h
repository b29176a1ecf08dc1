// The sample battles of the computer players, built on the plain sample maps: a 64 x 64
// skirmish of Humans against Orcs (keeps, workers, barracks, troops, the sample personalities),
// Six Crowns with every side played by the computer, and a small map where side 0 holds only a
// keep against a computer side locked at level 6; and a four-side map where two computer sides
// allied with side 0 ride against side 1's lone keep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samplescenario {

inline constexpr const char* SkirmishName = "TwoBanners";
inline constexpr const char* ComputerCrownsName = "CrownsAtWar";
inline constexpr const char* LastKeepName = "LastKeep";
// Four sides: a lone keep (side 1) against two computer sides allied with side 0.
inline constexpr const char* DawnRaidName = "DawnRaid";
// The level the small map locks for its computer side.
inline constexpr int LastKeepComputerLevel = 6;

struct AIScenarioFile {
    std::string name;
    std::string title;
    std::string description;
    std::vector<uint8_t> bytes;  // the plain file, checksum set
};
std::vector<AIScenarioFile> AIScenarioFiles();

// Writes the files into "<install>/Scenario" and adds their titles to "English\Scenario.cfg"
// (written before); false with a message when a file cannot be written.
bool WriteAIScenarios(const std::string& installFolder, std::string& error);

}  // namespace samplescenario
