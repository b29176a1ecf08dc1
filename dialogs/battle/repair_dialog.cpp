/*
 * Prices the repair of a damaged building, shows a normal and a fast offer, and sends the chosen
 * one as a message without changing the building itself. The dialog keeps the building's id and
 * looks it up on each use, so a vanished building gives null. RefreshRepairOptions weighs the
 * costs, the side's stocks and the building's state into two availability flags, which clicks,
 * keys and drawing all read. Costs therefore have to be computed before the flags. About once a
 * second a tick repeats both if something shown has changed.
 */
#include "dialogs/battle/repair_dialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_key_calls.h"
#include "dialogs/battle/dialog_network.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "frame/clock/game_clock.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"
#include "world/units/unit.h"

namespace {

constexpr int16_t LeastCost = 5;
constexpr int32_t NormalTime = 90, FastTime = 45;
constexpr int32_t TextFont = 5;
constexpr int32_t OfferLeft = 46, OfferWidth = 275, OfferHeight = 121;
constexpr int32_t OfferTop[2] = {72, 207};

// All four resources have to be covered; a stock exactly equal to the cost is enough.
bool Affordable(const RepairCosts& costs) {
    const int side = LocalSide();
    for (int r = 0; r < 4; ++r) {
        if (costs[static_cast<size_t>(r)] > GetSideResourceStock(side, r)) return false;
    }
    return true;
}

// Hit points above the maximum count as undamaged too, so such a building gets no offer.
bool Undamaged(Building* b) {
    return b->GetHitPoints() >= b->GetMaxHitPoints(1);
}

}  // namespace

// The byte layout of the message: id at 0, side at 4, kind at 6, hit points at 8, time at 10 and
// the four costs at 12, 14, 16 and 18, which fills the 20 bytes. A change here has to be matched
// by whatever reads the message.
std::array<uint8_t, RepairOrderSize> EncodeRepairOrder(const RepairOrder& order) {
    std::array<uint8_t, RepairOrderSize> p{};
    tess::bytes::StoreU32(p.data(), order.buildingId);
    tess::bytes::StoreU16(p.data() + 4, static_cast<uint16_t>(order.side));
    tess::bytes::StoreU16(p.data() + 6, static_cast<uint16_t>(order.kind));
    tess::bytes::StoreU16(p.data() + 8, static_cast<uint16_t>(order.hitPoints));
    tess::bytes::StoreU16(p.data() + 10, static_cast<uint16_t>(order.time));
    for (size_t r = 0; r < 4; ++r) {
        tess::bytes::StoreU16(p.data() + 12 + 2 * r, static_cast<uint16_t>(order.costs[r]));
    }
    return p;
}

bool ComputeRepairCosts(const Building* building, RepairCosts& normal, RepairCosts& fast,
                        int32_t& normalTime, int32_t& fastTime) {
    // These values stand when the function returns false, so the outputs are filled in either way.
    normal.fill(1000);
    fast.fill(2000);
    normalTime = 120;
    fastTime = 60;
    if (building == nullptr || building->sprite == nullptr) return false;
    const BuildingTypeRecord* type = FindBuildingType(building->sprite->code);
    if (type == nullptr) return false;
    Building* b = const_cast<Building*>(building);
    const int full = b->GetMaxHitPoints(1);
    // A type without hit points has nothing to repair; more hit points than full need none.
    const int percent = full > 0 ? std::clamp(100 - b->GetHitPoints() * 100 / full, 0, 100) : 0;
    const bool halved = PlayerOwnsCode(building->owner, tess::bytes::FourCC("PMAS")) != 0;
    for (size_t r = 0; r < 4; ++r) {
        const int price = type->U16(BuildingField::ListPrices + 2 * r);
        int cost = price * percent / 100;
        // With 25 percent missing, a price of 200 costs 50, while a price of 10 comes to 2 and is
        // raised to 5. A price of 0 stays 0, so a resource the type does not use is not charged.
        if (cost < LeastCost && price != 0) cost = LeastCost;
        int doubled = 2 * cost;
        // Halving comes after the minimum and after doubling, each with its own rounding. A cost
        // of 5 becomes 2 and its double of 10 becomes 5, so the fast offer can be slightly more
        // than twice the normal one.
        if (halved) {
            cost /= 2;
            doubled /= 2;
        }
        // Capped at the largest int16_t, since a bigger value would not survive the cast.
        normal[r] = static_cast<int16_t>(std::min(cost, 32767));
        fast[r] = static_cast<int16_t>(std::min(doubled, 32767));
    }
    normalTime = NormalTime;
    fastTime = FastTime;
    return true;
}

RepairDialog::RepairDialog(Building* building) : PopupDialog(400, 431, -1, -1) {
    static constexpr DialogPlace Places[4] = {{1024, 350}, {824, 195}, {624, 95}, {380, 12}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    frameAnim = DialogAnimation("EMDR");
    closeAnim = DialogAnimation("EMDC");
    offerBox = DialogAnimation("EMDF");
    kind = static_cast<uint8_t>(RepairDialogKind);
    buildingId = building != nullptr ? building->id : NoObjectId;
    // Order matters: the refresh below needs both the id and these costs to decide which offers
    // are open.
    ComputeRepairCosts(building, normalCost, fastCost, normalTime, fastTime);
    RefreshRepairOptions();
    nextRefresh = tess::clock::TimeGetTime() + 1000;
    // RefreshRepairOptions leaves damage alone when the lookup by id finds nothing, so it is set
    // here from the building that was passed in.
    if (building != nullptr) {
        damage = static_cast<int16_t>(building->GetMaxHitPoints(1) - building->GetHitPoints());
    }
    // No building shows -1 hit points, so until Draw stores a real value the refresh reports a
    // change.
    hitPointsShown = -1;
}

// An inactive building is treated like a missing one. Callers have to check for null each time, as
// the building can go while the dialog is open.
Building* RepairDialog::RepairedBuilding() const {
    const ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || buildingId == NoObjectId) return nullptr;
    Building* b = AsBuilding(registry->GetObjectById(buildingId, LocalSide()));
    return b != nullptr && b->inactive == 0 ? b : nullptr;
}

bool RepairDialog::RefreshRepairOptions() {
    Building* b = RepairedBuilding();
    const int16_t oldDamage = damage;
    const uint8_t oldNormal = normalAvailable, oldFast = fastAvailable;
    // Without a building both offers close, and that counts as a change only if one of them was
    // open. The old damage value stays.
    if (b == nullptr) {
        normalAvailable = fastAvailable = 0;
        return oldNormal != 0 || oldFast != 0;
    }
    damage = static_cast<int16_t>(b->GetMaxHitPoints(1) - b->GetHitPoints());
    // A repair already under way closes both offers, so a second one cannot be ordered from here
    // on top of it.
    const bool blocked = b->repairing != 0 || Undamaged(b);
    normalAvailable = !blocked && Affordable(normalCost) ? 1 : 0;
    fastAvailable = !blocked && Affordable(fastCost) ? 1 : 0;
    return damage != oldDamage || normalAvailable != oldNormal || fastAvailable != oldFast ||
           b->GetHitPoints() != hitPointsShown;
}

// A closed offer is skipped, so its box takes no click and shows no live cursor.
int RepairDialog::RepairOfferAtPoint(int32_t px, int32_t py) const {
    const uint8_t open[2] = {normalAvailable, fastAvailable};
    for (int offer = 0; offer < 2; ++offer) {
        if (open[offer] &&
            InsideRect(px, py, x + OfferLeft, y + OfferTop[offer], OfferWidth, OfferHeight)) {
            return offer;
        }
    }
    return -1;
}

// Does not check whether the offer is open: OnButtonDown and OnKey do that before calling. The hit
// points sent are the missing ones, so 225 of 300 sends 75.
void RepairDialog::SendOffer(int offer) {
    RepairOrder order;
    order.buildingId = buildingId;
    order.side = static_cast<int16_t>(LocalSide());
    order.kind = static_cast<int16_t>(offer);
    order.hitPoints = damage;
    order.time = static_cast<int16_t>(offer == 1 ? fastTime : normalTime);
    order.costs = offer == 1 ? fastCost : normalCost;
    const auto payload = EncodeRepairOrder(order);
    SendDialogMessage(RepairMessage, payload.data(), payload.size(), false);
}

bool RepairDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    // Once an offer is ordered, leaving the dialog closes it without waiting for the button to
    // come up. Nothing may touch the members after that, hence the return.
    if (leaveCloses && !Contains(event->x, event->y)) {
        CloseActiveDialog();
        return false;
    }
    close.Move(*this, *event);
    return false;
}

bool RepairDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (!Contains(event->x, event->y)) return false;
    close.pointerDown = 1;
    const int offer = RepairOfferAtPoint(event->x, event->y);
    // The order goes out on the press, not on the release. The two flags only make the dialog
    // close afterwards, on release or when the pointer leaves, whichever comes first.
    if (offer >= 0) {
        leaveCloses = 1;
        SendOffer(offer);
        closeOnRelease = 1;
        PlayInterfaceClick();
        panelcalls::RefreshCommandPanel(1);
    }
    return true;
}

bool RepairDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event) return false;
    // Tested before the drag check, so that a dialog whose order is already sent closes even
    // during a drag selection.
    if (closeOnRelease || (close.armed && close.Over(*this, event->x, event->y))) {
        close.armed = close.pointerDown = 0;
        CloseActiveDialog();
        return true;
    }
    if (battlecalls::IsDragSelecting()) return false;
    close.armed = close.pointerDown = 0;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool RepairDialog::OnTick(InterfaceEvent* event) {
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    // The signed difference keeps working when the 32-bit clock wraps: at time 0xFFFFFF00 with the
    // refresh due at 0x100 it is -512, so not yet, where a plain comparison would call it due.
    if (static_cast<int32_t>(event->time - nextRefresh) <= 0) return false;
    nextRefresh = event->time + 1000;
    if (RefreshRepairOptions()) {
        Building* b = RepairedBuilding();
        if (b != nullptr) {
            damage = static_cast<int16_t>(b->GetMaxHitPoints(1) - b->GetHitPoints());
        }
        // A building that is gone is passed as null, which puts the default costs and times back.
        ComputeRepairCosts(b, normalCost, fastCost, normalTime, fastTime);
        // The offers follow the new costs at once.
        RefreshRepairOptions();
    }
    // Redrawn even when nothing changed, because the seconds left of a running repair count down.
    Invalidate();
    return false;
}

bool RepairDialog::OnKey(InterfaceEvent* event) {
    if (!event) return false;
    if (event->controlId == key::Escape) {
        CloseActiveDialog();
        return true;
    }
    const int32_t k = event->controlId;
    int offer = -1;
    // The keys run opposite to the offer numbers: command key 0 orders the fast repair, offer 1,
    // and key 1 the normal one, offer 0.
    if (k == keycalls::CommandKey(0)) {
        offer = 1;
    } else if (k == keycalls::CommandKey(1)) {
        offer = 0;
    } else {
        return false;
    }
    // The key of a closed offer is still used up, so it does not fall through to another command.
    if ((offer == 1 ? fastAvailable : normalAvailable) == 0) return true;
    SendOffer(offer);
    PlayInterfaceClick();
    // The command panel keeps its page: the key's own handling decides it.
    ClearMapCursorObject(GetMapView());
    return true;
}

bool RepairDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    const bool live =
        close.Over(*this, event->x, event->y) || RepairOfferAtPoint(event->x, event->y) >= 0;
    if (Display* d = GetDisplay()) d->SetMouseCursor(live ? DialogCursorLive : DialogCursorInside);
    return true;
}

// Only a missing building closes the dialog here; one that is repaired or under repair keeps it
// open with dashes for its costs.
void RepairDialog::OnSelectionChanged() {
    if (RepairedBuilding() == nullptr) CloseActiveDialog();
}

void RepairDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    // The flag turns away a Draw called from within this one. It is cleared only at the end, so a
    // return added in between would stop the dialog from drawing again.
    if (drawing || !ClipToDialog(cx, cy, cw, ch)) return;
    drawing = 1;
    Building* b = RepairedBuilding();
    // Costs and times show as dashes when no repair can be ordered for the building's own sake. An
    // offer that is merely too dear keeps its numbers and only changes the look of its box.
    const bool dash = b == nullptr || b->repairing != 0 || Undamaged(b);
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look == 1 || close.look == 2 ? close.look : 0, x + close.dx,
              y + close.dy, cx, cy, cw, ch);
    if (AnimationManager* m = GetAnimationManager()) {
        // The sets keep a look per row: row 0 an offer that can be ordered, 1 one that cannot.
        m->DrawAnimationFrame(offerBox, 0, -1, normalAvailable ? 0 : 1, 0, x + OfferLeft,
                              y + OfferTop[0], cx, cy, cw, ch, -1, -1, -1);
        m->DrawAnimationFrame(offerBox, 0, -1, fastAvailable ? 0 : 1, 1, x + OfferLeft,
                              y + OfferTop[1], cx, cy, cw, ch, -1, -1, -1);
    }
    Display* d = GetDisplay();
    if (d != nullptr) {
        d->SetClipRect(cx, cy, cw, ch);
        auto text = [&](int32_t dx, int32_t dy, const std::string& s) {
            d->DrawTextLeft(TextFont, x + dx, y + dy, s.c_str());
        };
        auto number = [&](int32_t dx, int32_t dy, int value) {
            text(dx, dy, dash ? std::string("-") : std::to_string(value));
        };
        // Costs are kept gold, metal, crystal, stone; the rows show gold and stone, then metal
        // and crystal.
        text(189, 77, DialogString(323));
        number(204, 104, normalCost[0]);
        number(275, 104, normalCost[3]);
        number(204, 129, normalCost[1]);
        number(275, 129, normalCost[2]);
        number(231, 162, normalTime);
        text(189, 212, DialogString(324));
        number(204, 239, fastCost[0]);
        number(275, 239, fastCost[3]);
        number(204, 262, fastCost[1]);
        number(275, 262, fastCost[2]);
        number(231, 298, fastTime);
        std::string left = "-";
        if (b != nullptr && b->repairing != 0) {
            // The difference is made signed before it is divided, so 4500 ms left shows 4, and an
            // end passed by 500 ms shows 0.
            left = std::to_string(static_cast<int32_t>(b->repairEnd - GetGameClock()) / 1000);
        }
        text(306, 346, left);
        const int hp = b != nullptr ? b->GetHitPoints() : 0;
        const int full = b != nullptr ? b->GetMaxHitPoints(1) : 0;
        text(192, 346, std::to_string(hp) + "/" + std::to_string(full));
        // Remembered for RefreshRepairOptions, which compares it with the current hit points to
        // tell whether the drawn value is out of date.
        hitPointsShown = static_cast<int16_t>(hp);
        d->SetClipRect(0, 0, 0, 0);
    }
    drawing = 0;
}

bool OpenRepairDialog(Building* building) {
    MapView* view = GetMapView();
    if (view == nullptr || building == nullptr) return false;
    ClearMapCursorObject(view);
    // A null result from SetMapCursorObject is taken as success, and anything else makes this
    // return false.
    return SetMapCursorObject(view, std::make_unique<RepairDialog>(building)) == nullptr;
}
