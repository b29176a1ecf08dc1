// The quest record of a quest-giving building (2,054 bytes) and the quest files of "Quest.rsq"
// from which a building picks its quests: a member "<code>.dat" is a whole number of quest
// records, each with its enabled byte and its 3 x 3 grid of chances by the visitor's race.
// Offsets marked "assigned" are this program's choice; the sample content writes them there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/buildings/building.h"

namespace quest_record {
inline constexpr size_t Name = 0;  // text of 160 bytes
inline constexpr size_t NameSize = 160;
inline constexpr size_t TimeLimit = 160;  // i16, seconds: also the offer time of the giver
inline constexpr size_t WaitTime = 162;   // i16, seconds
// Assigned: the texts "NEWQ", "INST", "CONT", "CMPL" and "REPT", 356 bytes each.
inline constexpr size_t Texts = 164;
inline constexpr size_t TextSize = 356;
inline constexpr int TextCount = 5;
inline constexpr size_t Kind = 1962;    // u16, 0..9
inline constexpr size_t Amount = 1964;  // i16
inline constexpr size_t Target = 1966;  // text of 16 bytes
inline constexpr size_t TargetSize = 16;
inline constexpr size_t Enabled = 2036;  // u8, assigned
inline constexpr size_t Chances = 2037;  // 3 x 3 u8, assigned: column-major, percent
}  // namespace quest_record
static_assert(quest_record::Texts + quest_record::TextCount * quest_record::TextSize <=
              quest_record::Kind);
static_assert(quest_record::Chances + 9 <= QuestRecordSize);

inline constexpr size_t QuestOfferTimeOffset = quest_record::TimeLimit;
inline constexpr size_t QuestWaitTimeOffset = quest_record::WaitTime;
// A quest file holds at most this many quests.
inline constexpr size_t MaxQuestsPerFile = 64;

// Splits a quest file into its records; false with a message that names the file when its size
// is not a whole, non-zero number of records or holds more than MaxQuestsPerFile of them.
bool ParseQuestFile(const std::string& name, const std::vector<uint8_t>& bytes,
                    std::vector<std::vector<uint8_t>>& quests, std::string* error);
// The cell (column, row) of the 3 x 3 chance grid for a race, as an index column * 3 + row.
int QuestChanceCell(int race);
// Reads the building's quest file from "Quest.rsq" and, when a quest comes out for the visiting
// side, takes it as the building's offer. False when none does (or the file is missing or bad).
bool LoadBuildingQuests(Building* building, int side);
