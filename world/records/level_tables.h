// The level-indexed value tables that spells, heroes, regeneration and prices read. Each table is
// written as runs of evenly stepped values; an index below 0 reads the first entry, one above the
// last reads the last.
#pragma once

#include <cstdint>

enum class LevelTable {
    ValueA,        // 100 entries
    SkillValue,    // 100: the hero skill table
    ValueC,        // 100
    ManaInterval,  // 100: milliseconds
    HealthInterval,
    HoldTime,  // 100: seconds; an index below 6 reads entry 6
    ValueD,
    ValueE,
    CostFactor,  // 100: percent
    ValueG,      // 10
    ValueB,      // 21
    ValueF,      // 41
};

int32_t GetLevelTableValue(LevelTable table, int index);
int GetLevelTableSize(LevelTable table);

int32_t GetLevelValueA(int index);
int32_t GetLevelValueC(int index);
int32_t GetLevelValueD(int index);
int32_t GetLevelValueE(int index);
int32_t GetCostFactor(int index);
int16_t GetLevelValueG(int index);
uint16_t GetLevelValueB(int index);
uint16_t GetLevelValueF(int index);
int32_t GetManaIntervalForStat(int stat);
int32_t GetRegenerationIntervalForStat(int stat);
int32_t GetHoldTime(int level);
int32_t GetHeroSkillTableValue(int index);

// A run of a table: entries first..last go from `from` to `to` in even steps.
struct LevelRun {
    int first, last;
    int32_t from, to;
};
// Whether every run of a table steps evenly and the runs cover the table without gaps.
bool LevelTableRunsAreEven(LevelTable table);
