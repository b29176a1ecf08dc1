// Item-pile messages from another machine, whatever their bytes, in a small world: each record of
// the input is one message (a leading byte picks 401 or 403, its payload follows, zeros after a
// short input). No pile may hold more than four items, and what is held for piles not made yet
// stays within its limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "heroes/items/item_piles.h"
#include "messages/dispatch/net_message.h"
#include "tests/world/world_builder.h"
#include "world/objects/world_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    world_test::WorldBuilder world(16);
    ResetItemPiles();
    size_t at = 0;
    std::vector<uint8_t> payload;
    while (at < size) {
        const bool create = (data[at++] & 1) == 0;
        const size_t n = create ? CreatePilePayloadSize : StoreItemPayloadSize;
        payload.assign(n, 0);
        const size_t take = std::min(n, size - at);
        std::copy(data + at, data + at + take, payload.begin());
        at += take;
        if (create) {
            HandleCreatePile(NetMessageHeader{}, payload.data(), payload.size());
        } else {
            HandleStoreItem(NetMessageHeader{}, payload.data(), payload.size());
        }
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const GroundItem* pile = FindPileOnCell(x, y);
            if (pile != nullptr && PileItemCount(*pile) > PileSlots) std::abort();
        }
    }
    if (GetWorldObjectsState().itemPiles.held.size() > HeldPileItemLimit) std::abort();
    ResetItemPiles();
    return 0;
}
