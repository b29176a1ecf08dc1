/*
 * Fills the nine-slot ProductListRecord from either a building or a builder unit. The building
 * path looks up each slot's product code and requirement, drops the slots that are not available
 * and lets AddProductEntry classify and price the rest. The unit path copies entries that already
 * carry their cost. Both paths first set the source pointers and clear only present, so the other
 * arrays may still hold an earlier selection wherever present is 0.
 */
#include "world/buildings/product_lists.h"

#include <algorithm>

#include "world/buildings/building.h"
#include "world/sides/side_records.h"
#include "world/technology/production_costs.h"
#include "world/types/building_types.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"

namespace {

void SetCost(ProductListRecord& record, int slot, const ProductionCost& cost) {
    for (int k = 0; k < 4; ++k) record.costs[slot][k] = cost.costs[k];
}

}  // namespace

// The low byte of code is its first letter and decides the kind. producingCode only matters to the
// price of a building product. A slot outside 0 to 8 is ignored.
void AddProductEntry(uint32_t code, int slot, int owner, uint32_t producingCode,
                     ProductListRecord& record) {
    if (slot < 0 || slot >= ProductListEntries) return;
    int kind = -1;
    switch (static_cast<char>(code & 0xFF)) {
        case 'A':
            kind = 0;
            break;
        case 'B':
            kind = 3;
            break;
        case 'P':
            kind = 1;
            break;
        case 'R':
            kind = 2;
            break;
        default:
            break;
    }
    if (kind < 0) {
        record.present[slot] = 0;
        record.kinds[slot] = 0;
        record.codes[slot] = 0;
        record.costs[slot] = {};
        record.status[slot] = 0;
        return;
    }
    ProductionCost cost;
    const bool known = GetProductionCost(code, producingCode, owner, cost);
    record.present[slot] = 1;
    record.kinds[slot] = static_cast<uint8_t>(kind);
    record.flags[slot] = 0;
    record.codes[slot] = code;
    SetCost(record, slot, cost);
    // 0 marks a unit or building code without a type record; its entry is still present.
    record.status[slot] = known ? 1 : 0;
}

bool ListBuildingProducts(Building* building, ProductListRecord& record) {
    record.builderId = 0;
    record.builder = nullptr;
    record.buildingId = building != nullptr ? building->id : 0;
    record.building = building;
    record.present.fill(0);
    if (building == nullptr) return true;
    const SideRecord* side = GetSideRecord(building->owner);
    const int race = side != nullptr ? side->race : 0;
    const uint32_t code = building->Code();
    const int tech = GetTechLevel();
    for (int slot = 0; slot < ProductListEntries; ++slot) {
        const uint16_t requirement = GetProductionRequirement(race, code, slot);
        const uint32_t product = GetProductionCode(race, code, slot);
        // A product code of 0 passes when its requirement is 0; AddProductEntry then empties the
        // slot.
        if (IsProductionSlotAvailable(building->owner, product, tech, requirement)) {
            AddProductEntry(product, slot, building->owner, code, record);
        }
    }
    return true;
}

void FillBuildChoices(Unit* unit, int mask, ProductListRecord& record) {
    record.builderId = unit != nullptr ? unit->id : 0;
    record.builder = unit;
    record.buildingId = 0;
    record.building = nullptr;
    record.present.fill(0);
    if (unit == nullptr || mask == 4) return;
    ProductEntry entries[BuildOptionsCapacity];
    // The clamp bounds the reads of entries whatever count comes back; the loop also stops at nine
    // slots.
    const int count = std::clamp(unit->ListBuildOptions(mask, entries, 1), 0, BuildOptionsCapacity);
    for (int i = 0; i < count && i < ProductListEntries; ++i) {
        record.present[i] = 1;
        record.kinds[i] = 4;
        record.codes[i] = entries[i].code;
        SetCost(record, i, entries[i].cost);
        record.status[i] = entries[i].available;
    }
}
