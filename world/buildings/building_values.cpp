// What touches every building of a side at once, or one building's network stamps: an upgrade
// that strengthens the side's completed buildings, and the stamps cleared when this machine
// becomes the host.

#include <algorithm>
#include <cstdint>

#include "frame/system/saturate.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"

void ScaleBuildingValues(int side, int percent) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || side < 0 || side >= SideCount) return;
    const auto scaled = [percent](int16_t value) {
        return SaturateToInt16(int64_t{value} * percent / 100);
    };
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        Building* b = AsBuilding(o);
        // Sites still being built and ruins keep their values.
        if (b == nullptr || b->working != 0 || b->ruined != 0 || b->GetHitPoints() <= 0) continue;
        b->SetRecI16(building_record::MaxHitPoints,
                     scaled(b->RecI16(building_record::MaxHitPoints)));
        b->SetHitPoints(scaled(b->GetHitPoints()));
    }
}

void ResetBuildingSyncStamps(Building* building) {
    if (building == nullptr) return;
    building->netStamp = 0;
    building->netValue = 0;
}
