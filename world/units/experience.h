// Experience and ranks of troops, the level tables of heroes, and the timed states of a unit
// other than poison and disease: the timed action's progress, the timed condition that spells
// lay on a unit, the stat buff and the timed mark.
#pragma once

#include <cstdint>
#include <string>

class Unit;
class Building;
struct UnitRecord;

inline constexpr int MaxRank = 7;

// Experience for a unit (heroes and tower units gain none); tells the control panel.
void GainExperience(Unit* unit, int16_t points);
// One rank-up step of a record (nothing at rank 7).
void AssignExperienceRank(uint32_t code, UnitRecord& record);
// Adds the points and runs a rank-up step for each threshold crossed; the number of steps.
int AddExperience(uint32_t code, UnitRecord& record, int points);

// Hero levels 0..50 (levels outside are taken as the nearest end).
uint16_t GetLevelExperience(int16_t level);
uint16_t GetLevelBonus(int16_t level);
// The string-table text of a rank (0..7; outside as the nearest end).
std::string GetRankLabel(int n);

// A site's random special unit for a side: its code, and whether it is special.
uint32_t RandomSpecialUnit(int side, bool& special);

// The progress of the timed action in percent, 1..100 while one runs, 0 without; an action whose
// end is its start is complete.
int GetActionPercent(const Unit* unit);
void CancelTimedAction(Unit* unit);
// Timed condition levels 0..2: strength 2 for 15 s, 5 for 60 s, 1 for 180 s.
void StartTimedCondition(Unit* unit, int level);
void StartStatBuff(Unit* unit, uint32_t endTime, uint8_t resistanceBonus, uint8_t speedBonus,
                   uint8_t resistanceValueBonus);
void StartTimedMark(Unit* unit, bool flag, uint32_t endTime);

// The hero's side takes the quest of a building (quest: QuestRecordSize bytes) unless it has one
// running; false then.
bool StartHeroQuest(Unit* hero, const uint8_t* quest, const Building* building);
