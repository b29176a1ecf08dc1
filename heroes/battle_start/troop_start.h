// The starting troops of a battle: the local side's retinue and bought troops, the computer
// sides' armies drawn from a table, the campaign's reward troops and, in battles without heroes,
// three substitute units per side; each is created near its side's start.
#pragma once

#include <cstdint>
#include <vector>

#include "world/units/unit.h"

// The race's basic unit (the first code of its army table), and its hero substitute.
uint32_t GetRaceBasicUnit(int race);
uint32_t GetHeroSubstituteCode(int race);
// The codes of one group of a race's computer army table (group size 1..8, variant 0..3).
std::vector<uint32_t> GetComputerArmyGroup(int race, int size, int variant);
// The codes a computer side starts with for a starting army size (the dice drawn here).
std::vector<uint32_t> DrawComputerArmyCodes(int race, int aiLevel, int size);

// A new troop's record of an army type for a side (false when the code is not an army type).
bool MakeTroopRecord(uint32_t code, int side, UnitRecord& out);
// A cell near the side's start (-1: the local side), kept 5 cells inside the map.
void RandomCellNearStart(int& x, int& y, int side);

// Multiplayer: the local side's retinue and purchase as its machine sent them, the computer
// armies on the host. Every other game: all computer armies, the campaign reward troops and the
// local retinue and purchase.
void PlaceRetinueUnits();
void PlaceRetinueUnitsLocal();
void PlaceComputerArmy(int side);
void PlaceHeroSubstitutes(int side);
