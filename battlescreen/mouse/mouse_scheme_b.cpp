// Mouse scheme B: one left click selects the player's own units and buildings and gives the
// order everywhere else; the right button opens buildings, picks AI-script targets, opens the
// unit AI script menu, sets a rally point or clears the selection.

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/cursor/click_markers.h"
#include "battlescreen/cursor/pointer_objects.h"
#include "battlescreen/mouse/mouse_frame.h"
#include "battlescreen/mouse/mouse_schemes.h"
#include "map/map_links.h"
#include "world/buildings/building.h"
#include "world/buildings/work_orders.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

bool ActOn(MouseEvent& e, WorldObject* object) {
    return OrderAtCell(e, ModifierKind(e, 3, 22, 23), object, MarkerStyleAttack);
}

// An own building clicked with an own unit at the head: the unit goes in when it can, else the
// building becomes the selection.
bool OwnBuildingClick(MouseEvent& e, Building* building) {
    Unit* head = e.headUnit;
    int16_t kind = 0;
    if (OffersFreeWorkPlace(building)) {
        if (GetAbility50(head) > 0) kind = ModifierKind(e, 29, 30, 31);
    } else if (HasFightingRoom(building)) {
        if (GetGarrisonKind(head) != 0) kind = ModifierKind(e, 36, 37, 38);
    } else if (HasConversionRoom(building) && CanBeConverted(head)) {
        kind = ModifierKind(e, 42, 43, 42);
    }
    if (kind == 0) return SelectOwnBuilding(e, building);
    return OrderOnTarget(e, kind, building, MarkerStyleTarget);
}

// Nothing of the local player's under the pointer: the order that scheme A gives with the right
// button, on the ground or on another player's object.
bool LeftClickOrder(MouseEvent& e) {
    FindObjectUnderPointer(e);
    if (e.sprite == nullptr) {
        if (!e.headOwn) return false;
        ShowClickMarker(e.x, e.y, MarkerStyleMove);
        return OrderAtCell(e, FamilyKind(OrderFamily::Move, e), nullptr, 0);
    }
    WorldObject* o = e.object;
    if (o->owner != LocalSide() && AreSidesAllied(LocalSide(), o->owner)) {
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
    if (e.headOwn && IsQuestVisit(e.head, o)) {
        return OrderAtCell(e, ModifierKind(e, 18, 53, 54), o, MarkerStyleTarget);
    }
    if (e.headOwn) return ActOn(e, o);
    return SelectOtherObject(e, o);
}

bool ClickB(MouseEvent& e) {
    bool isUnit = false;
    WorldObject* own = FindOwnUnderPointer(e, isUnit);
    if (own == nullptr) return LeftClickOrder(e);
    const BattleScreenState& s = GetBattleScreenState();
    if (isUnit) {
        const bool doubleClick = own == s.lastClickedObject && s.clickTicks < DoubleClickTicks;
        if (!doubleClick && HasTypeFlag(e.head, 7) && e.headOwn && IsCritterType(own)) {
            return ActOn(e, own);
        }
        return ClickOwnUnit(e, own, e.x, e.y);
    }
    if (e.headUnit != nullptr && e.headOwn) return OwnBuildingClick(e, AsBuilding(own));
    return SelectOwnBuilding(e, own);
}

bool RightPressB(MouseEvent& e) {
    if (OpenOwnBuilding(e)) return true;
    BattleCommand& c = *e.command;
    if (e.shift) {
        if (!e.headOwn || e.sprite == nullptr) return false;
        c.kind = 32;
        c.object = e.object;
        c.x = static_cast<int16_t>(e.cellX);
        c.y = static_cast<int16_t>(e.cellY);
        ShowClickMarker(e.x, e.y, MarkerStyleScript);
        return true;
    }
    if (!e.headOwn) return false;
    if (e.ctrl && e.headUnit != nullptr && e.sprite != nullptr) {
        c.kind = e.object->IsSelected() ? 61 : 60;
        c.object = e.object;
        c.x = static_cast<int16_t>(e.x);
        c.y = static_cast<int16_t>(e.y);
        ShowClickMarker(e.x, e.y, MarkerStyleScript);
        return true;
    }
    const Building* headBuilding = AsBuilding(e.head);
    if (headBuilding != nullptr && headBuilding->GetBuildingProduceFlag()) {
        return SetRallyPointOrder(e);
    }
    c.kind = 5;
    c.object = nullptr;
    return true;
}

constexpr MouseScheme SchemeB{true, RightPressB, ClickB};

}  // namespace

bool BattleMouseHandlerB(int32_t event, uint8_t left, int32_t x, int32_t y, uint8_t flags,
                         BattleCommand& command, uint8_t) {
    return RunMouseScheme(SchemeB, event, left, x, y, flags, command);
}
