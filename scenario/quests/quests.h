// Quests of quest-giving buildings: a side's unit visits the giver, takes its quest, works on it
// and comes back for the reward. Each side runs at most one quest (its hero quest); the
// progress counters follow kills, destructions, take-overs and new buildings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/item_record.h"
#include "world/objects/quest_notices.h"

class Unit;
class Building;
class WorldObject;

// Reward fields of the quest record.
namespace quest_reward {
inline constexpr size_t Resources = 1982;    // u8 flag
inline constexpr size_t NamedUnit = 1983;    // u8 flag
inline constexpr size_t Units = 1984;        // u8 flag
inline constexpr size_t Code = 1985;         // u8 flag
inline constexpr size_t Item = 1986;         // u8 flag
inline constexpr size_t Amounts = 1988;      // 4 x i16: gold, metal, stone, crystal
inline constexpr size_t NamedType = 1996;    // text of 6
inline constexpr size_t NamedLevel = 2002;   // i16
inline constexpr size_t UnitCount = 2004;    // i16
inline constexpr size_t UnitType = 2006;     // text of 6
inline constexpr size_t UnitLevel = 2012;    // i16
inline constexpr size_t RandomNames = 2014;  // u8 flag: each reward unit gets a random name
inline constexpr size_t NamingSet = 2015;    // u8: the naming set of those names
inline constexpr size_t RewardCode = 2016;   // text of 6
inline constexpr size_t ItemKind = 2022;     // i16 k
inline constexpr size_t ItemParts = 2024;    // 3 x i16 a, b, c
inline constexpr size_t ItemBonuses = 2030;  // 3 x i16 d, e, f
inline constexpr size_t NamedNameAt = 80;    // within the name text
}  // namespace quest_reward

inline constexpr int QuestKindPay = 0;
inline constexpr int QuestKindRiddle = 4;
inline constexpr size_t QuestAnswerLimit = 15;

// The resource of a kind-0 quest's letter ("G", "M", "C", "S", either case); -1 for another.
int QuestResourceIndex(const uint8_t* record);
// The reward item of a quest record, lying at (cellX, cellY): the record's part and kind fields
// mapped to the item tables' numbers (a field outside its table gives no part, kind 0).
ItemRecord QuestRewardItem(const uint8_t* record, int cellX, int cellY);

// The riddle's answer (at most 15 characters) and the typed text, compared without letter case
// in the game's code page.
bool QuestAnswerMatches(const uint8_t* record, const std::string& typed);

bool VisitQuestGiver(Unit* unit, Building* building);
bool AcceptQuest(Unit* unit, Building* building, const uint8_t* record, bool announce);
bool CheckQuestCondition(int side, const uint8_t* record);
void CompleteQuest(Unit* unit);
// The completion for a side, the completing unit at (cellX, cellY).
void CompleteSideQuest(int side, int cellX, int cellY);
// An event that the side's running quest may count (the world's UpdateQuestCounters).
void CountQuestEvent(int event, int side, WorldObject* object);
