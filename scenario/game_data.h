// Game data loading: before a battle world can hold objects, the type tables of units,
// buildings, features and items are loaded from "GameData.rsq" and the ".cfg" tables, and the
// animation sets of the built-in missiles, effects and interface sets are registered.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "world/types/type_record_load.h"
#include "world/types/type_records.h"

inline constexpr int MissileAnimationCount = 18;
inline constexpr int EffectAnimationCount = 125;
inline constexpr int InterfaceAnimationCount = 2;
// Animation categories of the built-in sets.
inline constexpr int16_t MissileAnimationCategory = 3;
inline constexpr int16_t EffectAnimationCategory = 4;
inline constexpr int16_t InterfaceAnimationCategory = 5;

// The codes of the built-in sets, in slot order.
extern const std::array<const char*, MissileAnimationCount> MissileAnimationCodes;
extern const std::array<const char*, EffectAnimationCount> EffectAnimationCodes;
extern const std::array<const char*, InterfaceAnimationCount> InterfaceAnimationCodes;
// The race buildings that the race-building rule strengthens, one per race.
extern const std::array<const char*, 12> RaceBuildingCodes;

// What the game-data load keeps for the rest of the battle.
struct GameDataState {
    // The missile animation codes that the missile initialisers search, with their count.
    std::array<uint32_t, MissileAnimationCount> missileCodes{};
    int16_t missileCodeCount = 0;
    // The number of interface animation sets registered.
    int16_t interfaceSetCount = 0;
};

GameDataState& GetGameDataState();
void ResetGameDataState();

// Loads the type tables and registers the built-in animation sets. 1 loaded; -1 when
// "GameData.rsq" cannot be opened (no table is touched then); 0 when a table fails to load.
// Only 1 is success.
int8_t LoadGameData();

// The race-building rule: strengthens building type `index` (attack and fire rate x 1.5,
// hit points and tower attack x 2, range + 5). An index outside the table does nothing.
void StrengthenRaceBuildingType(int index);
