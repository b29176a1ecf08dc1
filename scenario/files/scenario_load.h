// Reading a scenario file into the battle world and writing one from it. Each chunk body is
// checked (sides, owners, races, colours, cells) before anything is made from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/files/scenario_file.h"

inline constexpr size_t SideChunkBodySize = 308;
inline constexpr size_t SlotChunkBodySize = 252;
inline constexpr size_t ArmyTypeChunkBodySize = 332;
inline constexpr size_t BuildingTypeChunkBodySize = 200;
inline constexpr size_t ObjectChunkBodySize = 132;
inline constexpr size_t FeatureChunkBodySize = 24;
inline constexpr size_t GroundItemChunkBodySize = 696;
inline constexpr size_t ItemSetChunkBodySize = 128;
inline constexpr size_t SiteChunkBodySize = 280;
inline constexpr size_t Preview24BodySize = 49152;
inline constexpr size_t Preview16BodySize = 32768;
// The stacked items of a ground item: four 164-byte item records from +0 of its 672 bytes (each
// marks itself taken at its own +148), the count at +656.
inline constexpr int MaxGroundItemStack = 4;
inline constexpr size_t ScenarioPileCountOffset = 656;  // u16
// Set for a pile of a resource (gold, metal, crystal or stone), which a hero takes at once.
inline constexpr size_t ScenarioPileTreasureOffset = 659;
// The kind a scenario's pile is announced with, as a chest of items.
inline constexpr uint16_t ScenarioPileKind = 4;

// The path of a named scenario: the first scenario folder that holds "<name>.SCN" (by game
// mode: campaign, tutorial or the scenario folders), or RANDOM under the working folder with
// the random flag. Empty when the name may not join a path.
std::string FindScenarioPath(std::string_view name, bool random);

// Reads the header of a file of either form; false with the reason.
bool ReadScenarioHeaderFromBytes(const std::vector<uint8_t>& file, ScenarioHeader& out,
                                 std::string& reason);
bool ReadScenarioHeaderByName(std::string_view name, ScenarioHeader& out, std::string& reason);

// LoadScenarioFile: 0 read to its end chunk, -1 the file could not be opened (or the name is
// refused), -2 not a scenario file or damaged anywhere (a chunk cut short, a refused map chunk,
// no end chunk): the map is then not marked loaded and the caller must not play it. With
// createWorld the world is made from the header (the editor).
int8_t LoadScenarioFile(std::string_view name, uint8_t createWorld, uint8_t random);
// The same for bytes in memory (the fuzz target and the tests). `file` names it in errors.
int8_t LoadScenarioBytes(const std::vector<uint8_t>& bytes, const std::string& file,
                         uint8_t createWorld);
// Why the last load stopped early or failed (file, tag, offset), empty when it read to ENDX.
const std::string& GetScenarioLoadError();

// The body of chunk "SAIH": the editor's six computer-player slot records in slot order.
using ScenarioSlotBody = std::array<uint8_t, SlotChunkBodySize>;

// Writes the world as a scenario file (the editor's save): 1 written, -1 the file could not be
// written. The checksum is computed in memory and the file replaced atomically. Without slot
// records the "SAIH" body is written as zeros.
int8_t SaveScenario(ScenarioHeader header, uint8_t random, const ScenarioSlotBody* slots = nullptr);
// The plain bytes SaveScenario writes, checksum included.
std::vector<uint8_t> BuildScenarioBytes(ScenarioHeader header,
                                        const ScenarioSlotBody* slots = nullptr);
