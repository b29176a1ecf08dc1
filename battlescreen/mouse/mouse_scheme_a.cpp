// Mouse scheme A: the left button selects, the right button gives the order that fits what lies
// under the pointer.

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/cursor/click_markers.h"
#include "battlescreen/cursor/pointer_objects.h"
#include "battlescreen/mouse/mouse_frame.h"
#include "battlescreen/mouse/mouse_schemes.h"
#include "battlescreen/results/campaign_item_link.h"
#include "map/map_links.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/buildings/building.h"
#include "world/buildings/work_orders.h"
#include "world/conversion/hold_abilities.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

// Own building: enter it to work, garrison it, or be converted at it, when the building has the
// room and the head unit the ability. Null when the building offers none of them; otherwise the
// answer is whether the head qualified (and the record was filled).
enum class BuildingOrder { None, Refused, Given };

// Looks for a work place, then fighting room, then conversion room, and the first one the building
// offers decides. A head that fails that test is refused without trying the rest: with both a free
// work place and fighting room, a head whose ability 50 is 0 gets Refused even if it could
// garrison. The caller must have checked that headUnit is not null; result is written only
// together with Given.
BuildingOrder OrderIntoOwnBuilding(MouseEvent& e, Building* building, bool& result) {
    Unit* head = e.headUnit;
    if (OffersFreeWorkPlace(building)) {
        if (GetAbility50(head) <= 0) return BuildingOrder::Refused;
        result = OrderOnTarget(e, ModifierKind(e, 29, 30, 31), building, MarkerStyleTarget);
        return BuildingOrder::Given;
    }
    if (HasFightingRoom(building)) {
        if (GetGarrisonKind(head) == 0) return BuildingOrder::Refused;
        result = OrderOnTarget(e, ModifierKind(e, 36, 37, 38), building, MarkerStyleTarget);
        return BuildingOrder::Given;
    }
    if (HasConversionRoom(building)) {
        if (!CanBeConverted(head)) return BuildingOrder::Refused;
        // Alt has no kind of its own here and falls back to the plain 42; since it also wins over
        // Shift, Shift+Alt gives 42 and only Shift without Alt gives 43.
        result = OrderOnTarget(e, ModifierKind(e, 42, 43, 42), building, MarkerStyleTarget);
        return BuildingOrder::Given;
    }
    return BuildingOrder::None;
}

// The head's own tests on an own object, then the move to it.
bool OwnObjectHeadTests(MouseEvent& e) {
    WorldObject* o = e.object;
    const bool unit = o->GetKind() == ObjectKindUnitValue;
    // A head with type flag 7 gets the same kinds against an own critter (3, 22, 23) as
    // RightPressA uses against other players' objects. This must precede the move, which accepts
    // any own object.
    if (HasTypeFlag(e.head, 7) && unit && IsCritterType(o)) {
        return OrderAtCell(e, ModifierKind(e, 3, 22, 23), o, MarkerStyleAttack);
    }
    if (!HasTypeFlag(e.head, 21) && unit && HasTypeFlag(o, 24)) {
        // Shift counts only without Alt: Shift gives 40, while Shift+Alt and a plain press give
        // 39.
        return OrderOnTarget(e, e.shift && !e.alt ? 40 : 39, o, MarkerStyleTarget);
    }
    BattleCommand& c = *e.command;
    c.kind = FamilyKind(OrderFamily::Move, e);
    // The object goes into the record along with the cell, unlike a move to bare ground, where it
    // is null.
    c.object = o;
    c.x = static_cast<int16_t>(e.cellX);
    c.y = static_cast<int16_t>(e.cellY);
    ShowClickMarker(e.x, e.y, MarkerStyleMove);
    return true;
}

bool OwnObjectPress(MouseEvent& e) {
    WorldObject* o = e.object;
    BattleCommand& c = *e.command;
    if (Building* building = AsBuilding(o)) {
        if (e.headUnit != nullptr) {
            bool result = false;
            const BuildingOrder order = OrderIntoOwnBuilding(e, building, result);
            // Given returns the order's own result, which is false on a refused cell. Refused goes
            // straight to the head's tests and skips the Ctrl branch below, so Ctrl on a producing
            // building gives kind 60 only when it offered the head nothing or the head is not a
            // unit.
            if (order == BuildingOrder::Given) return result;
            if (order == BuildingOrder::Refused) return OwnObjectHeadTests(e);
        }
        if (building->GetBuildingProduceFlag() && e.ctrl) {
            c.kind = 60;
            c.object = o;
            // Kinds 60 and 61 carry the screen point in x and y, not a cell as the orders do.
            c.x = static_cast<int16_t>(e.x);
            c.y = static_cast<int16_t>(e.y);
            ShowClickMarker(e.x, e.y, MarkerStyleScript);
            return true;
        }
        return OwnObjectHeadTests(e);
    }
    if (o->GetKind() == ObjectKindUnitValue && e.ctrl) {
        c.kind = o->IsSelected() ? 61 : 60;
        c.object = o;
        c.x = static_cast<int16_t>(e.x);
        c.y = static_cast<int16_t>(e.y);
        ShowClickMarker(e.x, e.y, MarkerStyleScript);
        return true;
    }
    return OwnObjectHeadTests(e);
}

bool RightPressA(MouseEvent& e) {
    // Tested before the head's ownership, so an own building can be opened with nothing selected
    // or with another player's object selected.
    if (OpenOwnBuilding(e)) return true;
    if (!e.headOwn) return false;
    // With a producing building as head, a right press sets its rally point whatever lies under
    // the pointer, so the tests of objects below concern other heads.
    if (AsBuilding(e.head) != nullptr && AsBuilding(e.head)->GetBuildingProduceFlag()) {
        return SetRallyPointOrder(e);
    }
    if (e.sprite == nullptr) {
        ShowClickMarker(e.x, e.y, MarkerStyleMove);
        return OrderAtCell(e, FamilyKind(OrderFamily::Move, e), nullptr, 0);
    }
    WorldObject* o = e.object;
    if (IsOwnObject(o)) return OwnObjectPress(e);
    // Allied units and buildings get a marker but no order. Without these early returns they would
    // reach the attack at the end.
    if (AreSidesAllied(LocalSide(), o->owner)) {
        if (o->GetKind() == ObjectKindUnitValue) {
            const bool script = e.shift && !e.alt && !e.ctrl;
            ShowClickMarker(e.x, e.y, script ? MarkerStyleScript : MarkerStyleMove);
            return false;
        }
        if (o->GetKind() == ObjectKindBuildingValue) {
            ShowClickMarker(e.x, e.y, MarkerStyleMove);
            return false;
        }
    }
    // Must stand before the attack: an object that is a quest visit for this head would otherwise
    // be given kind 3, 22 or 23.
    if (e.headOwn && IsQuestVisit(e.head, o)) {
        return OrderAtCell(e, ModifierKind(e, 18, 53, 54), o, MarkerStyleTarget);
    }
    return OrderAtCell(e, ModifierKind(e, 3, 22, 23), o, MarkerStyleAttack);
}

// Scheme A's click: own unit (double click), own building, another player's seen object, else
// the selection cleared.
bool ClickA(MouseEvent& e) {
    bool isUnit = false;
    // Own objects are searched before other players', so where sprites overlap the click stays
    // with the local player's.
    if (WorldObject* own = FindOwnUnderPointer(e, isUnit)) {
        return isUnit ? ClickOwnUnit(e, own, e.x, e.y) : SelectOwnBuilding(e, own);
    }
    if (MapSprite* other = FindSpriteUnderPoint(e.x, e.y, FilterSeenOtherObjects)) {
        GetBattleScreenState().clickTicks = 0;
        return SelectOtherObject(e, other->owner);
    }
    // Empty ground still returns true, because clearing the selection is itself a command, kind 5.
    e.command->kind = 5;
    e.command->object = nullptr;
    return true;
}

constexpr MouseScheme SchemeA{false, RightPressA, ClickA};

}  // namespace

bool OpenOwnBuilding(MouseEvent& e) {
    Building* building = AsBuilding(e.object);
    if (!IsBuildingSprite(e.sprite) || building == nullptr || !IsOwnObject(building)) return false;
    if (!building->GetBuildingRaceFlagC() || GetConversionPercent(building) != 0) return false;
    // Opening gives way when the head could work here. RightPressA then goes on to
    // OrderIntoOwnBuilding, which makes the same two tests and issues 29, 30 or 31; the conditions
    // in both places have to stay in step.
    if (OffersFreeWorkPlace(building) && e.headUnit != nullptr && GetAbility50(e.headUnit) > 0) {
        return false;
    }
    e.command->kind = 48;
    e.command->object = building;
    return true;
}

bool SetRallyPointOrder(MouseEvent& e) {
    if (!OrderAtCell(e, 12, e.head, 0)) return false;
    // Runs after OrderAtCell, which writes the pointer's cell; the sprite's cell then replaces it,
    // so presses on different parts of a building store the same point. It relies on the lookup
    // PressStep made for this event.
    if (IsBuildingSprite(e.sprite) && IsOwnObject(e.object) && CanFight(e.object)) {
        e.command->x = e.sprite->cellX;
        e.command->y = e.sprite->cellY;
    }
    ShowClickMarker(e.x, e.y, MarkerStyleRally);
    return true;
}

bool BattleMouseHandlerA(int32_t event, uint8_t left, int32_t x, int32_t y, uint8_t flags,
                         BattleCommand& command, uint8_t) {
    // Binds the scheme A table to the shared frame; the last byte of the handler's signature plays
    // no part in this scheme.
    return RunMouseScheme(SchemeA, event, left, x, y, flags, command);
}
