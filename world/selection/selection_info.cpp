// What the info box reads of the selection: the names in the grid, the head's level and state.
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"

// Goes through the grid layout, so each slot that a large unit covers gives the same name. An
// object that is neither unit nor building gives an empty one.
std::string GetSelectionSlotName(int32_t slot) {
    WorldObject* object = GetSelectionSlotObject(slot);
    if (object == nullptr) return {};
    if (object->GetKind() == ObjectKindUnitValue)
        return static_cast<const Unit*>(object)->GetObjectName();
    if (object->GetKind() == ObjectKindBuildingValue) {
        // The name may be null, from which a std::string must not be built.
        const char* name = GetBuildingDisplayName(static_cast<const Building*>(object));
        return name != nullptr ? name : std::string();
    }
    return {};
}

int32_t GetSelectionHeadLevel() {
    WorldObject* head = GetSelectionHead();
    // Only the head is looked at; units further down the list do not matter.
    if (head == nullptr || head->GetKind() != ObjectKindUnitValue) return -1;
    return GetLevel(static_cast<const Unit*>(head));
}

uint32_t GetSelectionHeadStatus() {
    WorldObject* head = GetSelectionHead();
    if (head == nullptr || head->GetKind() != ObjectKindUnitValue) return 0;
    const Unit* unit = static_cast<const Unit*>(head);
    // The mask keeps the condition clear of the two flags: condition 5 on a poisoned unit gives
    // 0x205.
    uint32_t status = unit->Condition() & 0xF;
    if (unit->diseased) status |= StatusDiseased;
    if (unit->poisoned) status |= StatusPoisoned;
    return status;
}
