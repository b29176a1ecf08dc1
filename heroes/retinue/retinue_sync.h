// The retinue choice and troop purchase that each machine sends before a battle starts, and the
// checks the choice of another machine passes before its side's troops are placed from it.
#pragma once

#include <cstdint>

inline constexpr int MaxArmyPoints = 80;

// The local side's selection bytes and its eleven purchase entries.
void GetLocalRetinueSyncData(uint8_t selection[8], uint32_t entries[11]);
// Stores what a side's machine sent. A bought entry whose army type is not offered to the side's
// race is dropped; a purchase whose entries together cost more than MaxArmyPoints is dropped
// whole. Each drop is logged.
void SetSideRetinueSyncData(int side, const uint8_t selection[8], const uint32_t entries[11]);

// Whether an army type (index) is offered to a race: its seven rows or the four special units.
bool IsArmyOfferOfRace(int typeIndex, int race);
// The army type's code offered in a race's row 0..6 (0 for a special row or outside the table).
uint32_t GetArmyOfferCode(int race, int row);
// The army points a unit of a type and level costs: -1 for a negative index, else the type's
// price plus 1 from level 4 and 2 from level 7.
int16_t GetRetinueUnitCost(int typeIndex, int level);
