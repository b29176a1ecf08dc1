// What a unit's hero values add to its abilities: the aura radius, the hold ability's level and
// its time and radius, the leadership skill, the special defence, the kill value and the title
// rank of the side's hero.
#pragma once

#include <cstdint>

class Unit;

// What a kill of the unit is worth: a troop's experience, a hero's experience from its side's
// block (at most 32767).
int16_t GetExperienceValue(const Unit* unit);
// Whether missiles do little to the unit: ADGX, ADSX, AUIX, AUCX and AADU always, AOIX once
// its side has the PNOP upgrade flag.
bool IsMissileResistant(const Unit* unit);

// The hold ability's level: 5 for a troop with the hold ability (0 without), a hero's block stat 4
// with its items' stat 4.
int GetHoldAbilityLevel(const Unit* unit);
// The special defence: a hero's from its side's specialities and item set 3, a troop's from its
// type and the side's upgrades. It is also the percent chance of the unit's killing blow.
int GetSpecialDefence(const Unit* unit);

// The hero values of the hero abilities and combat records: the hero's leadership (stat 7 with its
// bonuses) and the skill bonus of its second stat.
int GetHeroSkillBonus7(const Unit* hero, int kind);
int GetHeroSkillStatBonus(const Unit* hero);
// The hold ability's time in seconds and radius in cells; false when the unit cannot use it.
bool GetHoldAbilityParams(const Unit* unit, int& seconds, int& radius);
// The aura radius in cells (mode 1 the effective one): a hero's from its block, effects and items,
// a troop's 8 (9 on a computer side).
int GetAuraRadius(const Unit* unit, int mode);
// Whether a kill of the unit counts for the combat records' kill value.
bool GainsKillValue(const Unit* unit);
// The hero block of a side: its rank value (below 0: no title).
int GetHeroBlockRank(int side);
