// The sample battles of the computer players, built on the plain sample maps: a 64 x 64
// skirmish of Humans against Orcs (keeps, workers, barracks, troops, the sample personalities),
// Six Crowns with every side played by the computer, and a small map where side 0 holds only a
// keep against a computer side locked at level 6. A four-side map where two computer sides
// allied with side 0 ride against side 1's lone keep is made for the tests that play it and not
// installed: its lone keep cannot train for most heroes and is overrun within a minute, which is
// no battle to offer in the skirmish list.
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
// The files the sample installs.
std::vector<AIScenarioFile> AIScenarioFiles();
// The four-side map of the tests, titled "Dawn Raid".
AIScenarioFile DawnRaid();

// Writes the files into "<install>/Scenario" and adds their titles to "English\Scenario.cfg"
// (written before); false with a message when a file cannot be written.
bool WriteAIScenarios(const std::string& installFolder, std::string& error);

}  // namespace samplescenario
