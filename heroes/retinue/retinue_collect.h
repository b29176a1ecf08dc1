// The retinue after a battle: the hero's retinue units that fought come back into the hero record,
// the best surviving troops of the side become candidates with one new recruit of the hero's
// race, fallen retinue units move into the hall of the fallen, and the survivors count a battle.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/hero_record.h"
#include "world/units/unit.h"

inline constexpr int CollectedUnitCount = 8;
using CollectedUnitSlots = std::array<UnitRecord, CollectedUnitCount>;

// The candidates of the last collection (CollectedUnits).
CollectedUnitSlots& GetCollectedUnits();
// Empties every slot the way the battle's end does before collecting (level and experience -1,
// army type index and owner -1, state bytes and hero flag 0).
void ClearCollectedUnits(CollectedUnitSlots& slots);

// Collects the side's retinue into the current hero record and its candidates into `out`; the
// number of candidates stored. Nothing happens (0) while the current hero cannot be read.
int16_t CollectRetinue(int side, CollectedUnitSlots& out);

// Puts a candidate into the slots: slot `count` while there is room, else in place of the weakest
// slot (5 x level + combat value, the first below 1000 with the smallest) when the candidate's
// 3 x level + combat value is greater. True when it was stored.
bool StoreRetinueCandidate(CollectedUnitSlots& slots, int16_t& count, const UnitRecord& candidate);

// Sets a record's army values back to its type's and raises it to its level again from 0.
void NormaliseRetinueRecord(uint32_t code, UnitRecord& record);

// The retinue and hall steps on a hero record: fallen entries move into the hall (a free entry
// with battles + 1, else over the oldest with battles kept), survivors count a battle, the hall
// keeps its most valuable entry first and every used hall entry ages by one battle.
void MoveFallenIntoHall(HeroRecord& hero, const std::string& battlefield);

// The recruit's code for a hero race (0..11) and a roll 0..9; 0 outside the table.
uint32_t GetRetinueGiftCode(int race, int roll);
// The naming set of a unit code's names (-1: the army's own name).
int GetRetinueNamingSet(uint32_t code);
// The name of the battlefield for the hall of the fallen.
std::string GetRetinueBattlefieldName();

// A cleared hall entry, and a retinue entry emptied after its unit fell.
FallenRetinueEntry EmptyFallenEntry();
void ClearRetinueEntry(RetinueEntry& entry);
// The current hero's retinue lost a slot's unit, with the killer's army type index and side
// (-1 none).
void MarkRetinueSlotLost(int16_t slot, int16_t killerValue, int16_t killerOwner);
