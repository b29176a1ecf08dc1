// Prices: the research price list, the price a side pays to produce any code (list prices, the
// race's rules, the hero's trading stat and the specialities and upgrades that discount it), the
// tech level test of production slots and the race power-up lists of the control panel.
#pragma once

#include <cstdint>

struct ProductionCost {
    uint16_t costs[4] = {};  // gold, metal, crystal, stone
    uint32_t time = 0;       // seconds
};

void GetResearchCost(uint32_t code, ProductionCost& out);
// False for an unknown army or building code; true (out untouched) for codes without a price.
bool GetProductionCost(uint32_t code, int64_t builderCode, int side, ProductionCost& out);
int GetTechLevel();
bool IsProductionSlotAvailable(int side, uint32_t code, int techLevel, uint32_t requirement);
int GetRacePowerupIndex(uint32_t code);
// The race's power-up list as blank-separated codes (empty outside 0..11).
const char* GetRacePowerupList(int race);
