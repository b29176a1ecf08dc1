// The running battle's rules block: 44 bytes as the set-up hands them over (fog of war, shroud,
// level bonus, game type, technology limit, army points...). The scenario's battle start and the
// set-up write it; the world, the map and the screens above read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t GameRulesSize = 44;
inline constexpr size_t GameRulesRaceBuildingRule = 35;  // byte: strengthen the race buildings

namespace game_rules {
inline constexpr size_t Fog = 0;               // u16: 1 or 2 fog of war
inline constexpr size_t Shroud = 3;            // u8
inline constexpr size_t LevelBonus = 6;        // u8
inline constexpr size_t ExtraNeutral = 9;      // u8
inline constexpr size_t GameType = 14;         // u16
inline constexpr size_t TechnologyLimit = 18;  // u16: 0..5, the set-up's 5 by default
inline constexpr size_t ArmyPoints = 26;       // i16
// u8 x 7: the rule flags 0 to 6, flag k at 29 + 2k with its lock byte after it; they are the
// special conditions 1 to 7 that the victory conditions page lists.
inline constexpr size_t FirstRuleFlag = 29;
inline constexpr int RuleFlagCount = 7;
// u8: rule flag 6, the battle without heroes. No side gets a hero unit or a hero's retinue;
// three substitute troops stand in for each hero.
inline constexpr size_t NoHeroes = 41;
}  // namespace game_rules

// Until a set-up hands its rules over, the battle has the set-up's defaults: full technology.
std::array<uint8_t, GameRulesSize>& GetBattleGameRules();

// The running battle is played without heroes (its rules block's rule flag 6).
bool IsBattleWithoutHeroes();
