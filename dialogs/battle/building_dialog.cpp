/*
 * Shows a grid of products, four to a row, and turns a click or hot key into a production order
 * for a building or the start of placing one by a builder. The constructor works out for each
 * product whether it can be had and what state it is in; hit tests, keys and drawing read those
 * stored results, and a tick about once a second renews them. The owner is looked up by id
 * whenever it is needed, since it can vanish or change type while the dialog is open. Calls that
 * close the dialog come last on their path, because its members may not be used afterwards.
 */
#include "dialogs/battle/building_dialog.h"

#include <memory>

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "dialogs/help/help_texts.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "platform/clock/clock.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/buildings/records_from_types.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/placement/army_texts.h"
#include "world/selection/selection.h"
#include "world/sides/refusal_texts.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"

namespace {

// The pitch of the grid and also the size of a hit cell: 8 pixels more than the 90 pixel icons, so
// the gaps between icons still count as part of a cell.
constexpr int32_t BuildingCellSize = 98;
constexpr int32_t GridLeft = 64, GridTop = 75;
constexpr int32_t IconStripPicture = 465;
constexpr int32_t IconSize = 90;
// "ERIX" rows of the four costs, drawn bottom up: crystal, stone, metal, gold (with their
// places in the cost record: gold, metal, crystal, stone).
constexpr int CostOrder[4] = {2, 3, 1, 0};
// Matched to CostOrder by position, not by resource number: entry k here is the icon for cost
// CostOrder[k].
constexpr int CostIconSequence[4] = {7, 5, 6, 4};
constexpr int32_t ShiftedUnitOrders = 5;
constexpr int32_t PlacementPage = 6;

// A code packs four characters with the first in the lowest byte. In 0x58415250, letter 0 is 'P'
// and letter 3 is 'X'. The index must be 0 to 3.
char Letter(uint32_t code, int i) {
    return static_cast<char>((code >> (8 * i)) & 0xFF);
}

// Cell corners are relative to the dialog. Cell 5 is the second column of the second row: left 64
// + 98 = 162, top 75 + 98 = 173.
int32_t CellLeft(int cell) {
    return GridLeft + BuildingCellSize * (cell % 4);
}
int32_t CellTop(int cell) {
    return GridTop + BuildingCellSize * (cell / 4);
}

// Gives 0 for a missing object or sprite, so the constructor and OnTick can compare types without
// testing for null first.
uint32_t SpriteCode(const WorldObject* object) {
    return object != nullptr && object->sprite != nullptr ? object->sprite->code : 0;
}

// The side's building holds a code in hand or in its queue while a purchase is pending.
bool BuildingProduces(const Building* b, uint32_t code) {
    // Accepts null, so the result of AsBuilding can be passed straight in.
    if (b == nullptr || !b->HasPendingPurchase()) return false;
    if (b->ProductionCode() == code) return true;
    for (const OrderNode* n = b->orders.head; n != nullptr; n = n->next) {
        // An equal targetId counts only on a purchase order; orders of other types in the same
        // queue are passed over.
        if (n->type == OrderPurchase && n->targetId == code) return true;
    }
    return false;
}

bool AnyBuildingOfSideProduces(int side, uint32_t code) {
    const ObjectRegistry* registry = GetObjectRegistry();
    // The side is checked before it indexes the list heads. Inactive objects are still linked in
    // the list, hence the test inside the loop.
    if (registry == nullptr || side < 0 || side >= SideCount) return false;
    for (const WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->inactive == 0 && BuildingProduces(AsBuilding(o), code)) return true;
    }
    return false;
}

// The upgrade record's requirements for the side's race: all met, and whether there is a record.
bool RequirementsMet(int side, uint32_t code, bool& hasRecord) {
    // Without a record the result is true and hasRecord is false. The callers differ on that:
    // GetProductState carries on, while IsProductAvailable refuses the product.
    TechRecord* record = FindUpgradeRecord(code);
    hasRecord = record != nullptr;
    if (record == nullptr) return true;
    const int race = GetSideRace(side);
    if (race < 0 || race >= TechRaces) return true;
    for (const uint32_t required : record->requirements[static_cast<size_t>(race)]) {
        // A zero ends the list of requirements early; the entries after it are not looked at.
        if (required == 0) break;
        if (!IsUpgradeAvailable(side, required)) return false;
    }
    return true;
}

// The index r means the same resource in the cost record and in the side's stock. A cost equal to
// the stock is still affordable.
bool CostsAffordable(int side, const std::array<uint16_t, 4>& costs) {
    for (int r = 0; r < 4; ++r) {
        if (costs[static_cast<size_t>(r)] > GetSideResourceStock(side, r)) return false;
    }
    return true;
}

// The sets keep their looks in rows of an action: `action` 8 of a unit or building is its
// portraits, whose column 3 is the large one.
void DrawClipped(uint16_t slot, int action, int row, int frame, int32_t px, int32_t py, int32_t cx,
                 int32_t cy, int32_t cw, int32_t ch, int32_t mode = -1) {
    if (AnimationManager* m = GetAnimationManager()) {
        m->DrawAnimationFrame(slot, static_cast<int16_t>(action), -1, row, frame, px, py, cx, cy,
                              cw, ch, mode, -1, -1);
    }
}

}  // namespace

BuildingDialog::BuildingDialog(const ProductListRecord& source, bool placement)
    : PopupDialog(528, 436, -1, -1), list(source) {
    // Left and top pairs. With a width of 528 the right edges come to 1408, 1208, 1008 and 784.
    static constexpr DialogPlace Places[4] = {{880, 300}, {680, 200}, {480, 100}, {256, 20}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    // Must be set before the ListOwner call below, which uses it to choose between the builder's
    // id and the building's.
    placementMode = placement ? 1 : 0;
    ownerType = SpriteCode(ListOwner());
    frameAnim = DialogAnimation("EMDP");
    closeAnim = DialogAnimation("EMDC");
    stateOverlay = DialogAnimation("EMDT");
    costIcons = DialogAnimation("ERIX");
    digits = DialogAnimation("ERNX");
    kind = dialogkind::Building;
    for (int i = 0; i < ProductListEntries; ++i) {
        const size_t c = static_cast<size_t>(i);
        if (!list.present[c]) continue;
        available[c] = IsProductAvailable(i);
        state[c] = GetProductState(i);
        productAnim[c] = FindAnimation(list.codes[c]);
        const uint8_t k = list.kinds[c];
        // These kinds are drawn from the portrait rows, starting at the large picture in column 3;
        // DrawCell adds one to the frame when the product is unavailable.
        if (k == 0 || k == 3 || k == 4) {
            drawFrame[c] = 3;
            drawCategory[c] = 8;
        }
        char letter = 0;
        // Without a help record no letter is stored, and OnKey passes over a hot key of 0.
        if (FindHelpRecord(list.codes[c], letter)) hotKey[c] = static_cast<uint8_t>(letter);
    }
    // The constructor has just filled the cells, so the first renewal can wait a second.
    nextRefresh = tess::clock::TimeGetTime() + 1000;
}

// Returns null when the registry is missing, the id is unknown or the object is inactive. Ask
// again on each use instead of keeping the pointer between events.
WorldObject* BuildingDialog::ListOwner() const {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return nullptr;
    const uint32_t id = placementMode ? list.builderId : list.buildingId;
    WorldObject* o = registry->GetObjectById(id, SideOfObjectId(id));
    return o != nullptr && o->inactive == 0 ? o : nullptr;
}

// Answers 1 only if the cost, the level, the requirements and the existence of an upgrade record
// all hold. It does not look at whether the product is owned or in production; GetProductState
// covers that.
uint8_t BuildingDialog::IsProductAvailable(int cell) const {
    if (cell < 0 || cell >= ProductListEntries) return 0;
    const size_t c = static_cast<size_t>(cell);
    if (!list.present[c]) return 0;
    const int side = LocalSide();
    const uint32_t code = list.codes[c];
    if (!CostsAffordable(side, list.costs[c])) return 0;
    const char fourth = Letter(code, 3);
    if (Letter(code, 0) == 'P' && fourth >= '0' && fourth <= '9') {
        // A 'P' code ending in a digit needs earlier levels. The last letter is swapped for 'X'
        // and the side's count for that code is compared with the digit: with '2' at the end, the
        // count must be at least 2.
        const uint32_t levelled = (code & 0x00FFFFFFu) | (uint32_t{'X'} << 24);
        if (PlayerOwnsCode(side, levelled) < fourth - '0') return 0;
    }
    bool hasRecord = false;
    if (!RequirementsMet(side, code, hasRecord) || !hasRecord) return 0;
    return 1;
}

// The first match wins, so owned hides a missing requirement, which hides production, which hides
// the price. The level rule of IsProductAvailable is not checked here, so a cell can have no state
// and still be unavailable.
uint8_t BuildingDialog::GetProductState(int cell) const {
    if (cell < 0 || cell >= ProductListEntries) return ProductStateNone;
    const size_t c = static_cast<size_t>(cell);
    if (!list.present[c]) return ProductStateNone;
    const int side = LocalSide();
    const uint32_t code = list.codes[c];
    const char first = Letter(code, 0);
    if ((first == 'R' || first == 'P') && PlayerOwnsCode(side, code) != 0) {
        return ProductStateOwned;
    }
    bool hasRecord = false;
    if (!RequirementsMet(side, code, hasRecord)) return ProductStateMissingRequirement;
    // Products in hand matter only to a building's list. A 'B' code is looked for in this building
    // alone, an 'AT' code ending in 'X' in all active buildings of the side.
    if (!placementMode) {
        if (first == 'B' && BuildingProduces(AsBuilding(ListOwner()), code)) {
            return ProductStateInProduction;
        }
        if (first == 'A' && Letter(code, 1) == 'T' && Letter(code, 3) == 'X' &&
            AnyBuildingOfSideProduces(side, code)) {
            return ProductStateInProduction;
        }
    }
    if (!CostsAffordable(side, list.costs[c])) return ProductStateTooExpensive;
    return ProductStateNone;
}

// Returns 0 when there is nothing to say, also for cell -1, so OnButtonDown can pass on a miss
// unchecked.
int BuildingDialog::RefusalText(int cell) const {
    if (cell < 0 || cell >= ProductListEntries) return 0;
    const size_t c = static_cast<size_t>(cell);
    if (!list.present[c]) return 0;
    switch (GetProductState(cell)) {
        case ProductStateOwned:
            return ProductOwnedText;
        case ProductStateMissingRequirement:
            return ProductNeedsMoreText;
        case ProductStateInProduction:
            return ProductInHandText;
        default:
            break;
    }
    const int side = LocalSide();
    // The first resource that falls short is the one named: a product lacking both gold and stone
    // reports gold.
    for (int r = 0; r < 4; ++r) {
        if (list.costs[c][static_cast<size_t>(r)] > GetSideResourceStock(side, r))
            return ShortOfResourceText[r];
    }
    // Within the side's means, yet not available: a level or a requirement is still missing.
    return IsProductAvailable(cell) == 1 ? 0 : ProductNeedsMoreText;
}

// Renews the stored results for all cells and reports whether one differs, so OnTick redraws only
// on a change.
bool BuildingDialog::RefreshCells() {
    bool changed = false;
    for (int i = 0; i < ProductListEntries; ++i) {
        const size_t c = static_cast<size_t>(i);
        const uint8_t a = list.present[c] ? IsProductAvailable(i) : 0;
        const uint8_t s = list.present[c] ? GetProductState(i) : ProductStateNone;
        changed = changed || a != available[c] || s != state[c];
        available[c] = a;
        state[c] = s;
    }
    return changed;
}

// With anyPresent false it finds only a product that can be ordered now: available and without a
// state. With true it finds whatever is listed there. Cells do not overlap, so the first one
// containing the point decides.
int BuildingDialog::ProductSlotAtPoint(int32_t px, int32_t py, bool anyPresent) const {
    for (int i = 0; i < ProductListEntries; ++i) {
        if (!InsideRect(px, py, x + CellLeft(i), y + CellTop(i), BuildingCellSize,
                        BuildingCellSize))
            continue;
        const size_t c = static_cast<size_t>(i);
        if (anyPresent) return list.present[c] ? i : -1;
        return available[c] == 1 && state[c] == ProductStateNone ? i : -1;
    }
    return -1;
}

void BuildingDialog::SetHoveredProduct(uint32_t code) {
    // UpdateCursor calls this repeatedly; leaving early avoids composing the same texts and
    // redrawing each time.
    if (code == hoveredCode) return;
    hoveredCode = code;
    texts = {};
    if (code != 0) {
        ArmyTexts composed;
        ComposeArmyTexts(code, composed);
        texts = {composed.title, composed.lines[0], composed.lines[1], composed.lines[2]};
        // Keeps at most 99 bytes of each text.
        for (std::string& t : texts) t = t.substr(0, 99);
    }
    Invalidate();
}

// Sends the same single choice `times` times instead of passing an amount. The cell must be a
// valid index, and the order goes to the building's id, so this is not for placement mode.
void BuildingDialog::OrderCell(int cell, int times) {
    const ProductionChoice choice{3, LocalSide(), list.buildingId,
                                  list.codes[static_cast<size_t>(cell)]};
    for (int i = 0; i < times; ++i) OnProductionChoice(choice);
}

bool BuildingDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    // Once a press has started a placement, the pointer may leave the dialog with the button held;
    // the release closes it instead.
    if (close.pointerDown && closeOnRelease) return false;
    // leaveCloses is set by the first successful press on a product. Until then the pointer can
    // wander out without closing the dialog.
    if (leaveCloses && !Contains(event->x, event->y)) {
        CloseActiveDialog();
        return false;
    }
    close.Move(*this, *event);
    return false;
}

bool BuildingDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (!Contains(event->x, event->y)) return false;
    close.pointerDown = 1;
    const int cell = ProductSlotAtPoint(event->x, event->y, false);
    if (cell < 0) {
        // A product that cannot be chosen orders nothing, but says why.
        const int refused = ProductSlotAtPoint(event->x, event->y, true);
        if (const int text = RefusalText(refused); text != 0) SayRefusal(text);
        return true;
    }
    // From now on, moving out of the dialog closes it.
    leaveCloses = 1;
    PlayInterfaceClick();
    const uint32_t code = list.codes[static_cast<size_t>(cell)];
    if (!placementMode) {
        // Shift orders five at once, but only for codes starting with 'A'; other products are
        // ordered singly.
        const bool five = (event->flags & EventShift) != 0 && Letter(code, 0) == 'A';
        OrderCell(cell, five ? ShiftedUnitOrders : 1);
        // OnTick renews once the time passes nextRefresh, so the next later tick shows the effect
        // of the order instead of up to a second afterwards.
        nextRefresh = event->time;
        panelcalls::RefreshCommandPanel(1);
    } else {
        // Makes the coming release close the dialog, wherever the pointer is by then.
        closeOnRelease = 1;
        battlecalls::StartBuildingPlacement(code);
        panelcalls::RefreshCommandPanel(1);
    }
    return true;
}

bool BuildingDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event) return false;
    // Tested before the drag-selection check, so that check cannot hold back the close after a
    // placement has begun.
    if (closeOnRelease) {
        close.armed = close.pointerDown = close.look = 0;
        panelcalls::SetPanelPage(PlacementPage);
        panelcalls::RefreshCommandPanel(1);
        // Removes this dialog, so it comes after the button state is reset and the panel is
        // updated.
        ClearMapCursorObject(GetMapView());
        return true;
    }
    if (battlecalls::IsDragSelecting()) return false;
    if (close.armed && close.Over(*this, event->x, event->y)) {
        close.armed = close.pointerDown = close.look = 0;
        CloseActiveDialog();
        return true;
    }
    // A release away from the button cancels the close. Inside the dialog it is still taken, so it
    // does not go on to the map.
    close.armed = close.pointerDown = 0;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool BuildingDialog::OnTick(InterfaceEvent* event) {
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    // The signed difference holds across the wrap of the 32-bit clock: time 5 against a refresh
    // due at 0xFFFFFFFB gives 10, which is due.
    if (static_cast<int32_t>(event->time - nextRefresh) <= 0) return false;
    nextRefresh = event->time + 1000;
    WorldObject* owner = ListOwner();
    if (owner == nullptr) {
        // The building or builder is gone: nothing is left to order for.
        CloseActiveDialog();
        return false;
    }
    if (SpriteCode(owner) != ownerType) {
        // The building was upgraded or replaced: a dialog of its new type takes this one's place.
        const bool production = !placementMode;
        // This and the mode are kept in locals, because clearing the map cursor object ends the
        // dialog before they are used.
        Building* building = AsBuilding(owner);
        ClearMapCursorObject(GetMapView());
        // A builder that changed type gets no new dialog; the old one simply closes.
        if (production && building != nullptr) {
            ProductListRecord fresh;
            ListBuildingProducts(building, fresh);
            OpenBuildingDialog(fresh);
            panelcalls::RefreshCommandPanel(1);
        }
        return false;  // this dialog is gone
    }
    if (RefreshCells()) Invalidate();
    if (!placementMode) {
        const WorldObject* head = GetSelectionHead();
        // Only another building at the head of the selection closes the dialog here; an empty
        // selection or a unit does not.
        if (head != nullptr && head->GetKind() == ObjectKindBuildingValue && head != owner) {
            CloseActiveDialog();
        }
    }
    return false;
}

bool BuildingDialog::OnKey(InterfaceEvent* event) {
    if (!event) return false;
    if (event->controlId == key::Escape) {
        CloseActiveDialog();
        return true;
    }
    const uint8_t low = static_cast<uint8_t>(event->controlId & 0xFF);
    for (int i = 0; i < ProductListEntries; ++i) {
        const size_t c = static_cast<size_t>(i);
        // Only the low byte of the key is compared, and the first available cell with that letter
        // is taken.
        if (!list.present[c] || available[c] != 1 || hotKey[c] == 0 || hotKey[c] != low) continue;
        PlayInterfaceClick();
        if (!placementMode) {
            // A key orders one product; the shift rule of OnButtonDown does not apply here.
            OrderCell(i, 1);
            nextRefresh = event->time;
            return true;
        }
        battlecalls::StartBuildingPlacement(list.codes[c]);
        // With a key there is no button release to wait for, so the dialog closes at once instead
        // of setting closeOnRelease.
        CloseActiveDialog();
        return true;
    }
    return false;
}

// Besides the cursor, this keeps the description text in step with the pointer, and clears it
// outside the dialog and over the close button.
bool BuildingDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) {
        SetHoveredProduct(0);
        return false;
    }
    int32_t cursor = DialogCursorInside;
    if (close.Over(*this, event->x, event->y)) {
        cursor = DialogCursorLive;
        SetHoveredProduct(0);
    } else if (const int cell = ProductSlotAtPoint(event->x, event->y, false); cell >= 0) {
        cursor = DialogCursorLive;
        SetHoveredProduct(list.codes[static_cast<size_t>(cell)]);
    } else {
        // A listed product that cannot be ordered still shows its description, but under the plain
        // inside cursor.
        const int any = ProductSlotAtPoint(event->x, event->y, true);
        SetHoveredProduct(any >= 0 ? list.codes[static_cast<size_t>(any)] : 0);
    }
    if (Display* d = GetDisplay()) d->SetMouseCursor(cursor);
    return true;
}

// Stricter than the check in OnTick: unless the owner is at the head of the selection, the dialog
// goes.
void BuildingDialog::OnSelectionChanged() {
    const WorldObject* owner = ListOwner();
    if (owner == nullptr || GetSelectionHead() != owner) ClearMapCursorObject(GetMapView());
}

void BuildingDialog::DrawCell(int cell, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    const size_t c = static_cast<size_t>(cell);
    const int32_t left = x + CellLeft(cell), top = y + CellTop(cell);
    Display* d = GetDisplay();
    if (placementMode || list.kinds[c] == 0) {
        // The frame after the normal one is the unavailable look: a portrait at 3 becomes 4.
        const int frame = drawFrame[c] + (available[c] ? 0 : 1);
        DrawClipped(productAnim[c], drawCategory[c], drawSequence[c], frame, left, top, cx, cy, cw,
                    ch, state[c] == ProductStateMissingRequirement ? 9 : -1);
    } else if (d != nullptr) {
        d->SetClipRect(cx, cy, cw, ch);
        // The strip holds icons 90 pixels apart, available ones in the upper row and unavailable
        // ones below. Index 3 of an unavailable product is copied from (270, 90).
        d->CopyPicture(IconStripPicture, GetRacePowerupIndex(list.codes[c]) * IconSize,
                       available[c] ? 0 : IconSize, IconSize, IconSize, 0, left, top);
        d->SetClipRect(0, 0, 0, 0);
    }
    if (state[c] != ProductStateMissingRequirement) {
        // The lowest cost line starts 69 pixels below the cell's top and each further one sits 21
        // higher: 69, 48, 27, 6. A zero cost is skipped without leaving a gap.
        int32_t py = top + 144 - GridTop;
        for (int k = 0; k < 4; ++k) {
            const uint16_t amount = list.costs[c][static_cast<size_t>(CostOrder[k])];
            if (amount == 0) continue;
            const int32_t px = left + 1;
            DrawClipped(costIcons, 0, CostIconSequence[k], 0, px, py, cx, cy, cw, ch);
            const std::string number = std::to_string(amount);
            for (size_t i = 0; i < number.size(); ++i) {
                // The digit itself is the frame number, and digits stand 8 pixels apart: 250 draws
                // frames 2, 5 and 0 at offsets 16, 24 and 32.
                DrawClipped(digits, 0, 0, number[i] - '0', px + 16 + 8 * static_cast<int32_t>(i),
                            py + 5, cx, cy, cw, ch);
            }
            py -= 21;
        }
    }
    if (state[c] == ProductStateOwned)
        DrawClipped(stateOverlay, 0, 0, 0, left, top, cx, cy, cw, ch);
    if (state[c] == ProductStateInProduction) {
        DrawClipped(stateOverlay, 0, 0, 2, left, top, cx, cy, cw, ch);
    }
}

void BuildingDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look, x + close.dx, y + close.dy, cx, cy, cw, ch);
    Display* d = GetDisplay();
    // The description has its own clip, set and reset before the cells, because DrawCell may reset
    // the clip itself.
    if (d != nullptr && hoveredCode != 0) {
        d->SetClipRect(cx, cy, cw, ch);
        d->DrawTextLeft(5, x + 167, y + 285, texts[0].c_str());
        d->DrawTextLeft(2, x + 177, y + 306, texts[1].c_str());
        d->DrawTextLeft(2, x + 177, y + 320, texts[2].c_str());
        d->DrawTextLeft(2, x + 177, y + 334, texts[3].c_str());
        d->SetClipRect(0, 0, 0, 0);
    }
    for (int i = 0; i < ProductListEntries; ++i) {
        if (list.present[static_cast<size_t>(i)]) DrawCell(i, cx, cy, cw, ch);
    }
    // Drawn last so that the hint lies over the cells.
    if (hintShown) DrawHintPanel(*this, cx, cy, cw, ch);
}

// Placement mode needs a builder and no building in the record; with a building present it is a
// production list. A dialog already up is cleared first, so this can also replace one. Returns
// false without a map view or when the new dialog is handed back.
bool OpenBuildingDialog(const ProductListRecord& record) {
    MapView* view = GetMapView();
    if (view == nullptr) return false;
    const bool placement = record.building == nullptr && record.builder != nullptr;
    ClearMapCursorObject(view);
    return SetMapCursorObject(view, std::make_unique<BuildingDialog>(record, placement)) == nullptr;
}
