// Technology: the codes each side has collected. Every side keeps a list of the codes it owns
// (upgrades, research, buildings it has put up; at most 50), and the technology table keeps, per
// registered code, how often each side gained it and, per race, the four codes that must be
// available before it. A levelled upgrade 'P' x y d (d a digit) stands for level d of upgrade x y;
// owning level d means owning every level up to d.
#pragma once

#include <cstdint>
#include <vector>

#include "world/records/technology_state.h"

// The message (side, code) that acquires a code on every machine (world/upgrades).
inline constexpr int16_t NetCodeAcquireCode = 251;

// Owned level of a levelled query 'P' x y 'X' (1..9, 0 none), else 1 when the side owns the code.
int PlayerOwnsCode(int side, uint32_t code);
void ClearOwnedCodes();
// Appends a code to the side's owned list (nothing when full or already owned).
bool AppendOwnedCode(int side, uint32_t code);

void ResetTechRecords();
void RegisterTechCode(uint32_t code);
void ApplyDependencies();
void SetRaceRequirement(int race, uint32_t code, const uint32_t required[4], uint8_t raceByte);
TechRecord* FindUpgradeRecord(uint32_t code);
// The codes of the table's records that have a requirement set for the race (clamped to 0..11),
// in table order.
std::vector<uint32_t> GetTechCodesOfRace(int32_t race);

// The technology counters: raised for every level up to a code's digit, or for the code itself.
void AddOwnedCode(int side, uint32_t code);
void RemoveOwnedCode(int side, uint32_t code);
void RaiseTechCounter(int side, uint32_t code);
// The side's counter of the code itself lowered by one (never below 0; nothing for an unknown
// code); the local side's availability checks run again without announcing.
void LowerTechCounter(int side, uint32_t code);
bool IsUpgradeAvailable(int side, uint32_t code);

bool HasUpgradeFlag(int side, UpgradeFlag flag);
void SetUpgradeFlag(int side, UpgradeFlag flag);
int GetSideSightBonus(int side);
