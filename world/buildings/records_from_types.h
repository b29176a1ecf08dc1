// Unit and building records made from the type tables for a side: the values of the type, the
// race's [RULES] line, the side's upgrades and bonuses and the campaign difficulty; and the
// production orders that start or queue a purchase at a building.
#pragma once

#include <cstdint>

#include "world/buildings/building.h"
#include "world/units/unit.h"

// A side's bonus block of a campaign game: a flag and eleven values b0..b10.
struct SideBonusBlock {
    uint8_t flag = 0;
    int16_t values[11] = {};
};

void InitUnitStats(int side, uint32_t code, UnitRecord& record);
void ApplySideUnitBonuses(int side, uint32_t code, UnitRecord& record);
// The bonuses of a block (ApplySideUnitBonuses with the side's block).
void ApplyBonusBlock(const SideBonusBlock& block, uint32_t code, UnitRecord& record);
// A computer side's units in a campaign: difficulty 0 gives three quarters of the hit points, 2
// five quarters (at least 1), any other value leaves them.
void ApplyCampaignDifficulty(int difficulty, UnitRecord& record);
void InitIllusionStats(int side, uint32_t code, UnitRecord& record);
void InitBuildingStats(int side, uint32_t code, BuildingRecord& record);
// A scenario's unit or building takes the values of the loaded type tables: a unit unless it
// has its own values or is a hero; a building only without its own values, at full hit points
// and with no immune resistance level in the record or the type.
void CopyArmyTypeData(uint32_t code, UnitRecord& record);
void CopyBuildingTypeData(uint32_t code, BuildingRecord& record);

// Starts or queues a purchase of a code at a side's building: the result of the start or of
// the queueing, false when the building does not exist.
bool OrderProduction(int side, uint32_t buildingId, uint32_t code);
// A production choice of the command panel or the computer player; kind 3 orders production.
struct ProductionChoice {
    int kind = 0;
    int side = 0;
    uint32_t buildingId = 0;
    uint32_t code = 0;
};
bool OnProductionChoice(const ProductionChoice& choice);
// Announcement 2 when the value is 0.
void AnnounceIfZero(int value);

// The 12 fixed values of a hero that has no army type of its own.
inline constexpr int16_t HeroCombatValue = 15;
inline constexpr int16_t HeroMaxHitPoints = 200;
