// The command options of a unit's panel: filled from the type tables, judged against a side's
// race, requirements and stocks.
#include "world/technology/command_options.h"

#include <cctype>
#include <optional>

#include "world/sides/side_records.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"
#include "world/types/type_tables_state.h"

namespace {

template <typename Record>
void CopyTypeValues(const Record& record, size_t prices, size_t value, CommandOptionEntry& entry) {
    for (size_t k = 0; k < entry.costs.size(); ++k) entry.costs[k] = record.U16(prices + 2 * k);
    entry.value = record.U16(value);
}

// The four requirement codes the building table's dependency records give an object for a race
// (0 ends the list); none when no record names the object at all. A race that no record of the
// object mentions has no requirements.
std::optional<std::array<uint32_t, 4>> RequirementsOf(uint32_t code, int race) {
    std::optional<std::array<uint32_t, 4>> found;
    for (const DependencyRecord& d : GetTypeTablesState().buildings.dependencies) {
        if (d.objectCode != code) continue;
        if (d.race == race) return d.requiredCodes;
        if (!found) found = std::array<uint32_t, 4>{};
    }
    return found;
}

}  // namespace

void InitCommandOption(uint32_t code, CommandOptionEntry& entry) {
    entry.code = code;
    entry.costs = {};
    entry.value = 0;
    entry.spareValue = 0;
    entry.flag0 = 0;
    entry.enabled = 1;
    entry.flag2 = 0;
    entry.cannotAfford = 0;
    entry.flag4 = 0;
    entry.requirementMissing = 0;
    entry.flag6 = 0;
    const int letter = std::toupper(static_cast<unsigned char>(code & 0xFF));
    if (letter == 'B') {
        if (const BuildingTypeRecord* type = FindBuildingType(code)) {
            CopyTypeValues(*type, BuildingField::ListPrices, BuildingField::ConstructionTime,
                           entry);
        }
    } else if (letter == 'A') {
        if (const ArmyTypeRecord* type = FindArmyType(code)) {
            CopyTypeValues(*type, ArmyField::ListPrices, ArmyField::ProductionTime, entry);
        }
    }
}

bool EvaluateCommandOptions(CommandOptionEntry* entries, const CommandOptionSide& side, int count) {
    if (!entries) return true;
    const auto available = side.isUpgradeAvailable ? side.isUpgradeAvailable : IsUpgradeAvailable;
    for (int i = 0; i < count; ++i) {
        CommandOptionEntry& entry = entries[i];
        // The reasons describe this evaluation only: a reason left from an earlier one would
        // tell the player the option is unaffordable after the side has saved up for it.
        entry.cannotAfford = 0;
        entry.requirementMissing = 0;
        const std::optional<std::array<uint32_t, 4>> requirements =
            RequirementsOf(entry.code, side.race);
        bool enabled = requirements.has_value();
        if (enabled) {
            for (const uint32_t required : *requirements) {
                if (required == 0) break;
                if (!available(side.side, required)) {
                    enabled = false;
                    entry.requirementMissing = 1;
                    break;
                }
            }
        }
        if (enabled) {
            for (size_t k = 0; k < entry.costs.size(); ++k) {
                if (int32_t{entry.costs[k]} > side.stocks[k]) {
                    enabled = false;
                    entry.cannotAfford = 1;
                    break;
                }
            }
        }
        entry.enabled = enabled ? 1 : 0;
    }
    return true;
}

bool EvaluateCommandOptions(CommandOptionEntry* entries, int side, int count) {
    CommandOptionSide standing;
    standing.side = side;
    standing.race = GetSideRace(side);
    for (int k = 0; k < 4; ++k)
        standing.stocks[static_cast<size_t>(k)] = GetSideResourceStock(side, k);
    return EvaluateCommandOptions(entries, standing, count);
}
