/*
 * Reads and orders the linked list of selected objects, which runs from GetSelectionHead() along
 * selectionNext. The queries count it, index it, pick a leading unit or lay it out on the 8 by 4
 * grid. OrderSelectionMove joins this list to the formation code: it gathers the units, settles
 * type and facing from the leading one, asks for a cell per unit and issues the move orders one by
 * one.
 */
#include "world/selection/selection.h"

#include <algorithm>

#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/orders/orders.h"
#include "world/selection/formation.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

Unit* AsUnit(WorldObject* o) {
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// Non-units count as 1, and a unit's stored size of 0 is raised to 1, so each object takes up some
// room.
int SizeOf(WorldObject* o) {
    const Unit* u = AsUnit(o);
    return u != nullptr ? std::max<int>(u->record.U8(unit_record::Size), 1) : 1;
}

// Speeds are matched to the slowest unit; 50 is faster than any unit walks.
constexpr int UnmatchedSpeed = 50;
}  // namespace

int CountSelection() {
    int n = 0;
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) ++n;
    return n;
}

int CountSelectionSize() {
    int n = 0;
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) n += SizeOf(o);
    return n;
}

void ClearSelection() {
    // The head is read afresh each time because DeselectObject may unlink the object and select
    // the last remaining one again.
    while (WorldObject* o = GetSelectionHead()) {
        const bool wasHead = o == GetSelectionHead();
        o->DeselectObject();
        // An object whose deselection leaves it linked is taken off the list here.
        if (wasHead && o == GetSelectionHead()) {
            // Without this an object still at the head, such as a unit whose `selected` flag was
            // already clear, would keep the loop running forever.
            o->selected = 0;
            UnlinkFromSelection(o);
        }
    }
}

WorldObject* GetSelectedAt(int n) {
    if (n < 0) return nullptr;
    WorldObject* o = GetSelectionHead();
    for (; o != nullptr && n > 0; --n) o = o->selectionNext;
    return o;
}

WorldObject* GetSelectedFrom(int n, WorldObject* object) {
    WorldObject* o = object;
    for (; o != nullptr && n > 0; --n) o = o->selectionNext;
    return o;
}

WorldObject* GetSelectionLeader() {
    WorldObject* head = GetSelectionHead();
    // Returns null for an empty selection too. Past this point the head is a unit, so `best` is
    // found.
    if (AsUnit(head) == nullptr) return head;
    Unit* best = nullptr;
    for (WorldObject* o = head; o != nullptr; o = o->selectionNext) {
        Unit* u = AsUnit(o);
        if (u != nullptr && (best == nullptr || u->Rank() > best->Rank())) best = u;
    }
    return best;
}

Unit* GetTopSelectedUnit(WorldObject* from) {
    WorldObject* start = from != nullptr ? from : GetSelectionHead();
    if (AsUnit(start) == nullptr) return nullptr;
    Unit* best = nullptr;
    // Objects linked before `start` are not considered, so a leader chosen from a middle unit
    // comes from the tail of the list.
    for (WorldObject* o = start; o != nullptr; o = o->selectionNext) {
        Unit* u = AsUnit(o);
        if (u != nullptr && (best == nullptr || u->OrderingValue() > best->OrderingValue()))
            best = u;
    }
    return best;
}

WorldObject* GetSelectionSlotObject(int slot) {
    if (slot < 0 || slot >= SelectionPlaces) return nullptr;
    WorldObject* head = GetSelectionHead();
    if (head == nullptr) return nullptr;
    if (AsUnit(head) == nullptr) return head;
    WorldObject* grid[SelectionPlaces] = {};
    // Large units are packed first, each into the first free spot. With a size 1 unit ahead of a
    // size 4 one in the list, the larger takes slots 0, 1, 8 and 9 and the smaller gets slot 2.
    for (int size : {4, 2, 1}) {
        for (WorldObject* o = head; o != nullptr; o = o->selectionNext) {
            const int s = SizeOf(o);
            if (size == 1 ? s > 1 : s != size) continue;
            int free = 0;
            auto fits = [&](int at) {
                if (size == 4) {
                    // Size 4 is a two by two block; it may not start in column 7, where at + 1
                    // would fall on the next row. Size 2 takes two slots one above the other.
                    return at % 8 != 7 && at + 9 < SelectionPlaces && !grid[at] && !grid[at + 1] &&
                           !grid[at + 8] && !grid[at + 9];
                }
                if (size == 2) return at + 8 < SelectionPlaces && !grid[at] && !grid[at + 8];
                return !grid[at];
            };
            while (free < SelectionPlaces && !fits(free)) ++free;
            // Ends the pass for this size only; smaller units may still find room.
            if (free >= SelectionPlaces) break;
            grid[free] = o;
            if (size >= 2) grid[free + 8] = o;
            if (size == 4) grid[free + 1] = grid[free + 9] = o;
        }
    }
    return grid[slot];
}

void SetSelectionFormation(int type, int facing) {
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) {
        if (Unit* u = AsUnit(o)) {
            u->formationType = static_cast<uint8_t>(type);
            u->formationFacing = static_cast<uint8_t>(facing & 7);
        }
    }
}

bool OrderSelectionMove(int x, int y, bool matchSpeed, Unit* unit, int queueMode, bool a6) {
    WorldObject* start = unit != nullptr ? unit : GetSelectionHead();
    if (AsUnit(start) == nullptr) return false;
    Unit* leader = GetTopSelectedUnit(start);
    if (leader == nullptr) return false;
    Unit* units[SelectionPlaces];
    int n = 0;
    int sumX = 0, sumY = 0;
    // Units without a sprite have no cell and are left out. The limit of 32 matches
    // FormationGroupMax, which ComputeFormationDestinations insists on.
    for (WorldObject* o = start; o != nullptr && n < SelectionPlaces; o = o->selectionNext) {
        Unit* u = AsUnit(o);
        if (u == nullptr || u->sprite == nullptr) continue;
        units[n++] = u;
        sumX += u->sprite->cellX;
        sumY += u->sprite->cellY;
    }
    if (n == 0) return false;
    int cx = 0, cy = 0;
    if (unit != nullptr && unit->sprite != nullptr) {
        cx = unit->sprite->cellX;
        cy = unit->sprite->cellY;
    } else {
        // At least 1, to keep the division defined.
        const int count = std::max(CountSelection(), 1);
        cx = sumX / count;
        cy = sumY / count;
    }
    const int type = leader->formationType;
    int facing = leader->formationFacing;
    int turned = facing;
    // The x difference is passed as start minus end and y as end minus start, as GetTurnDirection
    // expects. From (20, 20) to (30, 20) it gets (-10, 0) and yields 2. Moves under 5 cells on
    // both axes keep the old facing.
    if (GetTurnDirection(cx - x, y - cy, facing, turned)) {
        facing = turned;
        // Stores the leader's type and the new facing on the whole selection, including units
        // ahead of `start`.
        SetSelectionFormation(type, facing);
    }
    int16_t cells[SelectionPlaces][2];
    if (!ComputeFormationDestinations(x, y, type, facing, units, n, cells)) return false;
    int speed = UnmatchedSpeed;
    if (matchSpeed) {
        for (int i = 0; i < n; ++i) speed = std::min<int>(speed, GetSpeed(units[i], 1));
    }
    // A minimum still at 50 means that matching was off or no unit was slower, so no override is
    // sent.
    const uint16_t speedOverride =
        speed == UnmatchedSpeed ? NoSpeedOverride : static_cast<uint16_t>(speed);
    for (int i = 0; i < n; ++i) {
        // Offsets near the map's edge can go below 0, and -1 cast to uint16_t would become 65535.
        OrderMoveTo(units[i], static_cast<uint16_t>(std::max<int>(cells[i][0], 0)),
                    static_cast<uint16_t>(std::max<int>(cells[i][1], 0)), speedOverride, a6 ? 0 : 1,
                    0, queueMode, false, nullptr);
    }
    return true;
}
