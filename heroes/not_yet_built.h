// Operations of the heroes, spells and items that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are. The hero record and the hero archive are built: their headers
// are included here for the callers that still reach them through this one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "heroes/archive/hero_archive.h"
#include "heroes/records/hero_record.h"
#include "heroes/retinue/retinue_state.h"

class Unit;

// The player flag table of the sides (16 rows of one flag per side): 0 until it exists.
uint8_t GetPlayerFlagTable(int row, int side);
// The percent chance of a unit's killing blow: 0 until the specialities exist.
int GetKillingBlowChance(const Unit* unit);

void ClearHeroSpecialityTable();
void LoadSpecialityNames();
// The four-letter type code of the local player's hero in the battle, 0 when there is none.
uint32_t GetLocalHeroCode();

// The retinue data exchanged before the start: one byte per item slot and eleven values of the
// local side, and the same handed over for another side.
void GetLocalRetinueSyncData(uint8_t itemSlots[8], uint32_t values[11]);
void SetSideRetinueSyncData(int side, const uint8_t itemSlots[8], const uint32_t values[11]);

// The heroes and troops of a battle start: a side's heroes created, the retinue placed
// (multiplayer 1) and collected again at the end, and the hero screen opened with army points
// (false while it cannot be opened: the battle is prepared at once).
void CreatePlayerHeroes(int side);
void PlaceRetinueUnits(int multiplayer);
void CollectRetinue(int side);
bool OpenHeroScreen(int mode, int points);
// One step of the local hero's heartbeat sound, each frame of the battle view.
void HeroHeartbeatTick();
// What the battle keyboard asks of the spells: the spells the hero's spell book would show (0
// none), a side's count of a spell, the start of a hero's cast, and the gathering abilities of
// the corpse and debris gatherers (false while none exist).
int GetSpellBookState(const Unit* hero);
int GetSideSpellCount(int side, int spell);
bool BeginSpellCast(Unit* hero, int spell, int flag);
bool GatherFromCorpses(Unit* unit, int flag);
bool GatherFromDebris(Unit* unit, int flag);
