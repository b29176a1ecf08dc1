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
// u8: the quest setting, with no lock byte: quest buildings give quests and heroes visit them
// (the computer's heroes take their rewards) while it is set. The editor sets it for a new map
// and switches it with its rules page's quests button; it comes into a battle only with a
// scenario's own rules (the set-up's own rules, as for a random map, keep it clear).
inline constexpr size_t QuestSetting = 24;
inline constexpr size_t ArmyPoints = 26;  // i16
// The seven rule flags: flag k is a value byte at 29 + 2k with its lock byte after it. What the
// battle does with each:
// u8: flag 0, no towers: the products that need the first production gate (requirement 65534,
// "T" in the building table) cannot be made.
inline constexpr size_t NoGateOneProducts = 29;
// u8: flag 1, no walls: the products of the second gate (65533, "W") cannot be made; with flag 0
// the builders' second construction menu is closed.
inline constexpr size_t NoGateTwoProducts = 31;
// u8: flag 2, no elite troops: the products of the third gate (65532, "L") cannot be made.
inline constexpr size_t NoGateThreeProducts = 33;
// u8: flag 3, stronger race buildings (GameRulesRaceBuildingRule).
// u8: flag 4, no dragons: the dragon (AADR) cannot be made.
inline constexpr size_t NoDragons = 37;
// u8: flag 5, no elemental altars: BAE0, BAE1 and BAE2 cannot be built.
inline constexpr size_t NoAltars = 39;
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
// The running battle's quest setting is on.
bool IsQuestSettingOn();
