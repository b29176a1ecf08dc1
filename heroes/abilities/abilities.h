// The abilities and the routines of the spell family that the hot keys, the command panel and
// the computer player call directly: draining mana, a volley of missiles, the "AGBA" summoning,
// and gathering resources from corpses and debris. Each posts its record as message 503 on the
// machine that runs the unit; the callers spend the mana themselves.
#pragma once

#include <cstdint>

class Unit;

// True when a record was posted.
bool UseAbilityEZ15(Unit* unit, int power);
bool UseAbilityASSC(Unit* unit, int power);
bool SummonAGBA(Unit* unit, int power, int x, int y, int32_t planValue);
// The battle keys' name of the same summoning (their key for it checks the unit limit itself).
bool SummonAABA(Unit* unit, int power, int x, int y, int32_t planValue);
bool GatherFromCorpses(Unit* unit, int power);
bool GatherFromDebris(Unit* unit, int power);

// The command panel's gathering buttons: each at most once per 1000 ms of real time, a stamp of
// its own per button (0 corpses, 1 debris). False while the button's time has not come.
bool PressGatherButton(Unit* unit, int button);
