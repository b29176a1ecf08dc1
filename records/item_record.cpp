/*
 * Reads and writes one item record of a fixed layout. The reader first takes in the whole item and
 * only then judges it, because whether the slot is empty, and so exempt from the checks, is known
 * only from the fields themselves. A bad field is reported by going back to its offset; the writer
 * repeats the reader's order without checks.
 */
#include "records/item_record.h"

#include <string>

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

namespace {

// Marks the reader failed at the start of the field just read.
void ItemRefuse(ByteReader& in, size_t at, const char* field, const std::string& what) {
    // The reader stands at the item's end by now; without the step back the error would point
    // there.
    in.Seek(at, field);
    in.Fail(field, what);
}

bool IsBonusPart(int32_t type) {
    return type >= 1 && type <= ItemPartTypeCount;
}

}  // namespace

ItemRecord ReadItemRecord(ByteReader& in, bool check) {
    static const char* const PartFields[3] = {"item part type 0", "item part type 1",
                                              "item part type 2"};
    static const char* const BonusFields[3] = {"item bonus 0", "item bonus 1", "item bonus 2"};
    ItemRecord r;
    // The checks below compute field offsets from here, so they hold for an item anywhere in a
    // larger record.
    const size_t start = in.Offset();
    for (int i = 0; i < 3; ++i) r.partType[i] = in.I32(PartFields[i]);
    for (int i = 0; i < 3; ++i) r.bonus[i] = in.I32(BonusFields[i]);
    r.value = in.I32("item value");
    r.kind = in.I32("item kind");
    const size_t nameAt = in.Offset();
    // Read without demanding a terminator, as an empty slot's name may hold anything; the length
    // test below makes up for it on used slots.
    r.name = in.Text(ItemNameSize, "item name", false);
    r.field124 = in.I32("item field 124");
    r.field128 = in.U8("item field 128");
    in.Bytes(r.spare129.data(), r.spare129.size(), "item spare 129");
    r.cellX = in.I32("item cell x");
    r.cellY = in.I32("item cell y");
    r.pictureVariant = in.I32("item picture");
    r.kindCopy = in.I32("item kind copy");
    r.slotInUse = in.I32("item slot in use");
    r.inPlayIndex = in.I16("item in-play index");
    in.Bytes(r.spare154.data(), r.spare154.size(), "item spare 154");
    if (!check || !in.Ok() || r.IsEmpty()) return r;

    const size_t end = in.Offset();
    for (int i = 0; i < 3; ++i) {
        const int32_t t = r.partType[i];
        const bool treasure = t >= TreasurePartBase && t < TreasurePartBase + TreasureLimit;
        // Zero and negative part types pass as no part. Positive ones must be a bonus part or lie
        // in the treasure range.
        if (!(t <= 0 || IsBonusPart(t) || treasure)) {
            ItemRefuse(in, start + 4 * i, PartFields[i],
                       "part type " + std::to_string(t) + " is neither 1..11 nor a treasure");
            return r;
        }
        // The bonus counts only beside a bonus part; next to a treasure or no part it is left
        // unjudged. A 6 in the last bonus is refused at start + 20.
        if (IsBonusPart(t) && (r.bonus[i] < -5 || r.bonus[i] > 5)) {
            ItemRefuse(in, start + 12 + 4 * i, BonusFields[i],
                       "bonus " + std::to_string(r.bonus[i]) + " outside -5..5");
            return r;
        }
    }
    if (r.kind < 0 || r.kind >= ItemKindCount) {
        // Six 4-byte numbers and the value come before the kind: 24 + 4 = 28.
        ItemRefuse(in, start + 28, "item kind",
                   "kind " + std::to_string(r.kind) + " outside 0..12");
        return r;
    }
    if (r.kindCopy < 0 || r.kindCopy >= ItemKindCount) {
        ItemRefuse(in, start + 144, "item kind copy",
                   "kind " + std::to_string(r.kindCopy) + " outside 0..12");
        return r;
    }
    // A name as long as its field had no zero byte in it.
    if (r.name.size() >= ItemNameSize) {
        ItemRefuse(in, nameAt, "item name", "text does not end inside its field");
        return r;
    }
    in.Seek(end, "item end");
    return r;
}

// The order and widths must follow ReadItemRecord, whose fixed offsets 28 and 144 also depend on
// them.
void WriteItemRecord(ByteWriter& out, const ItemRecord& r) {
    for (int32_t t : r.partType) out.I32(t);
    for (int32_t b : r.bonus) out.I32(b);
    out.I32(r.value);
    out.I32(r.kind);
    out.Text(r.name, ItemNameSize);
    out.I32(r.field124);
    out.U8(r.field128);
    out.Bytes(r.spare129.data(), r.spare129.size());
    out.I32(r.cellX);
    out.I32(r.cellY);
    out.I32(r.pictureVariant);
    out.I32(r.kindCopy);
    out.I32(r.slotInUse);
    out.I16(r.inPlayIndex);
    out.Bytes(r.spare154.data(), r.spare154.size());
}
