// The entries of a product list: what a builder unit may construct or a building produce, with
// its price.
#pragma once

#include <cstdint>

#include "world/buildings/production_costs.h"

struct ProductEntry {
    uint8_t available = 0;
    uint32_t code = 0;
    ProductionCost cost{};
};
// A builder lists at most two lists of nine.
inline constexpr int BuildOptionsCapacity = 18;
