// What a unit's hero values add to its abilities: the aura radius, the hold ability's level and
// its time and radius, the leadership skill, the special defence, the kill value and the title
// rank of the side's hero. (GetAuraRadius, GetHoldAbilityParams, GetHeroSkillBonus7,
// GainsKillValue and GetHeroBlockRank are declared with their callers in world/not_yet_built.h.)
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
