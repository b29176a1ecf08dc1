// A unit's effective combat numbers: how hard and how far it hits (the status record: damage,
// missile kind, range) and how well it resists each damage type (the value record: five levels,
// 0..8, 9 immune). Mode 0 gives the unit's own values; any other mode adds what effects,
// upgrades, heroes and statuses make of them.
#pragma once

#include <cstdint>

#include "world/objects/world_object.h"
#include "world/units/status_pass.h"

class Unit;

StatusRecord* FillUnitStatusRecord(const Unit* unit, StatusRecord* out, int mode);
ValueRecord* FillUnitValueRecord(const Unit* unit, ValueRecord* out, int mode);
// Whether the effective attack differs from the unit's own (another missile kind, or a range
// where it has none).
bool HasModifiedAttack(const Unit* unit);
// The resistance value with its side's hero, upgrades, effects and buff.
int GetUnitStat(const Unit* unit, int mode);
// The unit's flag word: its type's class flags and the tower bits.
void SetUnitFlags(Unit* unit);
