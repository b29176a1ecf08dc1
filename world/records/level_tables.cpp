/*
 * Stores the level tables as short lists of runs and computes an entry when it is asked for. A
 * lookup goes from the table's name to its runs and size, limits the index, finds the run that
 * holds it and interpolates in whole numbers. The named getters fix the table and, where needed,
 * narrow the result. The data has to cover each table without gaps and in even steps, which
 * LevelTableRunsAreEven can check.
 */
#include "world/records/level_tables.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// Each entry is first index, last index, value at the first and value at the last. Index 15 lies
// in {9, 20, 1, 12} and gives 1 + 11 * 6 / 11 = 7.
constexpr LevelRun ValueARuns[] = {{0, 8, 0, 0},     {9, 20, 1, 12},   {21, 29, 14, 30},
                                   {30, 84, 35, 89}, {85, 85, 80, 80}, {86, 98, 91, 103},
                                   {99, 99, 10, 10}};
// Both ends of each run are equal, so the value holds across the run and jumps at its border: 12
// gives 0 and 13 gives 1.
constexpr LevelRun SkillRuns[] = {
    {0, 0, -10, -10}, {1, 1, -4, -4},   {2, 2, -3, -3},   {3, 5, -2, -2},   {6, 8, -1, -1},
    {9, 12, 0, 0},    {13, 15, 1, 1},   {16, 18, 2, 2},   {19, 20, 3, 3},   {21, 22, 4, 4},
    {23, 24, 5, 5},   {25, 26, 6, 6},   {27, 28, 7, 7},   {29, 30, 8, 8},   {31, 35, 9, 9},
    {36, 40, 10, 10}, {41, 45, 11, 11}, {46, 50, 12, 12}, {51, 55, 13, 13}, {56, 60, 14, 14},
    {61, 65, 15, 15}, {66, 70, 16, 16}, {71, 75, 17, 17}, {76, 80, 18, 18}, {81, 85, 19, 19},
    {86, 90, 20, 20}, {91, 95, 21, 21}, {96, 99, 22, 22}};
// The step differs from run to run: 2 per index up to 10, then 5, then 10, then 5 again from 21 to
// 98.
constexpr LevelRun ValueCRuns[] = {{0, 0, 1, 1},      {1, 10, 2, 20},     {11, 14, 25, 40},
                                   {15, 20, 50, 100}, {21, 98, 105, 490}, {99, 99, 500, 500}};
// Falling runs work the same way: index 12 gives 10000 - 2500 * 2 / 5 = 9000.
constexpr LevelRun ManaRuns[] = {
    {0, 0, 60000, 60000}, {1, 1, 45000, 45000}, {2, 2, 37000, 37000},  {3, 3, 30000, 30000},
    {4, 4, 25000, 25000}, {5, 5, 20000, 20000}, {6, 6, 16000, 16000},  {7, 7, 14000, 14000},
    {8, 8, 12000, 12000}, {9, 9, 11000, 11000}, {10, 15, 10000, 7500}, {16, 21, 7250, 6000},
    {22, 26, 5800, 5000}, {27, 30, 4900, 4600}, {31, 40, 4550, 4100},  {41, 64, 4075, 3500},
    {65, 75, 3490, 3390}, {76, 80, 2300, 2100}, {81, 99, 3380, 3200}};
constexpr LevelRun HealthRuns[] = {{0, 15, 20000, 5000}, {16, 18, 4500, 3500}, {19, 21, 3300, 2900},
                                   {22, 30, 2800, 2000}, {31, 40, 1950, 1500}, {41, 76, 1475, 600},
                                   {77, 86, 590, 500},   {87, 99, 495, 435}};
// Index 7 gives 48 - 15 * 2 / 5 = 42. GetHoldTime does not reach the entries below 6.
constexpr LevelRun HoldRuns[] = {{0, 0, 100, 100}, {1, 4, 80, 50},   {5, 10, 48, 33},
                                 {11, 11, 32, 32}, {12, 30, 30, 12}, {31, 39, 12, 12},
                                 {40, 49, 11, 11}, {50, 59, 10, 10}, {60, 69, 9, 9},
                                 {70, 79, 8, 8},   {80, 89, 7, 7},   {90, 99, 6, 6}};
constexpr LevelRun ValueDRuns[] = {{0, 12, 0, 0},  {13, 18, 1, 1}, {19, 24, 2, 2}, {25, 40, 3, 3},
                                   {41, 60, 4, 4}, {61, 90, 5, 5}, {91, 98, 6, 6}, {99, 99, 7, 7}};
// Starts below zero and crosses it at index 6: -30 + 80 * 6 / 16 = 0.
constexpr LevelRun ValueERuns[] = {{0, 16, -30, 50},   {17, 21, 53, 65},  {22, 27, 67, 77},
                                   {28, 30, 78, 80},   {31, 40, 82, 100}, {41, 90, 101, 150},
                                   {91, 98, 140, 105}, {99, 99, 102, 102}};
constexpr LevelRun CostRuns[] = {
    {0, 0, 150, 150}, {1, 8, 140, 105}, {9, 17, 102, 86}, {18, 29, 85, 74}, {30, 30, 74, 74},
    {31, 32, 73, 73}, {33, 35, 72, 72}, {36, 38, 71, 71}, {39, 41, 70, 70}, {42, 45, 69, 69},
    {46, 50, 68, 68}, {51, 55, 67, 67}, {56, 60, 66, 66}, {61, 65, 65, 65}, {66, 70, 64, 64},
    {71, 75, 63, 63}, {76, 82, 62, 62}, {83, 90, 61, 61}, {91, 98, 60, 60}, {99, 99, 59, 59}};
// Ten entries only, so an index of 9 or more reads 100.
constexpr LevelRun ValueGRuns[] = {{0, 0, 0, 0},   {1, 1, 5, 5},   {2, 2, 10, 10},
                                   {3, 7, 20, 60}, {8, 8, 80, 80}, {9, 9, 100, 100}};
constexpr LevelRun ValueBRuns[] = {{0, 1, 1, 1},   {2, 4, 2, 2},   {5, 7, 3, 3},   {8, 10, 4, 4},
                                   {11, 13, 5, 5}, {14, 16, 6, 6}, {17, 19, 7, 7}, {20, 20, 8, 8}};
constexpr LevelRun ValueFRuns[] = {{0, 1, 10, 10},    {2, 3, 20, 30},   {4, 5, 35, 40},
                                   {6, 10, 44, 60},   {11, 19, 63, 87}, {20, 30, 90, 100},
                                   {31, 40, 100, 100}};

// The span points at the constant arrays above, which live as long as the program, so it can be
// copied and returned freely. The size is written separately and must be one more than the last
// index of the final run.
struct TableInfo {
    std::span<const LevelRun> runs;
    int size;
};

// A new table needs a case here with its runs and size. A value outside the enumeration falls
// through to the last return and reads as ValueA.
TableInfo Info(LevelTable table) {
    switch (table) {
        case LevelTable::ValueA:
            return {ValueARuns, 100};
        case LevelTable::SkillValue:
            return {SkillRuns, 100};
        case LevelTable::ValueC:
            return {ValueCRuns, 100};
        case LevelTable::ManaInterval:
            return {ManaRuns, 100};
        case LevelTable::HealthInterval:
            return {HealthRuns, 100};
        case LevelTable::HoldTime:
            return {HoldRuns, 100};
        case LevelTable::ValueD:
            return {ValueDRuns, 100};
        case LevelTable::ValueE:
            return {ValueERuns, 100};
        case LevelTable::CostFactor:
            return {CostRuns, 100};
        case LevelTable::ValueG:
            return {ValueGRuns, 10};
        case LevelTable::ValueB:
            return {ValueBRuns, 21};
        case LevelTable::ValueF:
            return {ValueFRuns, 41};
    }
    return {ValueARuns, 100};
}

}  // namespace

int GetLevelTableSize(LevelTable table) {
    return Info(table).size;
}

int32_t GetLevelTableValue(LevelTable table, int index) {
    const TableInfo info = Info(table);
    index = std::clamp(index, 0, info.size - 1);
    for (const LevelRun& run : info.runs) {
        // Both ends belong to the run, so neighbouring runs must not share an index; if they did,
        // the earlier one would win.
        if (index < run.first || index > run.last) continue;
        // A run of one entry would otherwise divide by zero below.
        if (run.last == run.first) return run.from;
        // Multiplies before dividing, since dividing first in whole numbers would lose the
        // fraction. Index 5 of ValueC gives 2 + 18 * 4 / 9 = 10.
        return run.from + (run.to - run.from) * (index - run.first) / (run.last - run.first);
    }
    // Reached only when no run holds the index, that is, when the table has a gap.
    return 0;
}

// Keeps the first index not yet covered in next; every run must start exactly there, which rules
// out gaps, overlaps and wrong order at once.
bool LevelTableRunsAreEven(LevelTable table) {
    const TableInfo info = Info(table);
    int next = 0;
    for (const LevelRun& run : info.runs) {
        if (run.first != next || run.last < run.first) return false;
        // A remainder would make the lookup round between entries. From 2 to 20 in 9 steps is even
        // at 2 each; from 2 to 21 would fail.
        if (run.last > run.first && (run.to - run.from) % (run.last - run.first) != 0) {
            return false;
        }
        next = run.last + 1;
    }
    // Fails a table whose runs stop short of its stated size or go past it.
    return next == info.size;
}

int32_t GetLevelValueA(int index) {
    return GetLevelTableValue(LevelTable::ValueA, index);
}
int32_t GetLevelValueC(int index) {
    return GetLevelTableValue(LevelTable::ValueC, index);
}
int32_t GetLevelValueD(int index) {
    return GetLevelTableValue(LevelTable::ValueD, index);
}
int32_t GetLevelValueE(int index) {
    return GetLevelTableValue(LevelTable::ValueE, index);
}
int32_t GetCostFactor(int index) {
    return GetLevelTableValue(LevelTable::CostFactor, index);
}
int16_t GetLevelValueG(int index) {
    return static_cast<int16_t>(GetLevelTableValue(LevelTable::ValueG, index));
}
uint16_t GetLevelValueB(int index) {
    return static_cast<uint16_t>(GetLevelTableValue(LevelTable::ValueB, index));
}
uint16_t GetLevelValueF(int index) {
    return static_cast<uint16_t>(GetLevelTableValue(LevelTable::ValueF, index));
}
int32_t GetManaIntervalForStat(int stat) {
    return GetLevelTableValue(LevelTable::ManaInterval, stat);
}
int32_t GetRegenerationIntervalForStat(int stat) {
    return GetLevelTableValue(LevelTable::HealthInterval, stat);
}
// Raises low levels to 6 before the lookup, so levels 0 to 6 all give 45.
int32_t GetHoldTime(int level) {
    return GetLevelTableValue(LevelTable::HoldTime, std::max(level, 6));
}
int32_t GetHeroSkillTableValue(int index) {
    return GetLevelTableValue(LevelTable::SkillValue, index);
}
