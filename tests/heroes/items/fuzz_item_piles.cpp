// Item and pile messages from another machine, whatever their bytes, in a small world with two
// heroes: each record of the input is one message (a leading byte picks the code, 0 for 401 and
// 1 for 403, then 400, 402 and 404 to 409; its payload follows, zeros after a short input). No
// pile may hold more than four items, no machine more piles than the limit, and what is held for
// piles not made yet stays within its limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "heroes/items/item_piles.h"
#include "messages/dispatch/net_message.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/units/unit.h"

namespace {

using Handler = void (*)(const NetMessageHeader&, const uint8_t*, size_t);
struct Code {
    Handler handler;
    size_t size;
};
constexpr Code Codes[10] = {
    {HandleCreatePile, CreatePilePayloadSize},
    {HandleStoreItem, StoreItemPayloadSize},
    {HandleCreateItem, CreateItemPayloadSize},
    {HandleMoveItem, MoveItemPayloadSize},
    {HandleRemoveItem, RemoveItemPayloadSize},
    {HandlePileVisibility, PileVisibilityPayloadSize},
    {HandlePileValue, PileValuePayloadSize},
    {HandlePileCount, PileCountPayloadSize},
    {HandleDropHeroItems, DropHeroItemsPayloadSize},
    {HandleClearHeroItemSlots, ClearHeroItemSlotsPayloadSize},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    world_test::WorldBuilder world(16);
    ResetItemPiles();
    ResetHeroBlocks();
    InstallItemPileHandlers();
    world.AddArmyType("AHSX", 0);
    for (int side = 0; side < 2; ++side) {
        if (Unit* hero = world.AddUnit("AHSX", side, 4 + side, 4)) {
            hero->record.SetU8(unit_record::HeroFlag, 1);
            SetSideHeroUnit(side, hero, 0);
        }
    }
    size_t at = 0;
    std::vector<uint8_t> payload;
    while (at < size) {
        const Code& code = Codes[data[at++] % 10];
        payload.assign(code.size, 0);
        const size_t take = std::min(code.size, size - at);
        std::copy(data + at, data + at + take, payload.begin());
        at += take;
        code.handler(NetMessageHeader{}, payload.data(), payload.size());
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const GroundItem* pile = FindPileOnCell(x, y);
            if (pile != nullptr && PileItemCount(*pile) > PileSlots) std::abort();
        }
    }
    if (GetPileCount() > PileLimit) std::abort();
    if (GetWorldObjectsState().itemPiles.held.size() > HeldPileItemLimit) std::abort();
    for (int16_t c = NetCodeCreateItem; c <= NetCodeClearHeroItemSlots; ++c) {
        SetNetCodeHandler(c, nullptr);
    }
    ResetHeroBlocks();
    ResetItemPiles();
    return 0;
}
