// The selection steps of the battle keyboard.

#include "battlescreen/keys/selection_steps.h"

#include <vector>

#include "interface/campaign_map_links.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "scenario/cutscenes/cut_scene.h"
#include "world/buildings/building.h"
#include "world/conversion/conversion.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace {

// Carries out the keyboard's steps on the selection: moving to the next or previous building,
// selecting the nearest own units, shortening queued orders and asking for the removal of what is
// selected. The building steps walk the local side's object list, while the order and removal
// steps walk the selection through selectionNext. Steps that change the selection first take from
// it what they still need.
Unit* StepToUnit(WorldObject* o) {
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// Gives null when the local side is outside the side range, which the callers' loops take as an
// empty list.
WorldObject* OwnListHead(bool last) {
    const ObjectRegistry* registry = GetObjectRegistry();
    const int side = LocalSide();
    if (registry == nullptr || side < 0 || side >= SideCount) return nullptr;
    return last ? registry->sideTails[side] : registry->sideHeads[side];
}

// Narrower than CountOwnBuildings, which counts buildings without asking for the flags, so a walk
// can find nothing although the count is above 0.
bool IsSteppedBuilding(WorldObject* o, bool producingOnly) {
    const Building* b = AsBuilding(o);
    return b != nullptr && b->GetBuildingRaceFlagC() != 0 &&
           (!producingOnly || b->GetBuildingProduceFlag() != 0);
}

void StepCentreOn(const WorldObject* o) {
    const MapSprite* s = o->GetSprite();
    if (s != nullptr) CenterViewOn(GetMapView(), s->cellX, s->cellY);
}

void StepBuildings(bool producingOnly, bool backwards) {
    if (CountOwnBuildings() == 0) return;
    WorldObject* head = GetSelectionHead();
    // The start may be any own object, a unit as well, since the side list is not limited to
    // buildings. With another side's object selected the walk begins at the end of the list that
    // suits its direction.
    WorldObject* start = head != nullptr && head->owner == LocalSide() ? head : nullptr;
    // Wraps at the ends: in a list A, B, C a step forward from C gives A, and a step back from A
    // gives C.
    const auto step = [&](WorldObject* o) {
        WorldObject* next = backwards ? o->sidePrev : o->sideNext;
        return next != nullptr ? next : OwnListHead(backwards);
    };
    int listLength = 0;
    for (WorldObject* o = OwnListHead(false); o != nullptr; o = o->sideNext) ++listLength;
    // One pass at most: the walk ends when it comes back to the start (or, without one, after
    // the whole list), and never runs longer than the list even when the start is not in it.
    WorldObject* o = start != nullptr ? step(start) : OwnListHead(backwards);
    // When no other building fits, the loop ends and both selection and view stay as they were.
    for (int n = 0; n < listLength && o != nullptr && o != start; ++n, o = step(o)) {
        if (IsSteppedBuilding(o, producingOnly)) {
            o->SelectObject(0);
            StepCentreOn(o);
            return;
        }
    }
}

bool MayBeDestroyed(WorldObject* o, bool alone) {
    if (const Unit* u = StepToUnit(o)) {
        if (u->IsHero() || u->retinue != 0) return false;
        // A unit with its own portrait may go only when it is the whole selection and a cut scene
        // is loaded.
        if (u->ownPortrait != 0 && !(alone && IsCutSceneLoaded())) return false;
        const uint32_t code = u->Code();
        // Refuses unit codes whose top byte is X and whose next lower byte is T.
        if (((code >> 16) & 0xFF) == 'T' && (code >> 24) == 'X') return false;
        return true;
    }
    if (const Building* b = AsBuilding(o)) return b->Code() != tess::bytes::FourCC("BMFL");
    return true;
}

}  // namespace

int CountOwnBuildings() {
    int n = 0;
    for (WorldObject* o = OwnListHead(false); o != nullptr; o = o->sideNext) {
        if (AsBuilding(o) != nullptr) ++n;
    }
    return n;
}

void SelectNextBuilding(bool producingOnly) {
    StepBuildings(producingOnly, false);
}

void SelectPreviousBuilding(bool producingOnly) {
    StepBuildings(producingOnly, true);
}

void SelectNearestOwnUnits(bool wholeMap, bool sameType) {
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return;
    const MapView* view = GetMapView();
    MapSprite* found[SelectionPlaces];
    int n;
    if (wholeMap) {
        n = sprites->FindNearestUnitSprites(LocalSide(), found, SelectionPlaces, -1, -1, 0, 0, -1,
                                            -1, -1);
    } else {
        // The corners lie one cell outside the view: with origin 10 and 20 cells across, 9 and 30
        // are passed while the visible columns are 10 to 29.
        const int x = GetViewOriginX(view, 0);
        const int y = GetViewOriginY(view, 0);
        n = sprites->FindNearestUnitSprites(LocalSide(), found, SelectionPlaces, -1, -1, x - 1,
                                            y - 1, x + GetViewCellsWide(view),
                                            y + GetViewCellsHigh(view), -1);
    }
    // Finding nothing leaves the old selection in place.
    if (n <= 0) return;
    const Unit* head = StepToUnit(GetSelectionHead());
    // The code must be read before ClearSelection, after which the head no longer tells which type
    // was selected.
    const uint32_t headCode = head != nullptr ? head->Code() : 0;
    const bool headIsUnit = head != nullptr;
    ClearSelection();
    for (int i = 0; i < n; ++i) {
        Unit* u = StepToUnit(found[i]->owner);
        if (u == nullptr) continue;
        // With sameType and no unit at the head there is no type to match, so the selection stays
        // empty after the clearing.
        if (sameType && (!headIsUnit || u->Code() != headCode)) continue;
        u->ToggleSelection(1);
    }
}

bool ClearQueuedOrders() {
    bool changed = false;
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) {
        Unit* u = StepToUnit(o);
        // A unit with a single order or none is left alone, and the map view is redrawn only if
        // some unit had more.
        if (u == nullptr || OrderList_Count(u->orders) <= 1) continue;
        OrderList_Clear(u->orders);
        changed = true;
    }
    if (changed) InvalidateMapView(GetMapView());
    return changed;
}

bool DropLastQueuedOrder() {
    bool changed = false;
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) {
        Unit* u = StepToUnit(o);
        if (u == nullptr || OrderList_Count(u->orders) <= 1) continue;
        // Takes one order from the end per call: three orders become two, then one, and there it
        // stops.
        OrderList_Remove(u->orders, u->orders.tail);
        changed = true;
    }
    if (changed) InvalidateMapView(GetMapView());
    return changed;
}

std::array<uint8_t, 3> EncodeDestroyRequest(uint32_t id, int owner) {
    std::array<uint8_t, 3> payload{};
    // Three bytes go out: the low 16 bits of the id, then 0xE0 with the owner in the low four
    // bits, so owner 3 gives 0xE3.
    tess::bytes::StoreU16(payload.data(), static_cast<uint16_t>(id));
    payload[2] = static_cast<uint8_t>(0xE0 | (owner & 0x0F));
    return payload;
}

void DestroySelection() {
    // The requests run here at once on the host and may take objects out of the selection:
    // the list is taken first.
    std::vector<WorldObject*> chosen;
    WorldObject* head = GetSelectionHead();
    if (head == nullptr) return;
    const bool alone = head->selectionNext == nullptr;
    if (alone) {
        // A lone object has to belong to the local side, and only here is MayBeDestroyed told that
        // it stands alone.
        if (head->owner == LocalSide() && MayBeDestroyed(head, true)) chosen.push_back(head);
    } else {
        for (WorldObject* o = head; o != nullptr; o = o->selectionNext) {
            if (MayBeDestroyed(o, false)) chosen.push_back(o);
        }
    }
    // Ids and owners are copied out before the first request is sent, because a request that runs
    // at once may remove an object that a later one would still have to read.
    std::vector<std::array<uint8_t, 3>> payloads;
    for (WorldObject* o : chosen) payloads.push_back(EncodeDestroyRequest(o->id, o->owner));
    for (const auto& p : payloads) {
        SendNetMessage(0, NetCodeRemoveUnit, p.data(), p.size(), DispatchNetMessage, false, false,
                       true);
    }
}
