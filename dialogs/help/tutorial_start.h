// The start of the tutorial battle from the main menu: its scenario file is read and checked
// before anything of the running game changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/files/scenario_file.h"
#include "world/sides/side_records.h"

inline constexpr size_t ScenarioSettingsOffset = 284;
inline constexpr size_t ScenarioSettingsSize = 44;
inline constexpr size_t ScenarioTextOffset = 40;
inline constexpr int ScenarioSideCount = 7;
inline constexpr uint32_t SideChunkSize = 8 + SideRecordSize * ScenarioSideCount;  // 316

// What the tutorial start takes from the scenario file.
struct TutorialScenario {
    std::array<uint8_t, ScenarioSettingsSize> settings{};
    std::string scenarioText;  // the text at offset 40 of the header, up to its terminator
    std::array<std::array<uint8_t, SideRecordSize>, ScenarioSideCount> sides{};
};

// Reads the header, the side chunk's header ("SIDH", size 316) and the seven side records. False,
// with the reason in `error`, for a short file or another chunk.
bool ParseTutorialScenario(const std::vector<uint8_t>& bytes, TutorialScenario& out,
                           std::string& error);
// Starts the tutorial battle; false (with a line in the start-up log) when its scenario cannot be
// read or the battle cannot start.
bool StartTutorial();
