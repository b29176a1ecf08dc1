// The effective values of a unit: combat value and speed with every bonus and penalty of the
// moment, maximum hit points, hero skills, the mana bar and the reach value; and the unit's
// selection.
#pragma once

#include <cstdint>

class Unit;

// mode 0 the raw value, 1 the effective value, 2 the effective value less the type's base.
int16_t GetCombatValue(const Unit* unit, int mode);
int16_t GetSpeed(const Unit* unit, int mode);
// Hero skills 0..10; 10 for every other unit.
int16_t GetHeroSkillValue(const Unit* unit, int skill);
// 0..7, 65535 for a unit without mana.
uint16_t GetManaBarLevel(const Unit* unit);
bool HasMana(const Unit* unit, int cost);
void SpendMana(Unit* unit, int cost);
void SetMana(Unit* unit, int value);
void RecomputeReach(Unit* unit);
bool CanBeConverted(const Unit* unit);
// Whether a unit may be given up in a sacrifice: its type allows it, it is no hero, no special
// unit and has no picture of its own.
bool IsSacrificeEligible(const Unit* unit);

// The leadership bonus of a side hero's leadership stat (clamped to 0..99): combat or speed,
// from the table chosen by the unit's leadership selector.
int8_t LeadershipCombatBonus(int stat, bool selector);
int8_t LeadershipSpeedBonus(int stat, bool selector);
// The hero race number of a hero code (-1 for none) and the hero race bonus for a side race.
int HeroRaceOfCode(uint32_t code);
int16_t HeroRaceBonus(int heroRace, int sideRace);
