// Unit groups and alert points.

#include "battlescreen/groups/unit_groups.h"

#include "battlescreen/battle_screen_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"

namespace {

// Null for a digit outside 0..9, which the callers take as nothing to do.
UnitGroup* Group(int digit) {
    if (digit < 0 || digit >= UnitGroupCount) return nullptr;
    return &GetBattleScreenState().keyboard.saved.groups[digit];
}

// The lookup needs both the id and the owner stored with it; an empty slot or a missing registry
// gives null.
WorldObject* Member(const UnitGroup& group, int slot) {
    const ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || group.ids[slot] < 0) return nullptr;
    return registry->GetObjectById(group.ids[slot], group.owners[slot]);
}

bool IsLocalHead(const WorldObject* head) {
    return head != nullptr && head->owner == LocalSide();
}

}  // namespace

void AssignGroup(int digit) {
    UnitGroup* group = Group(digit);
    WorldObject* o = GetSelectionHead();
    if (group == nullptr || !IsLocalHead(o)) return;
    group->used = 1;
    // All 32 slots are written, so old members cannot linger. A selection of 3 fills slots 0 to 2
    // and empties the other 29; units past the 32nd are left out.
    for (int i = 0; i < UnitGroupCapacity; ++i) {
        group->ids[i] = o != nullptr ? static_cast<int32_t>(o->id) : -1;
        group->owners[i] = o != nullptr ? o->owner : 0;
        if (o != nullptr) o = o->selectionNext;
    }
}

void RecallGroup(int digit) {
    UnitGroup* group = Group(digit);
    if (group == nullptr || !group->used) return;
    WorldObject* members[UnitGroupCapacity];
    int found = 0;
    for (int i = 0; i < UnitGroupCapacity; ++i) {
        if (group->ids[i] < 0) continue;
        // Found members are packed to the front of `members`, while the slots of those not found
        // are emptied in the group itself.
        if (WorldObject* o = Member(*group, i)) {
            members[found++] = o;
        } else {
            group->ids[i] = -1;
        }
    }
    if (found == 0) {
        group->used = 0;
        return;
    }
    // Cleared only once at least one member is known, so an empty group leaves the selection
    // alone. The toggles then start from a selection holding just the first member.
    ClearSelection();
    members[0]->SelectObject(1);
    for (int i = 1; i < found; ++i) members[i]->ToggleSelection(0);
}

bool IsGroupSelected(int digit) {
    const UnitGroup* group = Group(digit);
    if (group == nullptr || !group->used || !IsLocalHead(GetSelectionHead())) return false;
    // Two passes, one for each direction: every selected object must be a member by id and owner,
    // then every member with hit points left must be selected. Members without hit points do not
    // spoil the match.
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) {
        bool inGroup = false;
        for (int i = 0; i < UnitGroupCapacity && !inGroup; ++i) {
            inGroup = group->ids[i] >= 0 && static_cast<uint32_t>(group->ids[i]) == o->id &&
                      group->owners[i] == o->owner;
        }
        if (!inGroup) return false;
    }
    for (int i = 0; i < UnitGroupCapacity; ++i) {
        const WorldObject* o = Member(*group, i);
        if (o != nullptr && o->GetHitPoints() > 0 && !o->IsSelected()) return false;
    }
    return true;
}

// Only ids are compared, not owners. Empty slots hold -1, so passing -1 could match one; the
// caller must rule that out first, as GroupOf does for NoObjectId.
int FindGroupOfUnit(int32_t id) {
    const auto& groups = GetBattleScreenState().keyboard.saved.groups;
    for (int g = 0; g < UnitGroupCount; ++g) {
        if (!groups[g].used) continue;
        for (int32_t member : groups[g].ids) {
            if (member == id) return g;
        }
    }
    return -1;
}

void ReplaceUnitInGroups(int32_t oldId, int32_t newId) {
    for (UnitGroup& group : GetBattleScreenState().keyboard.saved.groups) {
        if (!group.used) continue;
        for (int32_t& member : group.ids) {
            if (member == oldId) {
                member = newId;
                // Leaves only this group's slots; the outer loop goes on, as a unit may be in
                // several groups.
                break;
            }
        }
    }
}

void RecordAlertPoint(int32_t x, int32_t y) {
    SavedKeyboardState& saved = GetBattleScreenState().keyboard.saved;
    // Copies from the old end so that no entry is overwritten before it has moved; the eighth
    // alert drops out.
    for (int i = AlertPointCount - 1; i > 0; --i) saved.alerts[i] = saved.alerts[i - 1];
    saved.alerts[0] = AlertPoint{1, x, y};
    // A cycle time of 0 makes the next key press show this new alert, not the one after it.
    saved.alertCycleTime = 0;
    saved.alertCyclePos = 0;
}

void CycleAlertPoints(uint32_t now) {
    SavedKeyboardState& saved = GetBattleScreenState().keyboard.saved;
    // The unsigned difference stays right when the system clock wraps. After a press at 10000, one
    // at 11500 (1500 ms) moves to the next point, while one at 14000 after that (2500 ms) returns
    // to the newest.
    if (saved.alertCycleTime != 0 && now - saved.alertCycleTime <= 2000) {
        saved.alertCyclePos = (saved.alertCyclePos + 1) % AlertPointCount;
        // Used alerts lie at the front, so the first unused one ends the round: with three alerts
        // the positions run 0, 1, 2, 0.
        if (!saved.alerts[saved.alertCyclePos].used) saved.alertCyclePos = 0;
    } else {
        saved.alertCyclePos = 0;
    }
    const AlertPoint& point = saved.alerts[saved.alertCyclePos % AlertPointCount];
    if (point.used) CenterViewOn(GetMapView(), point.x, point.y);
    // Stored on every press, so the 2000 ms count from the last press and not from the start of
    // the cycle.
    saved.alertCycleTime = now;
}
