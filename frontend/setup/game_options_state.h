// What the set-up's option windows keep between events: the values a game type took over and
// will give back, the editing copies of the advanced options and rule flags windows, and the
// line-up saved while fixed rules are on.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/setup/setup_records.h"
#include "records/options_record.h"

// A value taken over by a game type: kept once (a second remembering leaves it) until given
// back.
struct RememberedValue {
    int16_t value = 0;
    uint8_t held = 0;

    void Remember(int16_t v) {
        if (held) return;
        value = v;
        held = 1;
    }
    bool Take(int16_t& out) {
        if (!held) return false;
        out = value;
        held = 0;
        return true;
    }
};

inline constexpr int RuleFlagCount = 7;
inline constexpr size_t RuleFlagsSize = 14;
inline constexpr size_t RuleFlagsOffset = 29;
inline constexpr int AdvancedCheckCount = 6;

struct SetupOptionsMemory {
    RememberedValue technologyLimit;
    RememberedValue offset26;
    RememberedValue offset28;
    // Offsets 33, 34, 41 and 42 of the rules block, taken over by game type 10.
    std::array<RememberedValue, 4> typeTenFlags{};

    // The advanced options window (303): its open mark, its copy of the record, which check
    // boxes and whether the level scroll may change.
    uint8_t advancedOpen = 0;
    AdvancedOptionsRecord advancedEdit;
    std::array<uint8_t, AdvancedCheckCount> advancedCheckEnabled{};
    uint8_t levelScrollEnabled = 0;

    // The rule flags window (306): its open mark, the 14-byte editing copy (value and lock byte
    // of each flag) and which check buttons may change.
    uint8_t ruleFlagsOpen = 0;
    std::array<uint8_t, RuleFlagsSize> ruleFlagsEdit{};
    std::array<uint8_t, RuleFlagCount> ruleFlagEnabled{};

    // The resolution warning (293) is up.
    uint8_t resolutionWarningOpen = 0;

    // The line-up saved when fixed rules came on: the rules block, the six slot records, their
    // kinds and their computer levels.
    uint8_t lineUpSaved = 0;
    GameRulesBlock savedRules;
    std::array<SetupSlot, SetupSlotCount> savedSlots{};
    std::array<int16_t, SetupSlotCount> savedKinds{};
    std::array<int16_t, SetupSlotCount> savedLevels{};
    RandomMapSettings savedRandomMap;
    int32_t savedPlayerCount = SetupSlotCount;
};
