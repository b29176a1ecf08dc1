// The offer of a pile's items to the local hero who stands by it, and the items a reward or the
// hero items dialog leaves for a new pile.

#include "heroes/hero_battle_screen.h"
#include "heroes/hero_dialogs.h"
#include "heroes/items/item_piles.h"
#include "interface/campaign_map_links.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "terrain/paths/pass_grid.h"
#include "world/objects/world_object.h"
#include "world/units/unit.h"

// Opens the dialog through the openPileItems hook. With no pile, no map view, no hook, or a hook
// that refuses, it returns false and the command panel is not refreshed.
bool OfferPileItems(GroundItem* pile) {
    MapView* view = GetMapView();
    if (pile == nullptr || view == nullptr) return false;
    const HeroDialogs& dialogs = GetHeroDialogs();
    if (dialogs.openPileItems == nullptr || !dialogs.openPileItems(view, pile)) return false;
    RefreshHeroCommandPanel(1);
    return true;
}

namespace {

PendingPileOffer& Offer() {
    return GetWorldObjectsState().itemPiles.offer;
}

}  // namespace

// Only fills the shared offer; nothing is sent until RequestPileForOffers marks it pending and
// SendPendingOffers reads it. There is one such offer, so a second call before the send replaces
// the first items.
void SetOfferedItems(const std::array<ItemRecord, PileSlots>& items, uint8_t rewardFlag,
                     int16_t offerCount) {
    PendingPileOffer& offer = Offer();
    offer.items = items;
    offer.rewardFlag = rewardFlag;
    offer.offerCount = offerCount;
}

bool RequestPileForOffers(int x, int y, int side) {
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->InMap(x, y)) return false;
    PendingPileOffer& offer = Offer();
    CreatePileMessage m;
    m.cellX = x;
    m.cellY = y;
    m.pileId = -1;
    // The counter goes up with each request that passes the map check, so successive requests
    // carry different choice indexes.
    m.choiceIndex = static_cast<int16_t>(offer.requestCounter++);
    m.side = static_cast<uint16_t>(side);
    m.spriteValues[2] = 4;
    uint8_t payload[CreatePilePayloadSize];
    WriteCreatePile(m, payload);
    // Has to follow WriteCreatePile, which fills the payload this byte belongs to.
    payload[18] = 1;
    offer.cellX = x;
    offer.cellY = y;
    // Set before the message goes out, so a pile that is created while the send is still running
    // already finds the offer pending.
    offer.pending = 1;
    SendNetMessage(0, NetCodeCreatePile, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
    return true;
}

bool SendPendingOffers(uint32_t pileId) {
    PendingPileOffer& offer = Offer();
    if (offer.pending == 0) return false;
    // Cleared before sending, so one request yields at most one set of items. An offer whose slots
    // are all empty is used up too, although the result is then false.
    offer.pending = 0;
    bool sent = false;
    for (int slot = 0; slot < PileSlots; ++slot) {
        const ItemRecord& item = offer.items[static_cast<size_t>(slot)];
        if (item.IsEmpty()) continue;
        StoreItemMessage m;
        m.item = item;
        m.serial = -1;
        // Items keep their own slot number: with only slots 0 and 3 filled, two messages go out,
        // for slots 0 and 3.
        m.slot = static_cast<int16_t>(slot);
        m.carrierId = pileId;
        m.placeKind = 1;
        m.serialGiven = offer.rewardFlag;
        m.pileCount = offer.offerCount;
        m.side = static_cast<int16_t>(LocalSide());
        uint8_t payload[StoreItemPayloadSize];
        WriteStoreItem(m, payload);
        SendNetMessage(0, NetCodeStoreItem, payload, sizeof payload, DispatchNetMessage, false,
                       false, true);
        sent = true;
    }
    return sent;
}
