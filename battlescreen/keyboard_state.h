// What the battle keyboard keeps for one battle: the two key tables, the chat line, the ability
// throttles, and the block a saved game stores as "SDIG" (unit groups, function-key spells, the
// unit-ring switch and the alert points). Part of BattleScreenState.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int CommandKeyCount = 58;
inline constexpr int HotKeyCount = 31;
inline constexpr int FunctionKeySlots = 8;
inline constexpr int UnitGroupCount = 10;
inline constexpr int UnitGroupCapacity = 32;
inline constexpr int AlertPointCount = 8;

// Key codes of the interface events that the keyboard names.
namespace keycode {
inline constexpr int32_t Tab = 9;
inline constexpr int32_t ShiftTab = 11;
inline constexpr int32_t LineEnd = 10;
inline constexpr int32_t Enter = 13;
inline constexpr int32_t Escape = 27;
inline constexpr int32_t Space = 32;
inline constexpr int32_t PageUp = 260;
inline constexpr int32_t PageDown = 261;
inline constexpr int32_t Home = 264;
inline constexpr int32_t End = 265;
inline constexpr int32_t F1 = 266;
inline constexpr int32_t F8 = 273;
inline constexpr int32_t F11 = 276;
inline constexpr int32_t F12 = 277;
inline constexpr int32_t CtrlDigit0 = 300;
inline constexpr int32_t CtrlTab = 310;
inline constexpr int32_t CtrlShiftTab = 311;
inline constexpr int32_t AltLetterBase = 400;
inline constexpr int32_t AltI = 473;
inline constexpr int32_t Keypad1 = 501;
inline constexpr int32_t Keypad9 = 509;
inline constexpr int32_t CtrlEnter = -2;
inline constexpr int32_t ShiftEnter = -1;
}  // namespace keycode

struct UnitGroup {
    uint8_t used = 0;
    std::array<int32_t, UnitGroupCapacity> ids{};  // -1 an empty slot
    std::array<int16_t, UnitGroupCapacity> owners{};
};

struct AlertPoint {
    uint8_t used = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The block of the saved game, newest alert first.
struct SavedKeyboardState {
    std::array<uint8_t, 3> flags{};  // 1: the unit-ring switch; 0 and 2 spare, always 0
    std::array<UnitGroup, UnitGroupCount> groups{};
    std::array<int16_t, FunctionKeySlots> functionKeySpells{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<AlertPoint, AlertPointCount> alerts{};
    uint32_t alertCycleTime = 0;  // system milliseconds of the last cycling key, 0 none
    uint32_t alertCyclePos = 0;   // 0..7

    uint8_t& RingFlag() { return flags[1]; }
};

struct BattleKeyboardState {
    std::array<uint16_t, CommandKeyCount> commandKeys{};
    std::array<uint16_t, CommandKeyCount> commandKeyPopupKind{};
    std::array<uint16_t, HotKeyCount> hotKeys{};
    SavedKeyboardState saved;
    uint8_t chatLineOpen = 0;
    uint16_t chatTarget = 0;  // 0 every player, 1 the allies, 2 the players not allied
    // The gathering commands' throttles (system milliseconds of the last call that passed) and
    // whether each one has passed yet.
    std::array<uint32_t, 2> gatherTimes{};
    std::array<uint8_t, 2> gatherPassed{};
};
