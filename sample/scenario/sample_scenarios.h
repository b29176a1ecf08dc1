// The sample scenarios: maps for 2, 3, 4 and 6 players on the sample terrain, each side with a
// keep at its start, a resource building, troops and trees around, event 0 and a preview; one
// map is stored in the inverted form. Also the titles and descriptions of "Scenario.cfg".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"

namespace samplescenario {

struct SampleScenario {
    std::string name;
    std::string title;
    std::string description;
    int width = 64;
    int height = 64;
    int players = 2;
    bool inverted = false;
    // A side whose start is chosen at the battle's preparation (-1 none).
    int randomStartSide = -1;
    // The Trial's events, captain and shrine in place of the bare default event.
    bool scripted = false;
    // The tutorial's pages in place of the bare default event.
    bool tutorial = false;
    // Rules fixed by the map, as the editor's rules page locks them: no fog of war and the whole
    // map revealed. Other skirmish maps leave both to the set-up.
    bool openField = false;
};

const std::vector<SampleScenario>& Scenarios();
// The scenario that "make run" starts when no map is named.
const SampleScenario& DefaultScenario();

// The plain bytes of a scenario file (checksum set), before any inversion.
std::vector<uint8_t> BuildScenarioFile(const SampleScenario& scenario);
// The start cell of a side of a sample scenario.
void StartCell(const SampleScenario& scenario, int side, int& x, int& y);
// The keep that marks each side's start.
const char* KeepCode(int side);
// A building's or a unit's chunk of a scenario file at a cell; `health` in per cent of the
// type's hit points.
void WriteBuilding(tess::bytes::ByteWriter& w, const std::string& code, int side, int x, int y,
                   int health = 100);
void WriteUnit(tess::bytes::ByteWriter& w, const std::string& code, int side, int x, int y);

std::string ScenarioCfgText();

// The map pieces of "RandomData.rsq": pieces for every terrain kind of the random maps (Grass and
// Dirt with more of them), which all fit side by side, with trees and rocks. A piece's entry name
// and bytes.
struct PieceFile {
    std::string name;
    std::vector<uint8_t> bytes;
};
inline constexpr int GrassPieces = 8;
inline constexpr int DirtPieces = 6;
inline constexpr int OtherSetPieces = 4;
std::vector<PieceFile> RandomDataPieces();

}  // namespace samplescenario
