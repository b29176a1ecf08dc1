/*
 * Writes one item pile as a chunk at the writer's current position: tag and size, the sprite's
 * placement, then a ground item record assembled beforehand in its own buffer.
 */
#include "sample/scenario/sample_item_piles.h"

#include <algorithm>
#include <vector>

#include "records/item_record.h"
#include "world/objects/world_object.h"

namespace samplescenario {

namespace {

ItemRecord PileItem(int kind, int part, int bonus, const char* name, int variant) {
    ItemRecord item;
    item.partType = {part, -1, -1};
    item.bonus = {bonus, 0, 0};
    item.value = 80;
    item.kind = kind;
    item.kindCopy = kind;
    item.pictureVariant = variant;
    item.name = name;
    item.slotInUse = 1;
    return item;
}

}  // namespace

void WriteSampleItemPile(tess::bytes::ByteWriter& w, int startX, int startY) {
    const int x = startX + SamplePileOffsetX, y = startY + SamplePileOffsetY;
    const std::vector<ItemRecord> items = {
        PileItem(3, 1, 2, "Ring of the Meadow", 1),
        PileItem(11, 4, 1, "Charm of the Fords", 2),
    };
    std::vector<uint8_t> record(GroundItemRecordSize, 0);
    // Slots past the two items are still written, marked -1 as not in use but carrying the pile's
    // cell.
    for (size_t i = 0; i < 4; ++i) {
        ItemRecord item;
        item.slotInUse = -1;
        if (i < items.size()) item = items[i];
        item.cellX = x;
        item.cellY = y;
        tess::bytes::ByteWriter r;
        WriteItemRecord(r, item);
        std::copy(r.Buffer().begin(), r.Buffer().end(),
                  record.begin() + static_cast<ptrdiff_t>(i * ItemRecordSize));
    }
    tess::bytes::StoreU16(record.data() + 4 * ItemRecordSize, static_cast<uint16_t>(items.size()));
    tess::bytes::StoreU32(record.data() + GroundItemCellXOffset, static_cast<uint32_t>(x));
    tess::bytes::StoreU32(record.data() + GroundItemCellYOffset, static_cast<uint32_t>(y));

    w.U32(tess::bytes::FourCC("ITMH"));
    // The size counts the 8 bytes of tag and size plus 24 for the sprite's tag, three numbers and
    // two pixel positions, so a change to those fields must change it too.
    w.U32(static_cast<uint32_t>(8 + 24 + GroundItemRecordSize));
    w.U32(tess::bytes::FourCC("IMAP"));  // the pile's sprite: sequence 0, row 4, frame 1
    w.I32(0);
    w.I32(4);
    w.I32(1);
    // The centre of a 32 by 24 pixel cell: cell (11, 13) gives 368 and 324.
    w.I32(x * 32 + 16);
    w.I32(y * 24 + 12);
    w.Bytes(record.data(), record.size());
}

}  // namespace samplescenario
