// The units a building's button hires at once for a payment: the button's icon, the buildings
// that offer it, at most how many a press, the time between presses, the resource and price of
// one, the unit, and the upgrade the offer needs (null: none). The battle screen's buttons offer
// them; the host of a network game admits a guest's hired units against the same table.
#pragma once

#include <cstdint>

#include "world/sides/side_records.h"

struct BuildingHire {
    int icon;
    const char* buildings[3];
    int cap;
    uint32_t period;
    int resource;
    int price;
    const char* unit;
    const char* requiredCode;
};

inline constexpr BuildingHire BuildingHires[4] = {
    {20, {"BPDU", "BPCG", "BAPR"}, 10, 3000, ResourceGold, 25, "ABBX", "PSLH"},
    {68, {"BAS0", "BAS1", "BAS2"}, 8, 3000, ResourceGold, 30, "AVBX", "PBRD"},
    {73, {"BPAH", nullptr, nullptr}, 1, 1000, ResourceCrystal, 125, "AUKX", nullptr},
    {74, {"BPAH", nullptr, nullptr}, 1, 1000, ResourceCrystal, 250, "AUXX", nullptr},
};
