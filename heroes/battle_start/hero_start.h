// The sides' heroes at the start of a battle: each side's hero record copied into its hero block
// and the per-side tables, announced to every machine (599 and 300) and created as a hero unit
// at the side's start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/hero_record.h"
#include "world/units/unit.h"

struct NetMessageHeader;

inline constexpr size_t HeroAnnouncePayloadSize = 24;  // message 599
// The identity word every hero announcement carries, the battle start's as the set-up's.
inline constexpr uint16_t HeroAnnounceIdentity = 1;
inline constexpr size_t HeroBlockPayloadSize = 305;  // message 300
inline constexpr int16_t NetCodeHeroBlock = 300;

// The hero unit's code and missile kind by race; a race outside 0..11 takes the first row.
uint32_t GetHeroUnitCode(int race);
int GetHeroMissileKind(int race);
// The resistance levels of a profession's hero (damage types 0..4); all 1 outside 0..19.
void GetProfessionResistances(int profession, int16_t out[5]);

// The hero unit record of a side's hero. `itemHitPoints` is the worn items' hit point bonus.
UnitRecord BuildHeroUnitRecord(const HeroRecord& hero, int side, int itemHitPoints);
// The worn items' hit point bonus of a record: for each of the first seven slots in use, the
// bonus of its first part of type 2.
int ItemHitPointBonus(const HeroRecord& hero);

// Runs for every present side 0..5 once the start positions are set.
void CreatePlayerHeroes(int side);

// Sends the side's block values to every machine (300, run here as well).
void BroadcastHeroBlock(int side);
void HandleHeroAnnounced(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleHeroBlock(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallHeroStartHandlers();
