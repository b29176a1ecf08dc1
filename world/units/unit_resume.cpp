#include "world/units/unit_resume.h"

#include "messages/not_yet_built.h"
#include "world/not_yet_built.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/orders/order_execution.h"
#include "world/orders/order_list.h"
#include "world/units/unit.h"

namespace {

template <typename Visit>
void ForEachActiveSideObject(Visit visit) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (int side = 0; side < SideCount; ++side) {
        if (!IsSidePresent(side) || IsSideOut(side)) continue;
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr;) {
            // The visit may take the object off its list.
            WorldObject* next = o->sideNext;
            visit(o);
            o = next;
        }
    }
}

}  // namespace

void ResumeOrdersAfterLoad() {
    ForEachActiveSideObject([](WorldObject* o) {
        if (o->kind != ObjectKindUnitValue) return;
        Unit* unit = static_cast<Unit*>(o);
        OrderList_ResolveTargets(unit->orders);
        // Paths are not saved: the current order starts again from where the unit stands.
        if (unit->orders.head != nullptr && !unit->IsDead() && IsUnitRunLocally(unit)) {
            RunOrderQueue(unit);
        }
    });
}

void ResetSyncStamps() {
    ForEachActiveSideObject([](WorldObject* o) {
        if (o->kind == ObjectKindUnitValue) {
            Unit* unit = static_cast<Unit*>(o);
            unit->syncStamp = 0;
            unit->syncStamp2 = 0;
            unit->syncStamp3 = 0;
        } else if (o->kind == ObjectKindBuildingValue) {
            ResetBuildingSyncStamps(static_cast<Building*>(o));
        }
    });
}
