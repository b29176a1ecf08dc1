// A unit's abilities set up from its type: the ward, the threat value the computer player weighs,
// the Army.cfg extras (word pair, mana pair, AI-wish byte) and the upgrades that change them.
#pragma once

class Unit;

// Run when a unit is made.
void InitUnitAbilities(Unit* unit);
bool HasWardAbility(const Unit* unit);
bool IsWardActive(const Unit* unit);
// On: for 120 s with its effect, when the side has 20 gold (a human side pays it). Off: ends an
// active ward and takes its effect away.
void SetUnitWard(Unit* unit, bool on);
