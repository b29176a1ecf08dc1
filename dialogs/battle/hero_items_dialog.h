// The local hero's item slots beside the items a pile on the map (or a reward) offers: the player
// picks an item and clicks another slot to swap the two, or double-clicks it to send it to the
// first free hero slot that takes it. Seven hero slots are equipment slots that take only some
// item types. What moved reaches the other machines as item messages when the dialog closes or the
// hero walks away from the pile (hero_items_dialog_transfer.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/battle/popup_dialog.h"
#include "records/item_record.h"

// The dialog kind of the hero's item dialog, which the world closes when its hero dies.
inline constexpr uint8_t HeroItemsDialogKind = 4;

class GroundItem;
class Unit;

// The hero's item dialog with no ground item (kind 4, HeroItemsDialogKind), and the same offering
// a pile's items, installed as the map's cursor object; false while it cannot be shown.
bool OpenHeroItemsDialog(Unit* hero);
bool OpenPileItemsDialog(GroundItem* pile);

inline constexpr int HeroItemSlotsShown = 11;
inline constexpr int OfferSlots = 4;
inline constexpr int ItemDialogSlots = HeroItemSlotsShown + OfferSlots;  // 0-10 hero, 11-14 offers
inline constexpr int ItemSlotSize = 50;
inline constexpr int ItemInfoLines = 8;
inline constexpr int32_t ItemDialogCloseX = 178;
inline constexpr int32_t ItemDialogCloseY = 369;

// Whether an item may lie in a dialog slot: anything goes in slots 7-14 and an empty item
// anywhere; slots 0-6 take only their item types.
bool CanItemGoInSlot(int slot, const ItemRecord& item);
// The slot whose square holds a point relative to the dialog's corner, -1 none.
int ItemSlotAtOffset(int32_t dx, int32_t dy);
struct SlotCorner {
    int32_t dx, dy;
};
SlotCorner ItemSlotCorner(int slot);

// A pile's contents block: four item records, the item count, the spent byte (a taken pile) and
// the resource byte (the first record names a resource and its amount).
struct PileContents {
    std::array<ItemRecord, OfferSlots> items{};
    int16_t count = 0;
    uint8_t spent = 0;
    uint8_t resource = 0;
};
PileContents ReadPileContents(const GroundItem& pile);
ItemRecord EmptyItem();
void MarkOffersEmpty(PileContents& contents);

struct ItemInfoBox {
    std::string title;
    std::array<std::string, ItemInfoLines> lines;
    int32_t width = 0, height = 0, left = 0, top = 0;
};

class HeroItemsDialog : public PopupDialog {
public:
    // With a pile its items are offered; without one, the cells around the hero are searched.
    explicit HeroItemsDialog(GroundItem* pile);

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void OnSelectionChanged() override;
    void Invalidate() override;

    int SlotAtPoint(int32_t px, int32_t py) const;
    // The record a dialog slot shows: the working copy of the hero's slots, then the offers.
    ItemRecord& SlotItem(int slot);
    // Fills the info box for an item at a pointer position.
    void PrepareInfo(const ItemRecord& item, int32_t px, int32_t py);

    uint8_t closeLook = 0;
    uint16_t frameAnim = 0, closeAnim = 0, iconAnim = 0;
    uint8_t pointerDown = 0;
    uint8_t closeArmed = 0;
    int32_t pickedSlot = -1;
    int32_t hoverSlot = -1;
    // The pile taken up, by id (0 none): it is looked up again, never kept as a pointer.
    uint32_t sourceId = 0;
    uint8_t closedByHeroLoss = 0;
    int32_t sourceCellX = -1, sourceCellY = -1;
    PileContents offers;
    uint32_t offerTaken = 0;
    ItemInfoBox info;
    uint8_t infoShown = 0;

    // The hero's slots as the dialog shows them; what the other machines last heard of them; the
    // pile's contents as taken.
    std::array<ItemRecord, HeroItemSlotsShown> working{};
    std::array<ItemRecord, HeroItemSlotsShown> heroAsSent{};
    PileContents taken;
    int32_t clickCounter = 100;
    uint16_t sparkle = 0;
    uint8_t redrawOnce = 0;
    uint32_t nextSecond = 0;

    // Writes the working copy back into the local side's hero block.
    void StoreWorkingCopy();
    // The installed dialog closes after the changes were sent.
    void CommitAndClose();
};

// The item transfer (hero_items_dialog_transfer.cpp). The local hero's map cell; false when the
// side has no hero on the map.
bool LocalHeroCell(int32_t& x, int32_t& y);
// The search of the 3 by 3 cells around the hero for a pile, at opening.
void ScanNearbyGroundItem(HeroItemsDialog& dialog);
// The once-a-second review of the pile the dialog holds or may take up; false once the dialog
// was closed by it (it is destroyed then).
bool ReviewOfferSource(HeroItemsDialog& dialog);
// Sends the new contents of the pile and of the hero's slots.
void CommitItemChanges(HeroItemsDialog& dialog);
// The cell for a new pile around a cell: the cell itself when free, the first free one of the 3
// by 3 around it, then random cells a bounded number of times, then every cell in order. False
// when the map has no free cell.
bool ChooseNewPileCell(int x, int y, int32_t& outX, int32_t& outY);
// The hero's item dialog offering a pile's items (kind 4), installed as the map's cursor object;
// false when it cannot be shown.
bool OpenPileItemsDialog(GroundItem* pile);
