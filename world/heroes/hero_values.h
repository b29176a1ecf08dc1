// The hero values that prices and combat records read from a side's hero block and its items.
#pragma once

// Hero-block stat numbers read here.
inline constexpr int HeroStatSkill2 = 2;
inline constexpr int HeroStatBonus = 3;
inline constexpr int HeroStatSecond = 8;
inline constexpr int HeroStatTrade = 11;

// The trading stat: the hero-block stat plus the items' bonus and the strongest effect 11.
int GetHeroCostStat(int side);
// The hero's stat 2 plus the items' bonus to it (the stat that sets its side's healing).
int GetHeroSkillBonus2(int side);
// The hero's second stat (with skill 8) plus the items' bonus.
int GetHeroStatB(int side);
// The bonus of a stat from the living hero's equipped items (slots 0..6): a bonus item adds the
// value of its first part of that type; a treasure (first part type 100 + t) its table stat and
// value.
int SumHeroItemBonus(int side, int stat);
// At least three equipped treasures (ids from 100) of one set ((id - 100) / 3) on a living hero.
bool HasItemSetBonus(int side, int set);
// A hero's bonus stat (stat 3 of its side's block) plus its items' bonus to it; 0 for a unit
// that is not a hero. The mode of the hero pages (1) reads the same value.
class Unit;
int GetHeroBonus(const Unit* hero, int mode);
