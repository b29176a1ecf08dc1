// The quests that buildings give: whether a side can be given one, the time limit of a quest
// record, and whether a running hero quest names a building as its giver.
#pragma once

#include <cstdint>

class Building;

// The time limit of a quest record in seconds (0 while the quests do not exist).
int32_t GetQuestTimeLimit(const uint8_t* quest);
// Prepares a quest for a side; false when the quest cannot be given.
bool PrepareQuest(int side, const uint8_t* quest, int number);
// Whether any side's running hero quest names this building as its giver.
bool IsQuestTargeted(const Building* building);
