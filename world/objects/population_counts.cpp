// What a side's units cost and its buildings give in population, for the registry's count: a
// unit's cost is its army type's size, heroes and dead units cost nothing, a few kinds count
// in shares; a building gives its type's housing.
#include "world/objects/population_counts.h"

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

namespace {

bool IsCode(uint32_t code, const char* text) {
    return code == tess::bytes::FourCC(text);
}

int UnitPopulationCost(const WorldObject* object, int& group, bool& hero) {
    group = 0;
    hero = false;
    if (object == nullptr || object->GetKind() != ObjectKindUnitValue) return 0;
    const auto* unit = static_cast<const Unit*>(object);
    hero = unit->IsHero();
    const uint32_t code = unit->Code();
    if (IsCode(code, "AHBX")) {
        group = 1;
    } else if (IsCode(code, "AABA") || IsCode(code, "AKKX")) {
        group = 2;
    } else {
        for (const char* critter : {"ACSH", "ACCO", "ACCA", "ACPE", "ACGO"})
            if (IsCode(code, critter)) group = 3;
    }
    const ArmyTypeRecord* type = FindArmyType(code);
    return type != nullptr ? std::max<int>(type->I16(ArmyField::UnitSize), 0) : 1;
}

int BuildingHousing(const WorldObject* object) {
    if (object == nullptr || object->GetKind() != ObjectKindBuildingValue) return 0;
    const BuildingTypeRecord* type = FindBuildingType(static_cast<const Building*>(object)->Code());
    return type != nullptr ? std::max<int>(type->I16(BuildingField::Housing), 0) : 0;
}

}  // namespace

void InstallPopulationCounts() {
    RegistryHooks& hooks = GetRegistryHooks();
    hooks.unitPopulationCost = UnitPopulationCost;
    hooks.buildingHousing = BuildingHousing;
}
