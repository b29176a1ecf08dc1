// Acquiring a code: the code joins the side's owned list (unless it is one of the two random
// spell grants, which can be bought again and again), its technology counters rise, and its
// immediate effect applies on every machine (message 251): bonuses of the side's army types,
// sight, hit points, side flags, random spells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/net_message.h"

void AcquireCode(int side, uint32_t code);
// Posts 251 (side, code) to every machine, this one included.
void SendAcquireCode(int side, uint32_t code);
void OnAcquireCodeCommand(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallTechnologyHandlers();
// Forgets what acquired codes gave the sides: the per-type unit bonuses, the sight bonuses and
// the side flags. A battle's game data starts from none; a loaded game acquires its codes anew.
void ClearUpgradeEffects();
// A code a loaded game's side owned: it joins the owned list, raises the technology counters and
// gives the side its bonuses, sight and flags again. What it did to objects came back with them.
void RestoreOwnedCode(int side, uint32_t code);

// Mode 0 adds `amount` to the bonus byte (wrapping at 256), any other mode caps it at `amount`.
// The army types concerned: the one with code `target` (-1: all), or with `byFlags` those whose
// class flags share a bit with `target` (with `inverted`: share none).
void AddUnitTypeBonus(int side, int mode, int stat, int amount, int64_t target, bool byFlags,
                      bool inverted);
// +amount hit points and maximum hit points to the side's living non-hero units (of one code,
// 0 for all) whose maximum is at least 1.
void AddHitPointsToUnits(int side, int amount, uint32_t code);
// Recomputes the awareness range of the side's living units of a code.
void RefreshUnitsOfType(int side, uint32_t code);
// Raises a random spell of one of the two tables by 10 levels for a side with a living hero.
void GrantRandomSpell(int side, int table);
// Whether the local side's hero knows a spell of its own: true for any other side; for the local
// side, spell 3 + 10k + j is known when the current hero record marks spell j of school k (spells
// outside 3..102 are not in the record).
bool GetLocalPlayerSpellFlag(int side, int spell);

// The fog of war and shroud switched off.
void SwitchFogOfWarOff();
