/*
 * Draws a random number of sites on a generated map and turns each into a resource pile or a chest
 * of generated items. PlaceRandomMapTreasure rolls the dice, GoodCell filters the cells,
 * NewNeutralId supplies the object ids, and the three encoders lay out the payloads that Post
 * hands to the message system. Nothing is put into the world directly here. For a chest the order
 * matters: its own message goes first, because the item and count messages refer to it by id.
 */
#include "scenario/random_maps/treasure.h"

#include <algorithm>

#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "heroes/items/item_generation.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/item_record.h"
#include "scenario/random_maps/random_map.h"
#include "terrain/paths/pass_grid.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"

using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

constexpr int16_t PileMessage = 401;
constexpr int16_t ItemMessage = 403;
constexpr int16_t CountMessage = 407;

void Post(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}

// Level, dry ground that nothing stands on or blocks.
bool GoodCell(const MapView* view, const PassGrid* grid, int x, int y) {
    // The draw range follows the caller's mapSize while these bounds come from the view, so the
    // draw alone does not guarantee a cell on the map.
    if (x < 0 || y < 0 || x >= view->mapWidth || y >= view->mapHeight) return false;
    if (GetCellHeight(view, x, y) != 0) return false;
    const uint8_t kind = GetCellTerrainKind(view, x, y);
    if (kind == 3 || kind == 5 || kind == 6 || kind == 7) return false;
    return !IsCellOccupied(grid, x, y, 0, true, true, nullptr, nullptr);
}

// Takes an id for the neutral side, holding the id mutex just for the allocation. Without a
// registry the result is -1, and the callers give up the site on any negative id.
int32_t NewNeutralId() {
    std::recursive_mutex* mutex = GetObjectIdMutex();
    if (mutex != nullptr) mutex->lock();
    ObjectRegistry* registry = GetObjectRegistry();
    const int32_t id = registry != nullptr ? registry->AllocObjectId(NeutralSide) : -1;
    if (mutex != nullptr) mutex->unlock();
    return id;
}

// Gives the sides of the die for the number of sites, so the largest result is one less: size 128
// gives 3, and a roll of 1..3 minus 1 makes 0 to 2 sites. A size not listed counts as the largest.
int SiteLimit(int mapSize) {
    switch (mapSize) {
        case 64:
            return 2;
        case 128:
            return 3;
        case 192:
            return 5;
        default:
            return 7;
    }
}

}  // namespace

std::array<uint8_t, TreasurePilePayloadSize> EncodeTreasurePile(int x, int y, uint32_t id,
                                                                int itemType, int amount,
                                                                int resourceKind) {
    std::array<uint8_t, TreasurePilePayloadSize> p{};
    StoreU32(&p[0], static_cast<uint32_t>(x));
    StoreU32(&p[4], static_cast<uint32_t>(y));
    StoreU32(&p[8], id);
    p[13] = 1;
    // A chest leaves bytes 19 to 23 zero whatever type and amount were passed; a pile sets byte 19
    // and stores both as 16-bit values.
    const bool chest = resourceKind == TreasureChestKind;
    p[19] = chest ? 0 : 1;
    if (!chest) {
        StoreU16(&p[20], static_cast<uint16_t>(itemType));
        StoreU16(&p[22], static_cast<uint16_t>(amount));
    }
    StoreU16(&p[24], static_cast<uint16_t>(resourceKind));
    return p;
}

std::array<uint8_t, TreasureItemPayloadSize> EncodeTreasureItem(const ItemRecord& item, int index,
                                                                uint32_t chestId, int count) {
    std::array<uint8_t, TreasureItemPayloadSize> p{};
    tess::bytes::ByteWriter w;
    WriteItemRecord(w, item);
    const std::vector<uint8_t> record = w.Take();
    // A record shorter than ItemRecordSize leaves the rest zero, since the payload starts cleared.
    std::copy_n(record.begin(), std::min(record.size(), ItemRecordSize), p.begin());
    StoreU16(&p[164], 0xFFFF);
    // The index counts from 0 while count is the chest's total, so the second of two items carries
    // 1 and 2.
    StoreU16(&p[166], static_cast<uint16_t>(index));
    StoreU32(&p[168], chestId);
    p[172] = 1;
    StoreU16(&p[174], static_cast<uint16_t>(count));
    return p;
}

std::array<uint8_t, TreasureCountPayloadSize> EncodeTreasureCount(uint32_t chestId, int count) {
    std::array<uint8_t, TreasureCountPayloadSize> p{};
    StoreU32(&p[0], chestId);
    StoreU16(&p[4], static_cast<uint16_t>(count));
    return p;
}

int PlaceRandomMapTreasure(int mapSize) {
    const MapView* view = GetMapView();
    const PassGrid* grid = GetPassGrid();
    if (view == nullptr || grid == nullptr) return 0;
    const int sites = RollDice(1, static_cast<int16_t>(SiteLimit(mapSize)), -1);
    const auto half = static_cast<int16_t>(mapSize / 2);
    int placed = 0;
    for (int site = 0; site < sites; ++site) {
        RandomMapRenderStep();
        int x = 0, y = 0;
        bool found = false;
        for (int draw = 0; draw < MaxTreasureDraws && !found; ++draw) {
            // The sum of two dice less one draws sites towards the middle: for size 64 each
            // coordinate lies in 1..63, with 32 the likeliest. Row and column 0 never come up.
            x = RollDice(2, half, -1);
            y = RollDice(2, half, -1);
            found = GoodCell(view, grid, x, y);
        }
        if (!found) {
            LogPrintf(StartupLog(),
                      "A treasure of the random map found no free cell in %d draws.\n",
                      MaxTreasureDraws);
            continue;
        }
        // Three sites in four become a pile, the fourth a chest.
        if (RollDice(1, 4, 0) <= 3) {
            const int32_t id = NewNeutralId();
            if (id < 0) continue;
            const int amount = RollDice(1, 300, 100);
            // The type runs from 14 to 17 and also picks the resource kind: a roll of 2 gives type
            // 15 and Kinds[1], which is 2.
            const int type = 14 + RollDice(1, 4, -1);
            static const int Kinds[4] = {0, 2, 1, 3};  // gold, crystal, metal, stone
            const auto pile =
                EncodeTreasurePile(x, y, static_cast<uint32_t>(id), type, amount, Kinds[type - 14]);
            Post(PileMessage, pile.data(), pile.size());
        } else {
            const int count = RollDice(1, 2, 0);
            int32_t chest = -1;
            for (int j = 0; j < count; ++j) {
                const bool rare = RollDice(1, 100, 0) <= 10;
                ItemRecord item;
                GenerateItem(item, rare, true, true);
                item.cellX = x;
                item.cellY = y;
                if (j == 0) {
                    chest = NewNeutralId();
                    // Leaves chest negative, so the test after the loop skips the site without
                    // counting it.
                    if (chest < 0) break;
                    const auto p = EncodeTreasurePile(x, y, static_cast<uint32_t>(chest), 0, 0,
                                                      TreasureChestKind);
                    Post(PileMessage, p.data(), p.size());
                }
                const auto p = EncodeTreasureItem(item, j, static_cast<uint32_t>(chest), count);
                Post(ItemMessage, p.data(), p.size());
                // Goes out after each item, with the chest's full count and not the number sent so
                // far.
                const auto c = EncodeTreasureCount(static_cast<uint32_t>(chest), count);
                Post(CountMessage, c.data(), c.size());
            }
            if (chest < 0) continue;
        }
        ++placed;
    }
    return placed;
}
