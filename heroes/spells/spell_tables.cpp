/*
 * Holds the cost row of each spell and the arithmetic that ties a spell number to its school. Cost
 * lookups go through GetSpellCost, which checks the range, so SpellManaCost accepts numbers
 * outside the table. The school functions work on the number alone and read no row.
 */
#include "heroes/spells/spell_tables.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "world/records/level_tables.h"

namespace {

// Mana cost and chance modifier of spells 0..102; no spell loops a sound of its own.
constexpr int16_t Costs[SpellCount][2] = {
    {5, 0},   {10, 0},  {10, 0},  {8, 5},   {8, 0},   {8, 0},    {6, 0},   {15, 0},  {16, -2},
    {10, 0},  {40, -2}, {40, -1}, {60, -4}, {8, 4},   {8, 0},    {8, 0},   {5, 2},   {15, 0},
    {30, -2}, {18, -1}, {30, -1}, {35, -2}, {50, -4}, {10, 4},   {6, 0},   {8, 0},   {7, 0},
    {30, -2}, {30, -2}, {15, -1}, {40, -3}, {40, -4}, {75, -10}, {10, 2},  {12, 0},  {8, 0},
    {8, 0},   {20, -2}, {4, 0},   {35, -1}, {40, -4}, {25, 0},   {50, -5}, {12, 4},  {15, 0},
    {6, 0},   {14, -1}, {24, -1}, {22, -6}, {24, -1}, {40, -4},  {36, -4}, {70, -6}, {10, 4},
    {4, 1},   {5, 0},   {3, 0},   {14, 0},  {12, 0},  {20, 0},   {35, -4}, {30, -4}, {55, -8},
    {8, 4},   {6, 0},   {5, -1},  {8, -1},  {14, -2}, {20, -4},  {30, -4}, {30, -3}, {50, -4},
    {70, -8}, {12, 4},  {4, 0},   {8, 0},   {12, 0},  {25, -3},  {16, 0},  {24, -3}, {35, -4},
    {40, -4}, {50, -4}, {10, 4},  {8, 0},   {14, 0},  {10, 0},   {30, -2}, {25, -2}, {4, 0},
    {30, -3}, {40, -4}, {65, -6}, {6, 4},   {8, 0},   {5, 0},    {7, 0},   {12, 0},  {12, 0},
    {30, 0},  {30, -4}, {32, -5}, {70, -7},
};

const std::array<SpellCost, SpellCount>& CostTable() {
    // Built on the first call and kept, so the pointers GetSpellCost hands out stay valid while
    // the program runs.
    static const std::array<SpellCost, SpellCount> table = [] {
        std::array<SpellCost, SpellCount> t{};
        for (int i = 0; i < SpellCount; ++i) t[i] = {Costs[i][0], Costs[i][1], -1};
        return t;
    }();
    return table;
}

}  // namespace

const SpellCost* GetSpellCost(int spell) {
    if (spell < 0 || spell >= SpellCount) return nullptr;
    return &CostTable()[spell];
}

int SpellManaCost(int spell) {
    const SpellCost* row = GetSpellCost(spell);
    return row != nullptr ? row->manaCost : 0;
}

int SpellSchool(int spell) {
    // Spells 0 to 2 give school 0, 3 to 12 give school 1, and 102 gives 109 / 10 = 10. The clamp
    // catches numbers past the last school: 103 would give 11.
    return std::clamp((spell + 7) / 10, 0, SpellSchoolCount - 1);
}

int FirstSpellOfSchool(int school) {
    // Inverse of SpellSchool at the start of a school: 1 gives 3 and 10 gives 93. School 0 needs
    // its own case, as the formula would give -7.
    return school <= 0 ? 0 : 10 * school - 7;
}

bool CanLearnSpellSchool(int school, int profession) {
    if (school < 0 || school >= SpellSchoolCount) return false;
    // School 0 is open to every profession and profession 0 to every school; the lists below
    // decide the other pairs.
    if (school == 0 || profession == 0) return true;
    static const std::initializer_list<int> Allowed[SpellSchoolCount] = {
        {}, {6, 15}, {1}, {3}, {7, 10}, {4, 6}, {5}, {2}, {14}, {18}, {16, 19},
    };
    const auto& list = Allowed[school];
    return std::find(list.begin(), list.end(), profession) != list.end();
}

int CastChanceForIndex(int index) {
    return GetLevelValueF(index);
}
