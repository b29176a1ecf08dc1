/*
 * Makes the item records the editor places and packs them into the byte record of a pile. Items
 * fill the slots from 0 upward without gaps, so the stored count is also the index of the next
 * free slot. NewPileRecord sets up that state, AddToPile writes at the count, and DeletePileSlot
 * closes the gap it makes.
 */
#include "editor/items/item_rules.h"

#include <algorithm>

#include "platform/bytes/bytes.h"

namespace {

// The treasure class of each treasure row.
constexpr int32_t TreasureClasses[EditorTreasureRows] = {14, 16, 15, 17};

ItemRecord BlankEditorRecord() {
    ItemRecord r;
    r.partType = {-1, -1, -1};
    r.bonus = {-1, -1, -1};
    r.value = -1;
    // Stays this way when no category or row matches, which tells the caller that there is nothing
    // to place.
    r.kind = NoItemClass;
    r.field124 = -1;
    r.field128 = 0;
    r.cellX = 0;
    r.cellY = 0;
    r.slotInUse = 0;
    r.inPlayIndex = 0;
    return r;
}

// What a deleted slot holds.
ItemRecord EmptiedRecord() {
    ItemRecord r = BlankEditorRecord();
    r.value = 0;
    r.cellX = -1;
    r.cellY = -1;
    r.slotInUse = -1;
    return r;
}

// The item is written out in full and copied over its slot, so slot 2 starts at byte 2 *
// ItemRecordSize.
void PutSlot(GroundItemRecord& pile, int slot, const ItemRecord& item) {
    tess::bytes::ByteWriter w;
    WriteItemRecord(w, item);
    std::copy(w.Buffer().begin(), w.Buffer().end(),
              pile.bytes.begin() + static_cast<ptrdiff_t>(slot) * ItemRecordSize);
}

void SetCount(GroundItemRecord& pile, uint16_t count) {
    tess::bytes::StoreU16(pile.bytes.data() + PileItemCountOffset, count);
}

bool IsTreasure(const ItemRecord& item) {
    return item.kind >= FirstTreasureClass;
}

}  // namespace

ItemRecord MakeEditorItemRecord(int category, int row, EditorDice dice) {
    ItemRecord r = BlankEditorRecord();
    if (category == item_category::Named || category == item_category::Random) {
        r.kind = RandomItemClass;
        r.slotInUse = -1;
    } else if (category == item_category::Treasure && row >= 0 && row < EditorTreasureRows) {
        r.kind = TreasureClasses[row];
        // The pile dialog picks the text of its first bonus line by this field, so the class is
        // repeated here and the amount is shown with it.
        r.partType[0] = r.kind;
        r.field128 = 1;
        int32_t amount = dice(1, 100, 100);
        // The two raises are rolled independently. A first roll of 50 gives 150; a raise that
        // rolls 30 makes it 280, and a second that rolls 300 makes it 780.
        if (dice(1, 5, 0) == 1) amount += dice(1, 100, 100);
        if (dice(1, 10, 0) == 1) amount += dice(1, 500, 200);
        r.field124 = amount;
    }
    return r;
}

int32_t ItemSpriteValue(int category, int row) {
    if (row < 0 || category < item_category::Named || category > item_category::Treasure) return -1;
    return 0;
}

int32_t ItemPictureVariant(int category, int row) {
    if (row < 0 || category < item_category::Named || category > item_category::Treasure) return -1;
    return category == item_category::Treasure ? row : 4;
}

GroundItemRecord NewPileRecord(const ItemRecord& item, int cellX, int cellY) {
    GroundItemRecord pile;
    ItemRecord empty;
    empty.partType = {0, 0, 0};
    empty.inPlayIndex = 0;
    empty.slotInUse = -1;
    PutSlot(pile, 0, item);
    for (int slot = 1; slot < EditorPileSlots; ++slot) PutSlot(pile, slot, empty);
    SetCount(pile, 1);
    pile.bytes[PileTreasureFlagOffset] = IsTreasure(item) ? 1 : 0;
    SetPileCell(pile, cellX, cellY);
    return pile;
}

PileAdd AddToPile(GroundItemRecord& pile, const ItemRecord& item) {
    // The order decides the answer: a treasure dropped on a full pile of items is reported as
    // PileFull, not as TreasureOntoPile.
    if (pile.bytes[PileTreasureFlagOffset] != 0) return PileAdd::PileHoldsTreasure;
    const uint16_t count = PileCount(pile);
    if (count >= EditorPileSlots) return PileAdd::PileFull;
    if (IsTreasure(item)) return PileAdd::TreasureOntoPile;
    // With two items in slots 0 and 1 the new one goes to slot 2 and the count becomes 3.
    PutSlot(pile, count, item);
    SetCount(pile, static_cast<uint16_t>(count + 1));
    return PileAdd::Added;
}

uint16_t PileCount(const GroundItemRecord& pile) {
    return tess::bytes::LoadU16(pile.bytes.data() + PileItemCountOffset);
}

ItemRecord PileSlot(const GroundItemRecord& pile, int slot) {
    // A slot out of range reads the nearest valid one, so 7 gives slot 3.
    slot = std::clamp(slot, 0, EditorPileSlots - 1);
    tess::bytes::ByteReader r(pile.bytes.data() + static_cast<ptrdiff_t>(slot) * ItemRecordSize,
                              ItemRecordSize, "pile slot");
    return ReadItemRecord(r, false);
}

bool DeletePileSlot(GroundItemRecord& pile, int slot) {
    // A stored count above four is cut down, which keeps the loop below inside the slots.
    const int count = std::min<int>(PileCount(pile), EditorPileSlots);
    if (count <= 1 || slot < 0 || slot >= count) return false;
    // Deleting slot 0 of three copies 1 to 0 and 2 to 1, then empties slot 2. Going upward
    // matters, as each slot is read before it is overwritten.
    for (int i = slot; i + 1 < count; ++i) PutSlot(pile, i, PileSlot(pile, i + 1));
    // The freed slot holds no copy of a moved item: the battle would offer it twice.
    PutSlot(pile, count - 1, EmptiedRecord());
    SetCount(pile, static_cast<uint16_t>(count - 1));
    return true;
}

void SetPileCell(GroundItemRecord& pile, int cellX, int cellY) {
    tess::bytes::StoreU32(pile.bytes.data() + GroundItemCellXOffset, static_cast<uint32_t>(cellX));
    tess::bytes::StoreU32(pile.bytes.data() + GroundItemCellYOffset, static_cast<uint32_t>(cellY));
}
