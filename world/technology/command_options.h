// The choices a unit offers on its command panel (what it can train or build): one
// CommandOptionEntry per choice, with the type's costs in the four resources and whether the
// side can choose it now and, if not, why.
#pragma once

#include <array>
#include <cstdint>

struct CommandOptionEntry {
    uint32_t code = 0;  // an army type (first letter A) or building type (first letter B)
    // In the order of the side's resource stocks: gold, metal, crystal, stone.
    std::array<uint16_t, 4> costs{};
    // The type's production (army) or construction (building) time.
    uint16_t value = 0;
    uint16_t spareValue = 0;
    uint8_t flag0 = 0;
    uint8_t enabled = 0;
    uint8_t flag2 = 0;
    uint8_t cannotAfford = 0;
    uint8_t flag4 = 0;
    uint8_t requirementMissing = 0;
    uint8_t flag6 = 0;
};

// Fills an entry from a code: enabled, no reason flags, and the costs and value of the army or
// building type of that code (zero for any other code, such as an upgrade's).
void InitCommandOption(uint32_t code, CommandOptionEntry& entry);

// What the evaluation needs to know of a side.
struct CommandOptionSide {
    int side = 0;
    int race = 0;
    std::array<int32_t, 4> stocks{};
    // Whether the side has a required upgrade or building; null asks the side records
    // (IsUpgradeAvailable).
    bool (*isUpgradeAvailable)(int side, uint32_t code) = nullptr;
};

// Decides for `count` entries whether the side can choose them now. An entry is disabled when
// its code has no dependency record (no reason given), when a requirement of the side's race is
// missing (requirement-missing flag) or when a cost is above the side's stock (cannot-afford
// flag). Both reason flags are cleared first, so they always give the latest outcome. True.
bool EvaluateCommandOptions(CommandOptionEntry* entries, const CommandOptionSide& side, int count);
// The same for a side of the battle, as its side record stands.
bool EvaluateCommandOptions(CommandOptionEntry* entries, int side, int count);
