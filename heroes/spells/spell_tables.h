// The fixed tables of the spells: mana cost, chance modifier and loop sound of the 103 spells,
// their schools, and which hero professions may learn which school.
#pragma once

#include <cstdint>

inline constexpr int SpellCount = 103;       // spells 0..102
inline constexpr int LastCastNumber = 104;   // 103 and 104 are abilities cast the same way
inline constexpr int SpellSchoolCount = 11;  // 0 Common .. 10 Chaos
inline constexpr int SpellSideCount = 7;

struct SpellCost {
    int16_t manaCost;
    int16_t chanceModifier;
    int16_t effectLoopSound;
};

// The row of a spell, null outside 0..102 (the abilities have none).
const SpellCost* GetSpellCost(int spell);
// The mana a cast of the number costs: 0 for the abilities and numbers outside the table.
int SpellManaCost(int spell);
// The school of a spell number, (n + 7) / 10, clamped to 0..10.
int SpellSchool(int spell);
// The first spell of a school.
int FirstSpellOfSchool(int school);
// Whether a hero of the profession may cast the school's spells at their power.
bool CanLearnSpellSchool(int school, int profession);
// The success chance in percent of a chance index (CastChanceTable: index below 0 reads entry 0,
// above 40 entry 40).
int CastChanceForIndex(int index);
