/*
 * Shows the local hero's items beside those of a ground pile and lets the player move them by
 * clicks. The constructor fills the copies `working` and `offers`; the click code edits them in
 * place through SlotItem. The hero's part is written back to the hero block after each release on
 * a slot, and CommitItemChanges runs before the closes made here. The tick reviews the source of
 * the offers about once a second. Anything that may close the dialog has to come last in its
 * handler, because closing can destroy the object.
 */
#include "dialogs/battle/hero_items_dialog.h"

#include <algorithm>
#include <memory>

#include "dialogs/battle/dialog_battle_calls.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "heroes/items/item_piles.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/item_tables.h"
#include "world/units/unit.h"

namespace {

// Offsets from the dialog's top-left corner, indexed by slot. The hero's slots come first and the
// offers follow, an order that SlotItem and CanItemGoInSlot share.
constexpr SlotCorner Corners[ItemDialogSlots] = {
    {48, 64},  {48, 122},  {48, 190},  {168, 190}, {48, 248},  {168, 248}, {48, 316}, {233, 64},
    {291, 64}, {233, 122}, {291, 122}, {233, 258}, {291, 258}, {233, 316}, {291, 316}};

// The dialog's picture sheet: the sparkle strip and the slot frames.
constexpr int32_t ItemDialogPicture = 102;
constexpr int32_t InfoFont = 5;
constexpr int32_t InfoLineHeight = 18;

// The sprite manager counts frames a hero stands by a pile before the pile offers its items; the
// dialog holds it at 0 so that the pile does not open the dialog again while it is shown.
void HoldPileOffers() {
    if (SpriteManager* sprites = GetSpriteManager()) sprites->frameCounter = 0;
}

// A missing hero object counts as not alive.
bool LocalHeroAlive() {
    const WorldObject* hero = GetSideHeroObject(LocalSide());
    return hero != nullptr && hero->GetHitPoints() > 0;
}

// A kind from TreasurePartBase up is first translated through the treasure table. The kind then
// picks the text group, with a separate group for amounts below 1: kind 10 with amount 5 reads
// group 228, index 1. Any other kind, a missing text or a failed format gives an empty string,
// which PrepareInfo leaves out.
std::string BonusLine(int kind, int32_t amount) {
    if (kind >= TreasurePartBase) kind = GetTreasureColumn3(kind - TreasurePartBase);
    int group = 0, index = 0;
    if (kind >= 1 && kind <= 8) {
        group = amount < 1 ? 188 : 227;
        index = kind - 1;
    } else if (kind >= 9 && kind <= 11) {
        group = amount < 1 ? 189 : 228;
        index = kind - 9;
    } else {
        return {};
    }
    const InterfaceSystem* system = GetInterfaceSystem();
    const char* format = system != nullptr ? system->GetInterfaceText(group, index) : nullptr;
    std::string out;
    if (format == nullptr || !FormatText(out, format, {static_cast<int>(amount)})) return {};
    return out;
}

}  // namespace

// Slots 0 to 6 take only certain kinds, so a kind 5 item fits slot 4 or 5; slots from 7 up take
// anything. An empty item fits everywhere, which lets the two-way test of a swap also serve for a
// move into an empty slot.
bool CanItemGoInSlot(int slot, const ItemRecord& item) {
    if (item.IsEmpty() || slot >= 7) return true;
    switch (item.kind) {
        case 6:
        case 7:
            return slot == 0;
        case 2:
        case 3:
            return slot == 1;
        case 0:
        case 1:
            return slot == 2;
        case 4:
        case 8:
            return slot == 3;
        case 5:
        case 10:
            return slot == 4 || slot == 5;
        case 9:
            return slot == 6;
        default:
            return false;
    }
}

// Both edges count as inside, so a slot answers over ItemSlotSize + 1 pixels each way. The lowest
// matching slot wins.
int ItemSlotAtOffset(int32_t dx, int32_t dy) {
    for (int slot = 0; slot < ItemDialogSlots; ++slot) {
        const SlotCorner c = Corners[slot];
        if (dx >= c.dx && dx <= c.dx + ItemSlotSize && dy >= c.dy && dy <= c.dy + ItemSlotSize) {
            return slot;
        }
    }
    return -1;
}

SlotCorner ItemSlotCorner(int slot) {
    return slot >= 0 && slot < ItemDialogSlots ? Corners[slot] : SlotCorner{0, 0};
}

PileContents ReadPileContents(const GroundItem& pile) {
    PileContents c;
    c.count = static_cast<int16_t>(PileItemCount(pile));
    c.spent = pile.record.bytes[PileHiddenOffset];
    c.resource = pile.record.bytes[PileValueOffset];
    // A resource pile pays its amount and is never offered; other piles offer only items a hero
    // may carry.
    for (int slot = 0; slot < OfferSlots; ++slot) {
        c.items[static_cast<size_t>(slot)] =
            c.resource != 0 ? GetPileItem(pile, slot) : GetPileOfferItem(pile, slot);
    }
    return c;
}

// Starts from a default record, so a cleared slot keeps nothing of the item that was moved out of
// it.
ItemRecord EmptyItem() {
    ItemRecord item;
    item.slotInUse = -1;
    item.inPlayIndex = -1;
    return item;
}

// Clears the items only; the count, spent and resource fields stay as they were.
void MarkOffersEmpty(PileContents& contents) {
    for (ItemRecord& item : contents.items) item = EmptyItem();
}

// Takes all copies before the player can change anything. `heroAsSent` and `taken` are second
// copies that the click code does not touch, while `working` and `offers` change with each move.
HeroItemsDialog::HeroItemsDialog(GroundItem* pile) : PopupDialog(400, 431, -1, -1) {
    static constexpr DialogPlace Places[4] = {{1024, 350}, {824, 195}, {624, 95}, {380, 12}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    kind = HeroItemsDialogKind;
    frameAnim = DialogAnimation("EMDD");
    closeAnim = DialogAnimation("EMDC");
    iconAnim = DialogAnimation("IDLG");
    LocalHeroCell(sourceCellX, sourceCellY);
    nextSecond = tess::clock::TimeGetTime() + 1000;
    if (const PlayerHeroBlock* block = GetPlayerHeroBlock(LocalSide())) {
        std::copy(block->items.begin(), block->items.end(), working.begin());
    }
    heroAsSent = working;
    // Both sets are emptied first, since without a pile nothing below is sure to fill them.
    MarkOffersEmpty(offers);
    MarkOffersEmpty(taken);
    if (pile != nullptr) {
        offers = ReadPileContents(*pile);
        taken = offers;
        sourceId = pile->id;
    }
    // Runs after the copies, the hero's cell and the source id are set, because the scan is handed
    // this dialog itself.
    if (pile == nullptr || PileItemCount(*pile) == 0) ScanNearbyGroundItem(*this);
    // Replaces the count read from the pile: from here on the offers span all slots, empty ones
    // included.
    offers.count = OfferSlots;
}

int HeroItemsDialog::SlotAtPoint(int32_t px, int32_t py) const {
    return ItemSlotAtOffset(px - x, py - y);
}

// Returns a reference, so callers change the item in place. Slots out of range are clamped: -1
// gives hero slot 0 and a too high number the last offer. A caller must therefore rule out a miss
// itself before it writes.
ItemRecord& HeroItemsDialog::SlotItem(int slot) {
    if (slot < HeroItemSlotsShown) return working[static_cast<size_t>(std::max(slot, 0))];
    return offers.items[static_cast<size_t>(std::min(slot - HeroItemSlotsShown, OfferSlots - 1))];
}

// Writes only the hero's side; the offers are not stored here. Without a hero block nothing
// happens.
void HeroItemsDialog::StoreWorkingCopy() {
    if (PlayerHeroBlock* block = GetPlayerHeroBlock(LocalSide())) {
        std::copy(working.begin(), working.end(), block->items.begin());
    }
}

// The commit needs the dialog's data, so it must come before the close. Callers touch no member
// after this returns.
void HeroItemsDialog::CommitAndClose() {
    CommitItemChanges(*this);
    CloseActiveDialog();
}

// Builds the text, size and place of the info box. While a box with the same title is shown it
// returns at once, so the box stays where it appeared instead of following the pointer. An empty
// item leaves a default box without text.
void HeroItemsDialog::PrepareInfo(const ItemRecord& item, int32_t px, int32_t py) {
    if (infoShown && info.title == item.name) return;
    info = ItemInfoBox{};
    if (item.IsEmpty()) return;
    info.title = item.name;
    size_t n = 0;
    // Zero bonuses are skipped and `n` moves only on a stored line, so the lines stay packed from
    // the top.
    for (int i = 0; i < 3 && n < info.lines.size(); ++i) {
        if (item.bonus[static_cast<size_t>(i)] == 0) continue;
        std::string line =
            BonusLine(item.partType[static_cast<size_t>(i)], item.bonus[static_cast<size_t>(i)]);
        if (!line.empty()) info.lines[n++] = line.substr(0, 95);
    }
    // Only the first part decides the set. Its entry names fill the lines the bonuses left over
    // and stop when the box is full.
    if (item.partType[0] >= TreasurePartBase) {
        const int set = GetTreasureColumn5(item.partType[0] - TreasurePartBase);
        for (int e = 0; e < ItemSetEntries && n < info.lines.size(); ++e) {
            const char* name = GetItemSetEntryName(set, e);
            if (name != nullptr && name[0] != '\0')
                info.lines[n++] = std::string(name).substr(0, 95);
        }
    }
    Display* d = GetDisplay();
    int32_t widest = d != nullptr ? d->GetTextWidth(InfoFont, info.title.c_str()) : 0;
    for (size_t i = 0; i < n && d != nullptr; ++i) {
        widest = std::max(widest, d->GetTextWidth(InfoFont, info.lines[i].c_str()));
    }
    // Two lines give 18 * 2 + 25 = 61 pixels. The 16 added to the width is an 8 pixel margin on
    // both sides, matching the text offset in Draw.
    info.height = InfoLineHeight * static_cast<int32_t>(n) + 25;
    info.width = 16 + widest;
    const int32_t screenWidth = DialogScreenWidth();
    const MapView* view = GetMapView();
    const int32_t viewHeight = view != nullptr ? GetViewPixelHeight(view) : 600;
    // The box stands right of the pointer and flips to the left when it would reach the screen
    // edge: with px 900, width 136 and a 1024 screen, 932 + 136 is too far, so left becomes 756.
    info.left = px + 32;
    if (info.left + info.width >= screenWidth) info.left = px - info.width - 8;
    info.top = py;
    // Flips above the pointer in the same way, keeping 30 pixels free at the bottom of the view.
    if (info.top + info.height >= viewHeight - 30) info.top = py - info.height;
}

// The info box can reach beyond the dialog, so its rectangle is marked separately. Call this
// before the box changes as well as after, or the old box may stay on the screen.
void HeroItemsDialog::Invalidate() {
    if (infoShown) {
        if (MapView* view = GetMapView()) {
            AddDirtyRect(view, info.left, info.top, info.width, info.height, true);
        }
    }
    PopupDialog::Invalidate();
}

bool HeroItemsDialog::OnPointerMove(InterfaceEvent* event) {
    HoldPileOffers();
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    // Marks the old box's area while `info` still holds it; the call after the update marks the
    // new one.
    Invalidate();
    hoverSlot = SlotAtPoint(event->x, event->y);
    if (hoverSlot < 0) {
        infoShown = 0;
    } else {
        PrepareInfo(SlotItem(hoverSlot), event->x, event->y);
        if (!infoShown) redrawOnce = 1;
        infoShown = 1;
    }
    Invalidate();
    if (!battlecalls::IsDragSelecting()) {
        const bool over =
            InsideRect(event->x, event->y, x + ItemDialogCloseX, y + ItemDialogCloseY, 30, 30);
        // Look 0 is the button at rest, 1 under the pointer, 2 held down. If a press that began on
        // the button is dragged off, the look falls from 2 to 1, and it returns to 2 when the
        // pointer comes back.
        uint8_t next = closeLook;
        if (over) {
            next = pointerDown ? (closeArmed ? 2 : closeLook) : 1;
        } else if (closeLook != 0 && !closeArmed) {
            next = 0;
        } else if (closeLook == 2) {
            next = 1;
        }
        if (next != closeLook) {
            closeLook = next;
            Invalidate();
        }
    }
    return false;
}

// A press on the close button only arms it, and a press on a slot moves nothing yet: both take
// effect on release.
bool HeroItemsDialog::OnButtonDown(InterfaceEvent* event) {
    HoldPileOffers();
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (InsideRect(event->x, event->y, x + ItemDialogCloseX, y + ItemDialogCloseY, 30, 30)) {
        pointerDown = closeArmed = 1;
        closeLook = 2;
        Invalidate();
        return true;
    }
    if (!Contains(event->x, event->y)) return false;
    pointerDown = 1;
    return true;
}

bool HeroItemsDialog::OnButtonUp(InterfaceEvent* event) {
    HoldPileOffers();
    if (!event) return false;
    const int s = SlotAtPoint(event->x, event->y);
    if (s >= 0) {
        // `clickCounter` counts ticks since the last picking click. A second release on the picked
        // slot within 20 ticks is a double click.
        if (clickCounter < 20 && s == pickedSlot) {
            // A double click: to the first empty hero slot that takes the item.
            ItemRecord& item = SlotItem(s);
            // A kind 5 item goes to slot 5 when slot 4 is full. If no slot takes it, the item
            // stays where it was, but the pick is still dropped.
            for (int slot = 0; slot < HeroItemSlotsShown; ++slot) {
                ItemRecord& target = working[static_cast<size_t>(slot)];
                if (slot != s && target.IsEmpty() && CanItemGoInSlot(slot, item)) {
                    target = item;
                    item = EmptyItem();
                    break;
                }
            }
            pickedSlot = hoverSlot = -1;
            // 30 lies past the 20 tick limit, so the next click cannot count as the second half of
            // a double click.
            clickCounter = 30;
        } else if (pickedSlot < 0 || s == pickedSlot) {
            clickCounter = 0;
            // An empty slot cannot be picked. A slow second click on the picked slot keeps the
            // pick and only restarts the double click time.
            if (!SlotItem(s).IsEmpty()) {
                pickedSlot = s;
                if (hoverSlot == s) hoverSlot = -1;
            }
            Invalidate();
        } else {
            clickCounter = 30;
            ItemRecord& picked = SlotItem(pickedSlot);
            ItemRecord& other = SlotItem(s);
            // Both items must fit their new slots or neither moves. Kind 4 in slot 3 and kind 5 in
            // slot 4 cannot change places.
            if (CanItemGoInSlot(pickedSlot, other) && CanItemGoInSlot(s, picked)) {
                std::swap(picked, other);
            }
            Invalidate();
            // The pick ends here even when the swap was refused.
            pickedSlot = hoverSlot = -1;
        }
        StoreWorkingCopy();
    }
    if (battlecalls::IsDragSelecting()) return false;
    // Press and release must both fall on the button. The flags are reset before the close, since
    // the dialog may be gone after it.
    if (closeArmed &&
        InsideRect(event->x, event->y, x + ItemDialogCloseX, y + ItemDialogCloseY, 30, 30)) {
        pointerDown = closeArmed = 0;
        closeLook = 0;
        CommitAndClose();
        return true;
    }
    pointerDown = closeArmed = 0;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool HeroItemsDialog::OnTick(InterfaceEvent* event) {
    HoldPileOffers();
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    if (redrawOnce) {
        redrawOnce = 0;
        Invalidate();
    }
    // Steps through the eight frames of the sparkle strip, one per tick.
    sparkle = static_cast<uint16_t>((sparkle + 1) % 8);
    Invalidate();
    ++clickCounter;
    // The signed difference stays right when the millisecond clock wraps. After a long gap the
    // schedule starts afresh instead of catching up: with `nextSecond` 5000 and time 8200, 6000 is
    // still past, so the next review is due at 9200.
    if (static_cast<int32_t>(event->time - nextSecond) > 0) {
        nextSecond += 1000;
        if (static_cast<int32_t>(event->time - nextSecond) > 0) nextSecond = event->time + 1000;
        ReviewOfferSource(*this);  // may close and destroy the dialog: nothing follows it
    }
    return false;
}

// Escape commits like the other keys; it does not undo the moves.
bool HeroItemsDialog::OnKey(InterfaceEvent* event) {
    HoldPileOffers();
    if (!event) return false;
    const int32_t k = event->controlId;
    if (k != key::Escape && k != 'i' && k != 'I') return false;
    CommitAndClose();
    return true;
}

// Acts only once the local hero is missing or dead; other selection changes leave the dialog open.
void HeroItemsDialog::OnSelectionChanged() {
    if (LocalHeroAlive()) return;
    CommitItemChanges(*this);
    // Must be set before the close, after which the dialog may no longer exist.
    closedByHeroLoss = 1;
    CloseActiveDialog();
}

bool HeroItemsDialog::UpdateCursor(InterfaceEvent* event) {
    HoldPileOffers();
    if (!event || !Contains(event->x, event->y)) return false;
    const bool overClose =
        InsideRect(event->x, event->y, x + ItemDialogCloseX, y + ItemDialogCloseY, 30, 30);
    if (Display* d = GetDisplay())
        d->SetMouseCursor(overClose ? DialogCursorLive : DialogCursorInside);
    return true;
}

void HeroItemsDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    HoldPileOffers();
    // A negative argument stands for the dialog's own value, so four negative ones draw the whole
    // dialog.
    if (cx < 0) cx = x;
    if (cy < 0) cy = y;
    if (cw < 0) cw = width;
    if (ch < 0) ch = height;
    // The clip covers the dialog and, while it is shown, the info box beside it.
    int32_t ux = x, uy = y, ur = x + width, ub = y + height;
    if (infoShown && info.width > 0) {
        ux = std::min(ux, info.left);
        uy = std::min(uy, info.top);
        ur = std::max(ur, info.left + info.width);
        ub = std::max(ub, info.top + info.height);
    }
    const int32_t left = std::max(cx, ux), top = std::max(cy, uy);
    const int32_t right = std::min(cx + cw, ur), bottom = std::min(cy + ch, ub);
    if (right <= left || bottom <= top) return;
    cx = left;
    cy = top;
    cw = right - left;
    ch = bottom - top;

    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, closeLook, x + ItemDialogCloseX, y + ItemDialogCloseY, cx, cy, cw, ch);
    Display* d = GetDisplay();
    AnimationManager* animations = GetAnimationManager();
    if (d == nullptr) return;
    // This clip stays in force until the zero rectangle at the end of the method, so nothing in
    // between may return early.
    d->SetClipRect(cx, cy, cw, ch);
    // `k` is the slot's index on its own side and serves only to shift the sparkle.
    auto drawSlot = [&](int slot, int k) {
        const ItemRecord& item = SlotItem(slot);
        if (item.IsEmpty()) return;
        const SlotCorner c = Corners[slot];
        if (animations != nullptr) {
            animations->DrawAnimationFrame(iconAnim, 0, -1, item.kindCopy, item.pictureVariant,
                                           x + c.dx, y + c.dy, cx, cy, cw, ch, -1, -1, -1);
        }
        if (item.partType[0] >= TreasurePartBase) {
            // Neighbouring slots run three frames apart so they do not sparkle in step: k 2 with
            // sparkle 5 gives frame 11 % 8 = 3, at 392 + 120 = 512 in the sheet.
            const int32_t sx = 392 + 40 * ((3 * k + sparkle) % 8);
            d->DrawPicture(ItemDialogPicture, sx, 669, 40, 46, 0, x + c.dx + 5, y + c.dy + 2);
        }
    };
    for (int k = 0; k < OfferSlots; ++k) drawSlot(HeroItemSlotsShown + k, k);
    for (int k = 0; k < HeroItemSlotsShown; ++k) drawSlot(k, k);
    auto frame = [&](int slot, int32_t sx, int32_t sy) {
        const SlotCorner c = Corners[slot];
        d->DrawPicture(ItemDialogPicture, sx, sy, ItemSlotSize, ItemSlotSize, 0, x + c.dx,
                       y + c.dy);
    };
    // The same two-way test as in OnButtonUp, so the frames show beforehand whether a click would
    // swap.
    auto canSwap = [&](int a, int b) {
        return CanItemGoInSlot(a, SlotItem(b)) && CanItemGoInSlot(b, SlotItem(a));
    };
    if (hoverSlot >= 0) {
        const bool refused = pickedSlot >= 0 && !canSwap(pickedSlot, hoverSlot);
        frame(hoverSlot, 488, refused ? 569 : 519);
    }
    if (pickedSlot >= 0) {
        frame(pickedSlot, 488, 519);
        // While an item is picked, each other slot is framed as fitting (519) or refused (569),
        // over the hover frame drawn before.
        for (int slot = 0; slot < ItemDialogSlots; ++slot) {
            if (slot != pickedSlot) frame(slot, 538, canSwap(pickedSlot, slot) ? 519 : 569);
        }
    }
    // Drawn last so that it covers the slots. The title takes the first row, so line i stands i +
    // 1 rows below it.
    if (infoShown && info.width > 0) {
        d->FillRectRGB(0, info.left, info.top, info.width, info.height, 24, 20, 16);
        d->DrawRectOutlineRGB(0, info.left, info.top, info.width, info.height, 200, 170, 90);
        d->DrawTextLeft(InfoFont, info.left + 8, info.top + 6, info.title.c_str());
        for (size_t i = 0; i < info.lines.size(); ++i) {
            if (info.lines[i].empty()) continue;
            d->DrawTextLeft(InfoFont, info.left + 8,
                            info.top + 6 + InfoLineHeight * static_cast<int32_t>(i + 1),
                            info.lines[i].c_str());
        }
    }
    d->SetClipRect(0, 0, 0, 0);
}

namespace {

// Shared by both ways of opening; a null pile makes the constructor look for one near the hero.
bool InstallHeroItemsDialog(GroundItem* pile) {
    MapView* view = GetMapView();
    // The dialog is opened only for a living hero, and only into an empty slot: its opening may
    // take a pile up, which must not be lost to a dialog never shown.
    if (view == nullptr || GetMapCursorObject(view) != nullptr || !LocalHeroAlive()) return false;
    return SetMapCursorObject(view, std::make_unique<HeroItemsDialog>(pile)) == nullptr;
}

}  // namespace

// The unit is ignored: the dialog works on the local side's hero.
bool OpenHeroItemsDialog(Unit*) {
    return InstallHeroItemsDialog(nullptr);
}

bool OpenPileItemsDialog(GroundItem* pile) {
    return InstallHeroItemsDialog(pile);
}
