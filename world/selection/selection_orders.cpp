// Orders to the whole selection beside the formation move: acting on a target, patrols with
// scattered points, and the unit AI script of the selection.

#include <algorithm>
#include <vector>

#include "frame/system/random_numbers.h"
#include "world/buildings/building.h"
#include "world/objects/object_map_links.h"
#include "world/objects/panel_notices.h"
#include "world/objects/world_object.h"
#include "world/orders/orders.h"
#include "world/placement/free_cell.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"
#include "world/units/unit.h"
#include "world/units/unit_ai_control.h"
#include "world/units/unit_values.h"

namespace {

Unit* OrderAsUnit(WorldObject* o) {
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// Starting value for the search of the slowest speed; if it is still there afterwards, no override
// is sent.
constexpr int OrderUnmatchedSpeed = 50;

// Whether a building's tower may take the target: flying units need a targeting value of 2 or
// more, ground units and buildings bit 0.
bool TowerMayTarget(const Building* building, const WorldObject* target) {
    // The type code is read from the sprite, so a building without one cannot be looked up.
    if (building->sprite == nullptr) return false;
    const BuildingTypeRecord* type = FindBuildingType(building->sprite->code);
    if (type == nullptr) return false;
    const uint16_t value = type->U16(BuildingField::TargetingValue);
    if (target->kind == ObjectKindUnitValue) {
        // Movement kind 1 is the flying one. A value of 1 allows ground targets only, 2 flying
        // ones only and 3 both.
        if (GetUnitMovementKind(target) == 1) return value >= 2;
        return (value & 1) != 0;
    }
    if (target->kind == ObjectKindBuildingValue) return (value & 1) != 0;
    return false;
}

// The scatter of a patrol point for the unit at place i of the selection.
int Scatter(int i) {
    // Place 0 walks the exact points. Places 1 to 8, 9 to 21 and 22 onwards roll with growing
    // dice, so a larger selection spreads out more.
    if (i <= 0) return 0;
    if (i <= 8) return RollDice(1, 3, -2);
    if (i <= 21) return RollDice(1, 5, -3);
    return RollDice(1, 7, -4);
}

// Keeps a scattered coordinate inside its 16-bit half of the packed point; -1 would otherwise wrap
// to 65535.
uint16_t ClampCell(int v) {
    return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF));
}

}  // namespace

bool OrderSelectionTarget(WorldObject* target, WorldObject* unit, bool matchSpeed,
                          uint8_t behaviour, uint8_t subOrder, int queueMode) {
    if (target == nullptr) return false;
    WorldObject* start = unit != nullptr ? unit : GetSelectionHead();
    if (start == nullptr) return false;
    // A building at the start settles the whole call: only its own tower is aimed, and the speed,
    // behaviour and queue arguments play no part.
    if (start->kind == ObjectKindBuildingValue) {
        Building* building = static_cast<Building*>(start);
        if (!TowerMayTarget(building, target)) return false;
        SetTowerTarget(building, target->id, target->owner);
        return true;
    }
    if (OrderAsUnit(start) == nullptr) return false;
    int speed = OrderUnmatchedSpeed;
    if (matchSpeed) {
        // The slowest speed must be known before the first order goes out, hence a separate pass
        // over the same units.
        for (WorldObject* o = start; o != nullptr; o = o->selectionNext) {
            if (Unit* u = OrderAsUnit(o)) speed = std::min<int>(speed, GetSpeed(u, 1));
        }
    }
    const uint16_t speedOverride =
        speed == OrderUnmatchedSpeed ? NoSpeedOverride : static_cast<uint16_t>(speed);
    bool ordered = false;
    for (WorldObject* o = start; o != nullptr; o = o->selectionNext) {
        Unit* u = OrderAsUnit(o);
        // A selected unit can itself be the target; it gets no order onto itself. If it was the
        // only unit, the result is false.
        if (u == nullptr || u == target) continue;
        OrderTarget(u, target, speedOverride, behaviour, subOrder, queueMode, false, nullptr);
        ordered = true;
    }
    return ordered;
}

bool OrderSelectionPatrol(const uint32_t* points, int count) {
    if (OrderAsUnit(GetSelectionHead()) == nullptr) return false;
    // With a unit at the head but no points, the call reports true although nothing is ordered.
    if (points == nullptr || count < 1) return true;
    std::vector<uint32_t> scattered(static_cast<size_t>(count));
    int place = 0;
    // `place` advances for objects that are no units as well, so it is the position in the list
    // and not a count of units.
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext, ++place) {
        Unit* u = OrderAsUnit(o);
        if (u == nullptr) continue;
        for (int k = 0; k < count; ++k) {
            // x sits in the low 16 bits and y in the high ones, and each gets its own roll. The
            // same buffer is refilled for the next unit.
            const int x = static_cast<int>(points[k] & 0xFFFF) + Scatter(place);
            const int y = static_cast<int>(points[k] >> 16) + Scatter(place);
            scattered[static_cast<size_t>(k)] =
                ClampCell(x) | (static_cast<uint32_t>(ClampCell(y)) << 16);
        }
        OrderPatrol(u, scattered.data(), count);
    }
    return true;
}

void SetSelectionAIScript(int n) {
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) {
        if (Unit* u = OrderAsUnit(o)) {
            SetUnitAIScript(u, n, -1);
        } else if (o->kind == ObjectKindBuildingValue) {
            SetBuildingRallyScript(static_cast<Building*>(o), n, 1);
        }
    }
    // Once after the loop, so the panel is invalidated a single time however many objects changed.
    InvalidateControlPanel();
}

int32_t GetSelectionAIScript() {
    WorldObject* head = GetSelectionHead();
    if (head == nullptr) return -1;
    if (head->kind == ObjectKindBuildingValue) {
        return GetBuildingRallyScript(static_cast<Building*>(head));
    }
    int32_t shared = -1;
    // A separate flag marks the first unit, so a script value of -1 on it is still compared with
    // the others. Scripts 3, 3 and 5 give -1.
    bool first = true;
    for (WorldObject* o = head; o != nullptr; o = o->selectionNext) {
        const Unit* u = OrderAsUnit(o);
        if (u == nullptr) continue;
        if (first) {
            shared = u->aiScript;
            first = false;
        } else if (u->aiScript != shared) {
            return -1;
        }
    }
    return shared;
}

bool FindFreeCellNextTo(WorldObject* target, int owner, uint32_t id, int& x, int& y) {
    // Set before the checks, so each failing return leaves both at -1.
    x = y = -1;
    if (target == nullptr || target->sprite == nullptr) return false;
    const WorldObject* unit = GetObjectById(static_cast<int>(id), owner);
    if (unit == nullptr || unit->kind != ObjectKindUnitValue || unit->owner != owner) return false;
    const int tx = target->sprite->cellX, ty = target->sprite->cellY;
    // The target's cell, packed like a patrol point, goes to the search as a list of one.
    const uint32_t own = static_cast<uint32_t>(tx) | (static_cast<uint32_t>(ty) << 16);
    // Flying units search layer 1, all others layer 0.
    const int layer = GetUnitMovementKind(unit) == 1 ? 1 : 0;
    const FreeCellResult cell =
        FindFreeCell(tx, ty, layer, &own, 1, false, GetUnitFootprintSize(unit));
    if (!cell.Found()) return false;
    x = cell.x;
    y = cell.y;
    return true;
}
