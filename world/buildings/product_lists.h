// The product list handed to the building dialog: what a selected building can produce, or what
// a selected builder unit can construct, nine entries with their costs.
#pragma once

#include <array>
#include <cstdint>

class Building;
class Unit;

inline constexpr int ProductListEntries = 9;

struct ProductListRecord {
    uint32_t builderId = 0;
    Unit* builder = nullptr;
    uint32_t buildingId = 0;
    Building* building = nullptr;
    std::array<uint8_t, ProductListEntries> present{};
    // 0 unit type, 1 owned code 'P', 2 owned code 'R', 3 building type, 4 a builder's choice.
    std::array<uint8_t, ProductListEntries> kinds{};
    std::array<uint32_t, ProductListEntries> codes{};
    // Gold, metal, crystal, stone.
    std::array<std::array<uint16_t, 4>, ProductListEntries> costs{};
    std::array<uint8_t, ProductListEntries> flags{};
    std::array<uint32_t, ProductListEntries> status{};
};

// One entry by the code's first letter; any other letter (0 among them) empties the entry.
void AddProductEntry(uint32_t code, int slot, int owner, uint32_t producingCode,
                     ProductListRecord& record);
// Building mode: the production slots 0-8 of the owner's race for the building. True.
bool ListBuildingProducts(Building* building, ProductListRecord& record);
// Builder mode: the unit's construction list of a mask (2 first, 8 second, 4 none).
void FillBuildChoices(Unit* unit, int mask, ProductListRecord& record);
