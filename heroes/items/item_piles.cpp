/*
 * Keeps the item piles lying on a battle map the same on all machines through numbered messages. A
 * message first travels as a request with an open pile id or serial; the host fills it in and
 * posts it again, and the decided form is what changes piles, hero blocks and serial tracking.
 * Decided messages that name a pile not standing here yet are held, and CreatePile replays them
 * once it has built that pile. The state sits in one ItemPilesState per battle world, and piles
 * are looked up through their sprites, not through a list of their own.
 */
#include "heroes/items/item_piles.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "heroes/archive/hero_archive.h"
#include "heroes/items/item_tables.h"
#include "map/view/map_view.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "terrain/paths/pass_grid.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/placement/object_placement.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::LoadU16;
using tess::bytes::StoreU16;

namespace {

constexpr uint32_t PileSpriteCode = 0x50414D49;  // "IMAP"
// Stand in for the animation and the first two sprite values of a 401 that brings none of its own.
constexpr int SpriteDefaults[3] = {0, 4, 1};
// As an unsigned 16-bit field this is 0xFFFF, the value that marks a 400 or a 404 as a request
// still to be decided.
constexpr int16_t NoSerial = -1;
// Within an item record: its kind and, for a resource treasure, its amount.
constexpr size_t ItemKindOffset = 28;
constexpr size_t ItemAmountOffset = 124;

// Fetched anew through the world state on each call, so that every machine of a test works on its
// own piles.
ItemPilesState& Piles() {
    return GetWorldObjectsState().itemPiles;
}

// A game without a session has no other machine to ask, so it takes the host's decisions itself.
bool ActsAsHost() {
    return GetNetSession() == nullptr || IsNetHost();
}

// The deciding handlers return right after calling this and change nothing themselves: the change
// is made when the decided message reaches its handler.
void Post(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}

// Without a grid, or off the map, nothing is stored. Where two piles share a cell, the one stored
// last becomes the cell's object.
void StorePileOnCell(GroundItem& pile) {
    PassGrid* grid = GetPassGrid();
    const int x = pile.CellX(), y = pile.CellY();
    if (grid == nullptr || !grid->InMap(x, y)) return;
    // A unit or building standing there keeps its place on the grid: the pile is still found by
    // its sprite.
    WorldObject*& occupant = grid->Cell(0, x, y).occupant;
    if (occupant == nullptr || occupant->GetKind() == ObjectKindGroundItem) occupant = &pile;
}

// Each call picks the first free slot of the pile as it stands at that moment, so an item must be
// stored before the next one is sent for the two to get different slots.
void SendItems(const GroundItem& pile, const std::vector<ItemRecord>& items, int side) {
    for (const ItemRecord& item : items) SendItemToPile(pile, item, side);
}

// Writes the same empty form that CreatePile puts in new slots, so a slot that was emptied and one
// that was never filled read alike.
void MarkSlotEmpty(ItemRecord& item) {
    item = ItemRecord{};
    item.slotInUse = -1;
    item.inPlayIndex = NoSerial;
}

// Takes an item's serial as it stands in its record, where -1 means none, so values outside the
// table are passed over.
void ClearTracking(int serial) {
    if (serial >= 0 && serial < TrackedItemSerials) {
        Piles().tracking[static_cast<size_t>(serial)] = PileTrackingEntry{};
    }
}

// Records where the item with this serial is now, replacing the earlier entry. Without a sprite
// the old coordinates stay, while the carrier, slot and ground flag still change. The carrier is a
// hero or a pile, told apart by onGround, which ApplyMoveItem reads to choose where it takes the
// item from.
void Track(int serial, const MapSprite* sprite, uint32_t carrierId, const ItemRecord& item,
           int slot, bool onGround) {
    if (serial < 0 || serial >= TrackedItemSerials) return;
    PileTrackingEntry& e = Piles().tracking[static_cast<size_t>(serial)];
    if (sprite != nullptr) {
        e.x = static_cast<uint16_t>(sprite->cellX);
        e.y = static_cast<uint16_t>(sprite->cellY);
    }
    e.itemCode = item.slotInUse;
    e.slot = static_cast<uint16_t>(slot);
    e.carrierId = carrierId;
    e.hasCarrier = 1;
    e.onGround = onGround ? 1 : 0;
}

// Compares ids against the heroes now standing on the six sides; -1 means that no side has such a
// hero at present.
int SideOfHero(uint32_t heroId) {
    for (int side = 0; side < 6; ++side) {
        const WorldObject* hero = GetSideHeroObject(side);
        if (hero != nullptr && hero->id == heroId) return side;
    }
    return -1;
}

// Copies the bytes, as the caller's payload need not outlive the call. Once HeldPileItemLimit
// messages wait, further ones are dropped. Adding at the front gives the newest-first order that
// ApplyMoveItem relies on when it holds two halves of a move.
void Hold(int16_t code, uint32_t pileId, const uint8_t* payload, size_t size) {
    if (Piles().held.size() >= HeldPileItemLimit) return;
    Piles().held.push_front(
        HeldPileItem{pileId, std::vector<uint8_t>(payload, payload + size), code});
}

// The pile's count (hidden below 1), its sprite redrawn and the pile its cell's object again.
void SetPileCount(GroundItem& pile, int16_t count) {
    // The count and the hidden byte change together: going from 1 to 0 hides the pile, and a later
    // store with count 1 shows it again without a visibility message.
    StoreU16(pile.record.bytes.data() + PileCountOffset, static_cast<uint16_t>(count));
    pile.record.bytes[PileHiddenOffset] = count < 1 ? 1 : 0;
    if (pile.sprite != nullptr) pile.sprite->InvalidateSprite();
    StorePileOnCell(pile);
}

// NoPile makes the caller hold the message for later; Refused drops it for good, as waiting could
// not make it valid.
enum class Applied { Done, NoPile, Refused };

// Place kind 0 is a slot in a hero's block and 1 a slot in a pile. The slot is checked against the
// limit of its own kind before it is used as an index, since the message may come from another
// machine.
Applied ApplyStore(const StoreItemMessage& m) {
    if (m.placeKind == 0) {
        if (m.slot < 0 || m.slot >= HeroBlockItems) return Applied::Refused;
        const size_t slot = static_cast<size_t>(m.slot);
        // Here the side names the block, so the item is stored even if that side has no hero
        // object; tracking alone is left out then. The code goes on to the carrier id, which can
        // name a hero as well.
        if (m.storeInBlock != 0) {
            PlayerHeroBlock* block = GetPlayerHeroBlock(m.side);
            if (block == nullptr) return Applied::Refused;
            block->items[slot] = m.item;
            if (const WorldObject* hero = GetSideHeroObject(m.side)) {
                Track(m.serial, hero->sprite, hero->id, m.item, m.slot, false);
            }
        }
        const int side = SideOfHero(m.carrierId);
        // Counts as done although no hero took the item here. Returning NoPile would hold the
        // message under a hero's id, for which no pile would ever be made.
        if (side < 0) return Applied::Done;
        GetPlayerHeroBlock(side)->items[slot] = m.item;
        Track(m.serial, GetSideHeroObject(side)->sprite, m.carrierId, m.item, m.slot, false);
        return Applied::Done;
    }
    if (m.placeKind != 1 || m.slot < 0 || m.slot >= PileSlots || m.pileCount > PileSlots) {
        return Applied::Refused;
    }
    // The pile is looked up after the range checks, so a malformed message is refused at once and
    // takes no room among the held ones.
    GroundItem* pile = FindPile(m.carrierId);
    if (pile == nullptr) return Applied::NoPile;
    SetPileItem(*pile, m.slot, m.item);
    // The count is taken from the message, not counted from the slots, so machines that apply the
    // same message end with the same count.
    SetPileCount(*pile, m.pileCount);
    Track(m.serial, pile->sprite, pile->id, m.item, m.slot, true);
    return Applied::Done;
}

// Keeps the raw payload with its own code beside the parsed form: a 400 that has to wait is held
// as a 400 and is built again from its parts when it is replayed.
void StoreOrHold(const StoreItemMessage& m, int16_t code, const uint8_t* payload, size_t size) {
    if (ApplyStore(m) == Applied::NoPile) Hold(code, m.carrierId, payload, size);
}

// The counterpart of ApplyStore. It returns Done only when a slot was really emptied, and
// ApplyMoveItem stores the moved item on the strength of that.
Applied ApplyRemove(const RemoveItemMessage& m) {
    if (m.placeKind == 1) {
        if (m.slot < 0 || m.slot >= PileSlots || m.pileCount > PileSlots) return Applied::Refused;
        GroundItem* pile = FindPile(m.carrierId);
        if (pile == nullptr) return Applied::NoPile;
        // GetPileItem returns a copy decoded from the pile's bytes, so the emptied record has to
        // be written back with SetPileItem. The hero branch below works on a reference and needs
        // no such step.
        ItemRecord item = GetPileItem(*pile, m.slot);
        // Must come before MarkSlotEmpty, which overwrites the serial that names the tracking
        // entry.
        ClearTracking(item.inPlayIndex);
        MarkSlotEmpty(item);
        SetPileItem(*pile, m.slot, item);
        SetPileCount(*pile, m.pileCount);
        return Applied::Done;
    }
    if (m.placeKind != 0 || m.slot < 0 || m.slot >= HeroBlockItems) return Applied::Refused;
    const int side = SideOfHero(m.carrierId);
    // Unlike a store, a removal for an unknown hero is refused, so that a move does not go on to
    // store an item that was never taken away.
    if (side < 0) return Applied::Refused;
    ItemRecord& item = GetPlayerHeroBlock(side)->items[static_cast<size_t>(m.slot)];
    ClearTracking(item.inPlayIndex);
    MarkSlotEmpty(item);
    return Applied::Done;
}

// Whether a 400's item is one the item tables know; the record it makes.
bool MakeCreatedItem(const CreateItemMessage& m, ItemRecord& out) {
    // Builds the item from its parts, then writes it out and reads it back with checking on. The
    // record read back is thrown away: just the reader's verdict counts, so a created item has to
    // pass the same check as one that arrives whole in a 403.
    FinalizeItem(out, m.bonuses.data(), m.partTypes.data(), m.kind, m.level);
    out.inPlayIndex = static_cast<int16_t>(m.serial);
    ByteWriter w;
    WriteItemRecord(w, out);
    ByteReader r(w.Buffer().data(), w.Buffer().size(), "message 400");
    ReadItemRecord(r, true);
    return r.Ok();
}

// Turns a decided 400 into a store with the same place, slot and count, so both kinds of message
// share one path. Replay calls this without passing through HandleCreateItem, hence the count
// check here as well.
void ApplyCreateItem(const CreateItemMessage& m, const uint8_t* payload) {
    if (m.count > PileSlots) return;
    StoreItemMessage store;
    if (!MakeCreatedItem(m, store.item)) return;
    store.serial = static_cast<int16_t>(m.serial);
    store.slot = static_cast<int16_t>(m.slot);
    store.carrierId = m.carrierId;
    store.placeKind = m.placeKind;
    store.serialGiven = 1;
    store.pileCount = static_cast<int16_t>(m.count);
    StoreOrHold(store, NetCodeCreateItem, payload, CreateItemPayloadSize);
}

// ReadStoreItem refuses short payloads and records that fail the check, so Replay can pass held
// bytes here without testing their length.
void ApplyStorePayload(const uint8_t* payload, size_t size) {
    StoreItemMessage m;
    if (ReadStoreItem(payload, size, m)) StoreOrHold(m, NetCodeStoreItem, payload, size);
}

void ApplyRemovePayload(const uint8_t* payload) {
    const RemoveItemMessage m = ReadRemoveItem(payload);
    if (ApplyRemove(m) == Applied::NoPile) {
        Hold(NetCodeRemoveItem, m.carrierId, payload, RemoveItemPayloadSize);
    }
}

// Byte 0 is the hidden flag and bytes 1 to 4 are the pile id. A negative id belongs to no pile and
// is dropped, as holding it would fill a place that no pile could ever free.
void ApplyPileVisibility(const uint8_t* payload) {
    const int32_t id = static_cast<int32_t>(tess::bytes::LoadU32(payload + 1));
    if (id < 0) return;
    GroundItem* pile = FindPile(static_cast<uint32_t>(id));
    if (pile == nullptr) {
        Hold(NetCodePileVisibility, static_cast<uint32_t>(id), payload, PileVisibilityPayloadSize);
        return;
    }
    // The flag is set alone and the count stays, so a pile can be hidden while it still holds
    // items.
    pile->record.bytes[PileHiddenOffset] = payload[0];
    StorePileOnCell(*pile);
    if (pile->sprite != nullptr) pile->sprite->InvalidateSprite();
}

// Has the layout of the visibility message up to the id, but changes a byte of the record that has
// no effect on the sprite or the cell, so nothing is redrawn.
void ApplyPileValue(const uint8_t* payload) {
    const int32_t id = static_cast<int32_t>(tess::bytes::LoadU32(payload + 1));
    if (id < 0) return;
    GroundItem* pile = FindPile(static_cast<uint32_t>(id));
    if (pile == nullptr) {
        Hold(NetCodePileValue, static_cast<uint32_t>(id), payload, PileValuePayloadSize);
        return;
    }
    pile->record.bytes[PileValueOffset] = payload[0];
}

// Here the id comes first and the count follows at byte 4. A count above PileSlots is refused; 0
// is valid and hides the pile through SetPileCount.
void ApplyPileCount(const uint8_t* payload) {
    const int32_t id = static_cast<int32_t>(tess::bytes::LoadU32(payload));
    const int16_t count = static_cast<int16_t>(LoadU16(payload + 4));
    if (id < 0 || count > PileSlots) return;
    GroundItem* pile = FindPile(static_cast<uint32_t>(id));
    if (pile == nullptr) {
        Hold(NetCodePileCount, static_cast<uint32_t>(id), payload, PileCountPayloadSize);
        return;
    }
    SetPileCount(*pile, count);
}

void ApplyMoveItem(const uint8_t* payload);

// A held message once its pile stands, through the handler of its code (requests excepted: a
// held message was decided already).
void Replay(const HeldPileItem& held) {
    // Goes to the Apply functions and not to the Handle ones, so nothing is decided or posted a
    // second time. A payload too short for its code is passed over.
    const uint8_t* p = held.payload.data();
    const size_t n = held.payload.size();
    switch (held.code) {
        case NetCodeCreateItem:
            if (n >= CreateItemPayloadSize) ApplyCreateItem(ReadCreateItem(p), p);
            break;
        case NetCodeMoveItem:
            if (n >= MoveItemPayloadSize) ApplyMoveItem(p);
            break;
        case NetCodeStoreItem:
            ApplyStorePayload(p, n);
            break;
        case NetCodeRemoveItem:
            if (n >= RemoveItemPayloadSize) ApplyRemovePayload(p);
            break;
        case NetCodePileVisibility:
            if (n >= PileVisibilityPayloadSize) ApplyPileVisibility(p);
            break;
        case NetCodePileValue:
            if (n >= PileValuePayloadSize) ApplyPileValue(p);
            break;
        case NetCodePileCount:
            if (n >= PileCountPayloadSize) ApplyPileCount(p);
            break;
        default:
            break;
    }
}

// Makes a move out of a removal and a store. The tracking entry of the serial tells whether the
// item lies in a pile or is with a hero, and the item itself is read from the source before
// anything is changed, since the removal wipes it.
void ApplyMoveItem(const uint8_t* payload) {
    const MoveItemMessage m = ReadMoveItem(payload);
    const PileTrackingEntry* entry = GetPileTracking(m.serial);
    ItemRecord item;
    bool found = false;
    if (entry != nullptr && entry->onGround != 0) {
        const GroundItem* pile = FindPile(entry->carrierId);
        // The tracking entry and the message must name the same pile. If the item has changed
        // piles since, they differ and the move is dropped.
        if (pile != nullptr && pile->id == m.sourceCarrier && m.sourceSlot >= 0 &&
            m.sourceSlot < PileSlots) {
            // The checked read is used because the item may end up in a hero's block; a record
            // that fails the check comes back empty and ends the move.
            item = GetPileOfferItem(*pile, m.sourceSlot);
            found = !item.IsEmpty();
        }
    } else {
        const int side = SideOfHero(m.sourceCarrier);
        if (side >= 0 && m.sourceSlot >= 0 && m.sourceSlot < HeroBlockItems) {
            item = GetPlayerHeroBlock(side)->items[static_cast<size_t>(m.sourceSlot)];
            found = true;
        }
    }
    if (!found) return;
    // The message's own place kinds and counts go into both halves. The choice made above from the
    // tracking entry serves to find the item, not to say where it is removed.
    RemoveItemMessage remove;
    remove.placeKind = m.sourceKind;
    remove.carrierId = m.sourceCarrier;
    remove.slot = m.sourceSlot;
    remove.marker = static_cast<uint16_t>(m.serial);
    remove.pileCount = static_cast<int16_t>(m.sourceCount);
    StoreItemMessage store;
    store.item = item;
    store.serial = m.serial;
    store.slot = static_cast<int16_t>(m.destinationSlot);
    store.carrierId = static_cast<uint32_t>(static_cast<int32_t>(m.destinationCarrier));
    store.placeKind = m.destinationKind;
    store.pileCount = static_cast<int16_t>(m.destinationCount);
    store.serialGiven = 1;
    // Both halves are written out as bytes before either is applied, since either may have to be
    // held in that form.
    uint8_t removeBytes[RemoveItemPayloadSize];
    uint8_t storeBytes[StoreItemPayloadSize];
    WriteRemoveItem(remove, removeBytes);
    WriteStoreItem(store, storeBytes);
    // The removal goes first and decides the rest: after Refused nothing is stored, so the item
    // cannot stand in two places. After Done the store may still wait on its own for the
    // destination pile.
    const Applied removed = ApplyRemove(remove);
    if (removed == Applied::Done) {
        StoreOrHold(store, NetCodeStoreItem, storeBytes, sizeof storeBytes);
    } else if (removed == Applied::NoPile) {
        // Both wait for the source pile, the removal replayed first.
        Hold(NetCodeStoreItem, m.sourceCarrier, storeBytes, sizeof storeBytes);
        // Hold adds at the front, so the half held last is replayed first. Both are filed under
        // the source pile's id, even when the store goes elsewhere: if its destination is a pile
        // that is missing too, the replayed store is held again under that pile's id.
        Hold(NetCodeRemoveItem, m.sourceCarrier, removeBytes, sizeof removeBytes);
    }
}

namespace {

// A resource treasure of the random map comes whole in its 401, which no item message follows:
// the treasure's type (14 to 17) and amount stand in the first two sprite values and the resource
// it names in the third.
constexpr int FirstTreasureType = 14;
// Indexed by the type less FirstTreasureType: type 14 goes with kind 0, 15 with 2, 16 with 1 and
// 17 with 3.
constexpr int TreasureResourceKinds[4] = {0, 2, 1, 3};

// All three values have to agree. With 15, 200 and 2 the type picks entry 1 of the table, which is
// 2, and the message counts as a treasure; with 15, 200 and 1 it does not, nor with an amount of
// 0.
bool IsResourceTreasure(const CreatePileMessage& m) {
    const int type = m.spriteValues[0];
    if (m.ownSpriteValues == 0 || type < FirstTreasureType || type > FirstTreasureType + 3) {
        return false;
    }
    return m.spriteValues[1] > 0 &&
           m.spriteValues[2] == TreasureResourceKinds[type - FirstTreasureType];
}

// The pile holds the host's roll as its one record, an unused slot that the pick-up reads for its
// kind and amount, and is marked as a treasure: every machine's pile gives what the host rolled.
void HoldResourceTreasure(GroundItemRecord& record, const CreatePileMessage& m) {
    // Writes into the first slot's record, so it has to run after CreatePile has filled the slots
    // with empty records, which would wipe the kind and amount.
    uint8_t* first = record.bytes.data();
    tess::bytes::StoreU32(first + ItemKindOffset, m.spriteValues[0]);
    tess::bytes::StoreU32(first + ItemAmountOffset, m.spriteValues[1]);
    // Set by hand because no store message will raise the count: no slot is in use, yet the pile
    // must not read as empty.
    StoreU16(first + PileCountOffset, 1);
    record.bytes[PileValueOffset] = 1;
}

}  // namespace

// Serves both forms of the 401. A negative pile id is a request, which the host answers with a
// decided copy; any other id builds the pile on this machine, replays what was held for it and
// sends the items that were waiting for it.
void CreatePile(const CreatePileMessage& m) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (m.pileId < 0) {
        // Machines that are not the host ignore the request and wait for the decided message with
        // its id.
        if (!ActsAsHost() || registry == nullptr) return;
        // Only the host rolls a resource treasure: asked for by another machine, its amount
        // would be whatever that machine wrote.
        const NetDelivery* delivery = GetMessagesState().delivery;
        if (IsResourceTreasure(m) && delivery != nullptr && delivery->fromNetwork) {
            CountDroppedNetMessage(&NetDropCounters::notAllowed, NetCodeCreatePile,
                                   delivery->senderSlot, "a resource treasure asked by a peer");
            return;
        }
        // The request is copied whole, so side and cell come back unchanged; the asking machine
        // finds its waiting items by them.
        CreatePileMessage decided = m;
        decided.pileId = registry->AllocObjectId(NeutralSide);
        if (decided.pileId < 0) return;
        // Cleared so that the host builds this pile too when its own message arrives; with the
        // flag set, the host would take the pile as already made and return below.
        decided.madeOnHost = 0;
        uint8_t payload[CreatePilePayloadSize];
        WriteCreatePile(decided, payload);
        Post(NetCodeCreatePile, payload, sizeof payload);
        return;
    }
    // The host built this pile in MakeHostPile before announcing it, so the message is meant for
    // the other machines.
    if (m.madeOnHost != 0 && IsNetHost()) return;
    // A pile is made once: a repeated 401 would give two objects one id.
    if (FindPile(static_cast<uint32_t>(m.pileId)) != nullptr) return;
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->InMap(m.cellX, m.cellY)) return;
    ItemSprite* sprite =
        m.ownSpriteValues != 0
            ? AllocItemSprite(PileSpriteCode, m.animation, m.spriteValues[0], m.spriteValues[1], -1)
            : AllocItemSprite(PileSpriteCode, SpriteDefaults[0], SpriteDefaults[1],
                              SpriteDefaults[2], -1);
    if (sprite == nullptr) return;
    GroundItemRecord record;
    // A fresh record would not say that its slots are unused, so an empty item is written to each
    // one in the same byte form that SetPileItem uses. FirstFreePileSlot then finds slot 0 in a
    // new pile.
    for (int slot = 0; slot < PileSlots; ++slot) {
        ByteWriter w;
        ItemRecord empty;
        empty.slotInUse = -1;
        empty.inPlayIndex = NoSerial;
        WriteItemRecord(w, empty);
        std::copy(w.Buffer().begin(), w.Buffer().end(),
                  record.bytes.begin() + static_cast<ptrdiff_t>(slot * ItemRecordSize));
    }
    tess::bytes::StoreU32(record.bytes.data() + GroundItemCellXOffset,
                          static_cast<uint32_t>(m.cellX));
    tess::bytes::StoreU32(record.bytes.data() + GroundItemCellYOffset,
                          static_cast<uint32_t>(m.cellY));
    if (IsResourceTreasure(m)) HoldResourceTreasure(record, m);
    GroundItem* pile = AllocGroundItem(record, sprite, static_cast<uint32_t>(m.pileId));
    if (pile == nullptr) {
        // No pile took over the sprite, so it is given back to its pool here or it would stay
        // allocated.
        ReleasePooledObject(sprite);
        return;
    }
    // Puts the sprite at the middle of the cell: for column 3 that is 3 * CellWidth + CellWidth /
    // 2. This has to come before the replay below, whose handlers find the pile through the sprite
    // rows.
    sprite->PlaceSprite(m.cellX * CellWidth + CellWidth / 2, m.cellY * CellHeight + CellHeight / 2,
                        pile);
    StorePileOnCell(*pile);
    ++Piles().count;

    // Held messages for this pile, newest first.
    const uint32_t pileId = pile->id;
    // Replay may call Hold, which adds to this same list. A std::list keeps its iterators valid
    // through that, and new entries go in at the front, behind this walk, so they are not visited
    // in this pass. A vector or deque would not allow it.
    for (auto it = Piles().held.begin(); it != Piles().held.end();) {
        if (it->pileId != pileId) {
            ++it;
            continue;
        }
        // Moved out and erased before the replay: the handlers read the payload from this local
        // copy, and the place it took is free if the message has to be held again.
        const HeldPileItem held = std::move(*it);
        it = Piles().held.erase(it);
        Replay(held);
    }

    // The pile this machine asked for: its items follow.
    auto waiting = std::find_if(Piles().waiting.begin(), Piles().waiting.end(), [&](const auto& w) {
        // The new id is unknown to the asking machine, so the answer is recognised by side and
        // cell. The search stops at the first match, as PlaceItemOnCell adds one entry for each
        // request it posts.
        return w.side == m.side && w.cellX == m.cellX && w.cellY == m.cellY;
    });
    if (waiting != Piles().waiting.end()) {
        // Taken out of the queue before sending, so that the entry cannot be answered twice if a
        // send leads back here.
        const ItemsWaitingForPile items = std::move(*waiting);
        Piles().waiting.erase(waiting);
        SendItems(*pile, items.items, items.side);
    }
    // The pile this machine's items dialog asked for: the items it left follow.
    const PendingPileOffer& offer = Piles().offer;
    if (offer.pending != 0 && m.side == LocalSide() && m.cellX == offer.cellX &&
        m.cellY == offer.cellY) {
        SendPendingOffers(pileId);
    }
}

// The slots lie one after another from the start of the record, so slot 2 begins at 2 *
// ItemRecordSize. The slot is not checked here; SetPileItem does so before it calls.
uint8_t* SlotBytes(GroundItem& pile, int slot) {
    return pile.record.bytes.data() + static_cast<size_t>(slot) * ItemRecordSize;
}

}  // namespace

// Sizes and order here are the wire format and must match ReadCreatePile field by field, spare
// bytes included. The copy takes whatever was written, so a new field also needs a larger
// CreatePilePayloadSize. The same holds for the other writers below.
void WriteCreatePile(const CreatePileMessage& m, uint8_t out[CreatePilePayloadSize]) {
    ByteWriter w;
    w.I32(m.cellX);
    w.I32(m.cellY);
    w.I32(m.pileId);
    w.U8(m.madeOnHost);
    w.Zeros(1);
    w.I16(m.choiceIndex);
    w.U16(m.side);
    w.Zeros(1);
    w.U8(m.ownSpriteValues);
    for (uint16_t v : m.spriteValues) w.U16(v);
    w.U16(m.animation);
    std::copy(w.Buffer().begin(), w.Buffer().end(), out);
}

// Reads exactly CreatePilePayloadSize bytes, so the caller has to check the length first; the
// spare bytes are skipped whatever they hold.
CreatePileMessage ReadCreatePile(const uint8_t in[CreatePilePayloadSize]) {
    ByteReader r(in, CreatePilePayloadSize, "message 401");
    CreatePileMessage m;
    m.cellX = r.I32("cell x");
    m.cellY = r.I32("cell y");
    m.pileId = r.I32("pile id");
    m.madeOnHost = r.U8("made on host");
    r.Skip(1, "spare");
    m.choiceIndex = r.I16("choice index");
    m.side = r.U16("side");
    r.Skip(1, "spare");
    m.ownSpriteValues = r.U8("own sprite values");
    for (uint16_t& v : m.spriteValues) v = r.U16("sprite value");
    m.animation = r.U16("animation");
    return m;
}

// The item record comes first and 20 bytes follow it: serial at 0, slot at 2, carrier at 4, place
// kind at 8, serial flag at 9, count at 10, five zeros from 12, side at 17 and the block flag at
// 19.
void WriteStoreItem(const StoreItemMessage& m, uint8_t out[StoreItemPayloadSize]) {
    ByteWriter w;
    WriteItemRecord(w, m.item);
    w.I16(m.serial);
    w.I16(m.slot);
    w.U32(m.carrierId);
    w.U8(m.placeKind);
    w.U8(m.serialGiven);
    w.I16(m.pileCount);
    w.Zeros(5);
    w.I16(m.side);
    w.U8(m.storeInBlock);
    std::copy(w.Buffer().begin(), w.Buffer().end(), out);
}

// The one reader here that can fail: it checks the length itself and reads the item with checking
// on, since those bytes end up in piles and hero blocks. After false, out may be partly filled and
// must not be used.
bool ReadStoreItem(const uint8_t* in, size_t size, StoreItemMessage& out) {
    if (size < StoreItemPayloadSize) return false;
    ByteReader r(in, StoreItemPayloadSize, "message 403");
    out.item = ReadItemRecord(r, true);
    out.serial = r.I16("serial");
    out.slot = r.I16("slot");
    out.carrierId = r.U32("carrier id");
    out.placeKind = r.U8("place kind");
    out.serialGiven = r.U8("serial given");
    out.pileCount = r.I16("pile count");
    r.Skip(5, "spare");
    out.side = r.I16("side");
    out.storeInBlock = r.U8("store in block");
    return r.Ok();
}

// Carries the parts an item is built from, not the finished record, so each machine builds it
// again with MakeCreatedItem. The count takes one byte here against two in a 403.
void WriteCreateItem(const CreateItemMessage& m, uint8_t out[CreateItemPayloadSize]) {
    ByteWriter w;
    w.I32(m.kind);
    for (int32_t v : m.bonuses) w.I32(v);
    for (int32_t v : m.partTypes) w.I32(v);
    w.U8(m.placeKind);
    w.U32(m.carrierId);
    w.U16(m.serial);
    w.U16(m.slot);
    w.I16(m.level);
    w.U8(m.count);
    w.U8(m.extra);
    std::copy(w.Buffer().begin(), w.Buffer().end(), out);
}

CreateItemMessage ReadCreateItem(const uint8_t in[CreateItemPayloadSize]) {
    ByteReader r(in, CreateItemPayloadSize, "message 400");
    CreateItemMessage m;
    m.kind = r.I32("kind");
    for (int32_t& v : m.bonuses) v = r.I32("bonus");
    for (int32_t& v : m.partTypes) v = r.I32("part type");
    m.placeKind = r.U8("place kind");
    m.carrierId = r.U32("carrier id");
    m.serial = r.U16("serial");
    m.slot = r.U16("slot");
    m.level = r.I16("level");
    m.count = r.U8("count");
    m.extra = r.U8("extra");
    return m;
}

// Takes 19 bytes: the source in the first 7, the destination in the next 5, then the serial, the
// relay byte and the counts both places are to have after the move.
void WriteMoveItem(const MoveItemMessage& m, uint8_t out[MoveItemPayloadSize]) {
    ByteWriter w;
    w.U8(m.sourceKind);
    w.U32(m.sourceCarrier);
    w.I16(m.sourceSlot);
    w.U8(m.destinationKind);
    w.I16(m.destinationCarrier);
    w.U16(m.destinationSlot);
    w.I16(m.serial);
    w.U8(m.relay);
    w.U16(m.sourceCount);
    w.U16(m.destinationCount);
    std::copy(w.Buffer().begin(), w.Buffer().end(), out);
}

MoveItemMessage ReadMoveItem(const uint8_t in[MoveItemPayloadSize]) {
    ByteReader r(in, MoveItemPayloadSize, "message 402");
    MoveItemMessage m;
    m.sourceKind = r.U8("source kind");
    m.sourceCarrier = r.U32("source carrier");
    m.sourceSlot = r.I16("source slot");
    m.destinationKind = r.U8("destination kind");
    m.destinationCarrier = r.I16("destination carrier");
    m.destinationSlot = r.U16("destination slot");
    m.serial = r.I16("serial");
    m.relay = r.U8("relay");
    m.sourceCount = r.U16("source count");
    m.destinationCount = r.U16("destination count");
    return m;
}

// Takes 11 bytes. The marker at byte 7 tells a request, 0xFFFF, from a decided removal; the count
// at byte 9 is what the pile has left afterwards.
void WriteRemoveItem(const RemoveItemMessage& m, uint8_t out[RemoveItemPayloadSize]) {
    ByteWriter w;
    w.U8(m.placeKind);
    w.U32(m.carrierId);
    w.I16(m.slot);
    w.U16(m.marker);
    w.I16(m.pileCount);
    std::copy(w.Buffer().begin(), w.Buffer().end(), out);
}

RemoveItemMessage ReadRemoveItem(const uint8_t in[RemoveItemPayloadSize]) {
    ByteReader r(in, RemoveItemPayloadSize, "message 404");
    RemoveItemMessage m;
    m.placeKind = r.U8("place kind");
    m.carrierId = r.U32("carrier id");
    m.slot = r.I16("slot");
    m.marker = r.U16("serial marker");
    m.pileCount = r.I16("pile count");
    return m;
}

// Takes 7 bytes: the flag at 0, the id at 1 and the value at 5. ApplyPileVisibility does not read
// the value.
void WritePileVisibility(uint8_t hidden, uint32_t pileId, uint16_t value,
                         uint8_t out[PileVisibilityPayloadSize]) {
    out[0] = hidden;
    tess::bytes::StoreU32(out + 1, pileId);
    StoreU16(out + 5, value);
}

void WritePileValue(int8_t value, uint32_t pileId, uint8_t out[PileValuePayloadSize]) {
    out[0] = static_cast<uint8_t>(value);
    tess::bytes::StoreU32(out + 1, pileId);
}

void WritePileCount(uint32_t pileId, int16_t count, uint8_t out[PileCountPayloadSize]) {
    tess::bytes::StoreU32(out, pileId);
    StoreU16(out + 4, static_cast<uint16_t>(count));
}

// Takes 10 bytes, with side at 0, x at 2 and y at 6, the same offsets that HandleDropHeroItems
// reads.
void WriteDropHeroItems(int16_t side, int32_t x, int32_t y, uint8_t out[DropHeroItemsPayloadSize]) {
    StoreU16(out, static_cast<uint16_t>(side));
    tess::bytes::StoreU32(out + 2, static_cast<uint32_t>(x));
    tess::bytes::StoreU32(out + 6, static_cast<uint32_t>(y));
}

void WriteClearHeroItemSlots(int16_t side, uint8_t out[ClearHeroItemSlotsPayloadSize]) {
    StoreU16(out, static_cast<uint16_t>(side));
}

// Returns the stored count, not a count of the slots in use. The two can differ: a resource
// treasure has a count of 1 with no slot in use.
int PileItemCount(const GroundItem& pile) {
    return static_cast<int16_t>(LoadU16(pile.record.bytes.data() + PileCountOffset));
}

bool IsPileHidden(const GroundItem& pile) {
    return pile.record.bytes[PileHiddenOffset] != 0;
}

int8_t GetPileValue(const GroundItem& pile) {
    return static_cast<int8_t>(pile.record.bytes[PileValueOffset]);
}

// Reads without the check, which suits bookkeeping such as finding free slots or clearing a
// serial. An item that is to leave the pile is read with GetPileOfferItem.
ItemRecord GetPileItem(const GroundItem& pile, int slot) {
    if (slot < 0 || slot >= PileSlots) return ItemRecord{};
    ByteReader r(pile.record.bytes.data() + static_cast<size_t>(slot) * ItemRecordSize,
                 ItemRecordSize, "item pile");
    return ReadItemRecord(r, false);
}

ItemRecord GetPileOfferItem(const GroundItem& pile, int slot) {
    if (slot < 0 || slot >= PileSlots) return ItemRecord{};
    ByteReader r(pile.record.bytes.data() + static_cast<size_t>(slot) * ItemRecordSize,
                 ItemRecordSize, "item pile");
    // Piles from map files and saved games hold their records as the file had them: an item that
    // fails the check that an item from a peer must pass is no item here, so it never reaches a
    // hero's record, which would not load again with it.
    ItemRecord item = ReadItemRecord(r, true);
    // Marking it empty lets callers treat a bad record as an empty slot: ApplyMoveItem, for one,
    // then finds no item and stops. The bytes in the pile stay as they are.
    if (!r.Ok()) MarkSlotEmpty(item);
    return item;
}

void SetPileItem(GroundItem& pile, int slot, const ItemRecord& item) {
    if (slot < 0 || slot >= PileSlots) return;
    ByteWriter w;
    WriteItemRecord(w, item);
    std::copy(w.Buffer().begin(), w.Buffer().end(), SlotBytes(pile, slot));
}

// Returns the lowest empty slot, so gaps left by removals are filled before the end of the pile;
// -1 means that every slot is taken.
int FirstFreePileSlot(const GroundItem& pile) {
    for (int slot = 0; slot < PileSlots; ++slot) {
        if (GetPileItem(pile, slot).IsEmpty()) return slot;
    }
    return -1;
}

// Walks all sprite rows, so it also finds piles that are hidden or that share their cell with a
// unit or building. Before the sprite manager exists it returns null, which the message code takes
// as a pile that is still to come.
GroundItem* FindPile(uint32_t id) {
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return nullptr;
    for (int row = 0; row < sprites->GetRowCount(); ++row) {
        for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            WorldObject* o = s->owner;
            if (o != nullptr && o->GetKind() == ObjectKindGroundItem && o->id == id) {
                return static_cast<GroundItem*>(o);
            }
        }
    }
    return nullptr;
}

// Walks just the row of sprites for y, so that index is checked first. An x off the map needs no
// check, as no pile matches it. Hidden piles are returned too, so callers that want to add an item
// test for that.
GroundItem* FindPileOnCell(int x, int y) {
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr || y < 0 || y >= sprites->GetRowCount()) return nullptr;
    for (MapSprite* s = sprites->GetRowSprites(y); s != nullptr; s = s->rowNext) {
        WorldObject* o = s->owner;
        if (o != nullptr && o->GetKind() == ObjectKindGroundItem) {
            auto* pile = static_cast<GroundItem*>(o);
            if (pile->CellX() == x && pile->CellY() == y) return pile;
        }
    }
    return nullptr;
}

int GetPileCount() {
    return Piles().count;
}

// A serial in range gives an entry even if no item has that serial; the entry is then blank, with
// onGround at 0.
const PileTrackingEntry* GetPileTracking(int serial) {
    if (serial < 0 || serial >= TrackedItemSerials) return nullptr;
    return &Piles().tracking[static_cast<size_t>(serial)];
}

// Leaves held and heldPiles alone: messages that came before the battle world stood are still
// needed once it does. ResetItemPiles drops those as well.
void StartItemPiles() {
    ItemPilesState& piles = Piles();
    piles.count = 0;
    piles.serialCounter = 0;
    piles.tracking.fill(PileTrackingEntry{});
    piles.waiting.clear();
    piles.offer = PendingPileOffer{};
}

void ResetItemPiles() {
    Piles() = ItemPilesState{};
}

// Rebuilds the count, the tracking table and the serial counter from the piles and hero blocks in
// the loaded world. The world and its sprites must therefore stand before this is called.
void ResumeItemPilesAfterLoad() {
    ItemPilesState& piles = Piles();
    piles = ItemPilesState{};
    int highest = -1;
    // Shared by piles and heroes, so the highest serial is taken over both. Empty records are
    // passed over, as they hold no item to track.
    auto note = [&](const ItemRecord& item, const MapSprite* at, uint32_t carrier, int slot,
                    bool onGround) {
        if (item.IsEmpty()) return;
        Track(item.inPlayIndex, at, carrier, item, slot, onGround);
        highest = std::max<int>(highest, item.inPlayIndex);
    };
    if (const SpriteManager* sprites = GetSpriteManager()) {
        for (int row = 0; row < sprites->GetRowCount(); ++row) {
            for (const MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
                const WorldObject* o = s->owner;
                if (o == nullptr || o->GetKind() != ObjectKindGroundItem) continue;
                const auto* pile = static_cast<const GroundItem*>(o);
                ++piles.count;
                for (int slot = 0; slot < PileSlots; ++slot) {
                    note(GetPileItem(*pile, slot), s, pile->id, slot, true);
                }
            }
        }
    }
    // Items in a block are tracked even if the side has no hero object now, with carrier id 0 and
    // no coordinates.
    for (int side = 0; side < 6; ++side) {
        const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
        if (block == nullptr) continue;
        const WorldObject* hero = GetSideHeroObject(side);
        for (int slot = 0; slot < HeroBlockItems; ++slot) {
            note(block->items[static_cast<size_t>(slot)], hero != nullptr ? hero->sprite : nullptr,
                 hero != nullptr ? hero->id : 0, slot, false);
        }
    }
    // New serials start after the highest one in use: with 12 as the highest the next is 13, and
    // with no items at all -1 + 1 gives 0.
    piles.serialCounter = static_cast<uint16_t>(highest + 1);
}

// Sends a store request without a serial, which the host gives out. True means that the request
// was posted, not that the item is in the pile already.
bool SendItemToPile(const GroundItem& pile, const ItemRecord& item, int side) {
    const int slot = FirstFreePileSlot(pile);
    if (slot < 0) return false;
    StoreItemMessage m;
    m.item = item;
    // The item takes on the pile's cell and is marked as in use whatever its record said before,
    // since an item marked unused would read as an empty slot.
    m.item.slotInUse = 1;
    m.item.cellX = pile.CellX();
    m.item.cellY = pile.CellY();
    m.serial = NoSerial;
    m.slot = static_cast<int16_t>(slot);
    m.carrierId = pile.id;
    m.placeKind = 1;
    // The count the pile will have with this item. It is capped because ApplyStore refuses a count
    // above PileSlots.
    m.pileCount = static_cast<int16_t>(std::min(PileItemCount(pile) + 1, PileSlots));
    m.side = static_cast<int16_t>(side);
    uint8_t payload[StoreItemPayloadSize];
    WriteStoreItem(m, payload);
    Post(NetCodeStoreItem, payload, sizeof payload);
    return true;
}

// Uses a visible pile with room if there is one; otherwise it asks for a new pile on the same
// cell. False means that nothing was posted and the caller still has the item.
bool PlaceItemOnCell(const ItemRecord& item, int x, int y, int side) {
    GroundItem* pile = FindPileOnCell(x, y);
    if (pile != nullptr && !IsPileHidden(*pile) && PileItemCount(*pile) < PileSlots) {
        return SendItemToPile(*pile, item, side);
    }
    // A new pile: the host decides its id; its items follow its creation here.
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->InMap(x, y) || Piles().count >= PileLimit) return false;
    // Queued before the request is posted, so that the item is there to be found whenever the
    // created pile comes back.
    Piles().waiting.push_back(ItemsWaitingForPile{side, x, y, {item}});
    CreatePileMessage m;
    m.cellX = x;
    m.cellY = y;
    m.side = static_cast<uint16_t>(side);
    uint8_t payload[CreatePilePayloadSize];
    WriteCreatePile(m, payload);
    Post(NetCodeCreatePile, payload, sizeof payload);
    return true;
}

// A pile that is hidden or full sends the item to a free cell nearby. A cell without a pile is
// used as it is, without testing what else stands there.
bool PlaceItemAtOrNear(const ItemRecord& item, int x, int y, int side) {
    const GroundItem* pile = FindPileOnCell(x, y);
    if (pile == nullptr || (!IsPileHidden(*pile) && PileItemCount(*pile) < PileSlots)) {
        return PlaceItemOnCell(item, x, y, side);
    }
    int fx = 0, fy = 0;
    if (!FindFreeCellNear(x, y, fx, fy, 1, 0)) return false;
    return PlaceItemOnCell(item, fx, fy, side);
}

void HandleCreatePile(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // At the limit no machine makes another pile, so that every machine holds the same ones.
    if (size < CreatePilePayloadSize || Piles().count >= PileLimit) return;
    ItemPilesState& piles = Piles();
    // Before the battle world stands the pile waits for it; the animation sets are not needed, as
    // the pile's sprite finds its pictures when it is drawn.
    if (GetPassGrid() == nullptr || GetMapView() == nullptr || GetObjectRegistry() == nullptr ||
        GetSpriteManager() == nullptr) {
        // Kept as raw bytes until a 401 is handled with the world standing; beyond HeldPileLimit
        // further piles are dropped.
        if (piles.heldPiles.size() < HeldPileLimit) {
            piles.heldPiles.emplace_front(payload, payload + CreatePilePayloadSize);
        }
        return;
    }
    // Taken out of the state before any pile is built, so each held payload is used once. The
    // piles held earlier are built before the one that has just arrived.
    std::list<std::vector<uint8_t>> earlier = std::move(piles.heldPiles);
    piles.heldPiles.clear();
    for (const std::vector<uint8_t>& held : earlier) CreatePile(ReadCreatePile(held.data()));
    CreatePile(ReadCreatePile(payload));
}

void HandleCreateItem(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < CreateItemPayloadSize) return;
    CreateItemMessage m = ReadCreateItem(payload);
    // An unknown place kind gives 0 slots, so any slot number fails the test below and the message
    // is dropped.
    const int slots = m.placeKind == 0 ? HeroBlockItems : m.placeKind == 1 ? PileSlots : 0;
    if (m.slot >= slots || m.count > PileSlots) return;
    if (m.serial == 0xFFFF) {
        if (!ActsAsHost()) return;
        // The counter runs on while the mask keeps serials from 0 to 127: a counter of 130 gives
        // 130 & 0x7F = 2. The value before the increment is used.
        m.serial = static_cast<uint16_t>(Piles().serialCounter++ & 0x7F);
        uint8_t decided[CreateItemPayloadSize];
        WriteCreateItem(m, decided);
        Post(NetCodeCreateItem, decided, sizeof decided);
        return;
    }
    ApplyCreateItem(m, payload);
}

void HandleMoveItem(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // Only this machine's own code moves items this way: the move is applied here and nowhere
    // else, whatever its relay byte says.
    if (size >= MoveItemPayloadSize) ApplyMoveItem(payload);
}

// A serial of -1 is a request that the host completes and posts again; with any other serial the
// message is applied as it came.
void HandleStoreItem(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    StoreItemMessage m;
    if (!ReadStoreItem(payload, size, m)) return;
    if (m.serial == NoSerial) {
        if (!ActsAsHost()) return;
        // With serialGiven set the item keeps the serial it already carries, so its tracking entry
        // follows it to the new place; otherwise it gets a new one.
        if (m.serialGiven == 0)
            m.serial = static_cast<int16_t>(Piles().serialCounter++ & 0x7F);
        else
            m.serial = m.item.inPlayIndex;
        // Covers an item that was said to have a serial but carries -1. Posted like that, the
        // message would count as a request again and never be applied.
        if (m.serial == NoSerial) m.serial = static_cast<int16_t>(Piles().serialCounter++ & 0x7F);
        uint8_t decided[StoreItemPayloadSize];
        WriteStoreItem(m, decided);
        Post(NetCodeStoreItem, decided, sizeof decided);
        return;
    }
    ApplyStorePayload(payload, size);
}

void HandleRemoveItem(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < RemoveItemPayloadSize) return;
    RemoveItemMessage m = ReadRemoveItem(payload);
    // The host replaces the open marker before posting, otherwise the message would come back as a
    // request each time. ApplyRemove does not look at the marker.
    if (m.marker == 0xFFFF) {
        if (!ActsAsHost()) return;
        m.marker = RemoveItemDecided;
        uint8_t decided[RemoveItemPayloadSize];
        WriteRemoveItem(m, decided);
        Post(NetCodeRemoveItem, decided, sizeof decided);
        return;
    }
    ApplyRemovePayload(payload);
}

namespace {

// How far from a pile the hero whose machine hides it or marks its offer may stand: the item
// dialog's reach (two cells), and slack for the way the hero walked while the message travelled.
constexpr int PileReach = 4;

// 405 and 406 come from the host, or from the machine whose hero takes a pile, empties it or hands
// its offer back: that side's hero stands by the pile. Another machine's word on a pile that no
// hero of its side stands by is refused; one on a pile this machine does not hold yet is held, on
// every machine alike, and weighed when the pile stands.
bool SendersHeroStandsByPile(int16_t code, const uint8_t* payload) {
    const MessagesState& state = GetMessagesState();
    const NetDelivery* delivery = state.delivery;
    // Messages that did not come over the network are this machine's own, so no distance is asked
    // for.
    if (delivery == nullptr || !delivery->fromNetwork) return true;
    // The host made every pile and speaks for it: its word is taken on every machine.
    const NetSession* session = state.session.get();
    if (session != nullptr && delivery->senderSlot == session->GetHostSlot()) return true;
    const int32_t id = static_cast<int32_t>(tess::bytes::LoadU32(payload + 1));
    const GroundItem* pile = id >= 0 ? FindPile(static_cast<uint32_t>(id)) : nullptr;
    // True here does not mean accepted: the Apply function finds no pile either and holds the
    // message, or drops it if the id is negative.
    if (pile == nullptr) return true;
    const int side = state.hooks.sideOfPlayerIndex != nullptr
                         ? state.hooks.sideOfPlayerIndex(delivery->senderSlot)
                         : -1;
    // Columns and rows are measured apart, each with a reach of 4: for a pile at 10, 10 a hero at
    // 14, 6 is near and one at 15, 10 is not.
    const WorldObject* hero = GetSideHeroObject(side);
    // A hero that fell by the pile still names it: its dialog hands the offers back then.
    const bool near = pile != nullptr && hero != nullptr && hero->sprite != nullptr &&
                      std::abs(hero->sprite->cellX - pile->CellX()) <= PileReach &&
                      std::abs(hero->sprite->cellY - pile->CellY()) <= PileReach;
    if (!near) {
        CountDroppedNetMessage(&NetDropCounters::notAllowed, code, delivery->senderSlot,
                               "a pile no hero of the sender's side stands by");
    }
    return near;
}

}  // namespace

void HandlePileVisibility(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // The length is checked first because the test of the sender already reads the pile id from
    // bytes 1 to 4.
    if (size < PileVisibilityPayloadSize) return;
    if (SendersHeroStandsByPile(NetCodePileVisibility, payload)) ApplyPileVisibility(payload);
}

void HandlePileValue(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < PileValuePayloadSize) return;
    if (SendersHeroStandsByPile(NetCodePileValue, payload)) ApplyPileValue(payload);
}

void HandlePileCount(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size >= PileCountPayloadSize) ApplyPileCount(payload);
}

namespace {

// A pile the host makes for a fallen hero's items: announced to the others as made already.
GroundItem* MakeHostPile(int x, int y, int side) {
    // Builds the pile at once instead of posting a request, because the caller needs it to send
    // the items. Call it on the host, the machine that gives out ids.
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return nullptr;
    CreatePileMessage m;
    m.cellX = x;
    m.cellY = y;
    m.pileId = registry->AllocObjectId(NeutralSide);
    if (m.pileId < 0) return nullptr;
    m.side = static_cast<uint16_t>(side);
    // Called while the made-on-host flag is not yet set, as CreatePile would otherwise return on
    // the host without building anything.
    CreatePile(m);
    // CreatePile reports no result and can give up for want of a sprite or a pool entry, so the
    // pile is looked up before it is announced.
    GroundItem* pile = FindPile(static_cast<uint32_t>(m.pileId));
    if (pile == nullptr) return nullptr;
    // Set for the announcement: the others build the pile from it, while the host passes it over.
    m.madeOnHost = 1;
    uint8_t payload[CreatePilePayloadSize];
    WriteCreatePile(m, payload);
    Post(NetCodeCreatePile, payload, sizeof payload);
    return pile;
}

// Gives the serial here, so the message goes out already decided and needs no second round. The
// caller passes slot and count because it plans several items ahead of the pile's own state.
void SendDroppedItem(const GroundItem& pile, int slot, int count, ItemRecord item, int side) {
    StoreItemMessage m;
    m.item = item;
    m.item.cellX = pile.CellX();
    m.item.cellY = pile.CellY();
    m.serial = static_cast<int16_t>(Piles().serialCounter++ & 0x7F);
    m.slot = static_cast<int16_t>(slot);
    m.carrierId = pile.id;
    m.placeKind = 1;
    m.serialGiven = 1;
    m.pileCount = static_cast<int16_t>(count);
    m.side = static_cast<int16_t>(side);
    uint8_t payload[StoreItemPayloadSize];
    WriteStoreItem(m, payload);
    Post(NetCodeStoreItem, payload, sizeof payload);
}

}  // namespace

void HandleDropHeroItems(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // Only the host spreads the items: if several machines did so, each would post its own copies.
    if (size < DropHeroItemsPayloadSize || !ActsAsHost()) return;
    const int side = static_cast<int16_t>(LoadU16(payload));
    const int x = static_cast<int32_t>(tess::bytes::LoadU32(payload + 2));
    const int y = static_cast<int32_t>(tess::bytes::LoadU32(payload + 6));
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    const PassGrid* grid = GetPassGrid();
    // The neutral side has no fallen hero to empty, and a cell off the map can hold no pile.
    if (block == nullptr || side == NeutralSide || grid == nullptr || !grid->InMap(x, y)) return;
    std::vector<ItemRecord> items;
    // Items are copied out first, so that their number is known before anything is posted and the
    // choice between one pile and two can be made.
    for (int slot = FirstDroppedHeroSlot; slot <= LastDroppedHeroSlot; ++slot) {
        if (!block->items[static_cast<size_t>(slot)].IsEmpty()) {
            items.push_back(block->items[static_cast<size_t>(slot)]);
        }
    }
    if (items.empty()) return;

    GroundItem* here = FindPileOnCell(x, y);
    const int room = here != nullptr ? PileSlots - PileItemCount(*here) : 0;
    // With 5 items and a pile that has room for 2, a second pile is needed. The lower bound of 0
    // covers a stored count above PileSlots.
    const bool needsPile = static_cast<int>(items.size()) > std::max(room, 0);
    // Without room for every item the hero keeps them all: none is lost or found twice.
    if (needsPile && Piles().count >= PileLimit) return;
    size_t next = 0;
    // Fills the gaps of the pile on the spot first. The count is kept in a local and raised for
    // each item: a pile with 3 items gets messages with counts 4, 5 and so on, and since the slot
    // only moves forward no slot is used twice.
    if (here != nullptr) {
        int count = PileItemCount(*here);
        for (int slot = 0; slot < PileSlots && next < items.size() && count < PileSlots; ++slot) {
            if (!GetPileItem(*here, slot).IsEmpty()) continue;
            SendDroppedItem(*here, slot, ++count, items[next++], side);
        }
    }
    if (next < items.size()) {
        int px = x, py = y;
        // A pile is no obstacle to the search: a cell that holds one is no place for another.
        if (here != nullptr &&
            (!FindFreeCellNear(x, y, px, py, 1, 0) || FindPileOnCell(px, py) != nullptr)) {
            // Falls back to the neighbouring column when the search finds no cell or one that
            // already has a pile: x + 1, or x - 1 at the right edge of the map.
            px = grid->InMap(x + 1, y) ? x + 1 : x - 1;
            py = y;
        }
        GroundItem* pile = MakeHostPile(px, py, side);
        if (pile == nullptr) return;
        // The pile is new, so slots are filled from 0 and item number n goes out with count n. The
        // loop ends with the items and not at PileSlots, so the dropped hero slots must not
        // outnumber the slots of a pile.
        for (int slot = 0; next < items.size(); ++slot) {
            SendDroppedItem(*pile, slot, slot + 1, items[next++], side);
        }
    }
    // Posted after the items, so the hero's slots are emptied once the messages that place the
    // items are on their way.
    uint8_t clear[ClearHeroItemSlotsPayloadSize];
    WriteClearHeroItemSlots(static_cast<int16_t>(side), clear);
    Post(NetCodeClearHeroItemSlots, clear, sizeof clear);
}

// Empties the same slot range that HandleDropHeroItems collected. Both loops must use the same
// bounds, or an item would be lost or be both on the ground and with the hero.
void HandleClearHeroItemSlots(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < ClearHeroItemSlotsPayloadSize) return;
    const int side = static_cast<int16_t>(LoadU16(payload));
    PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    if (block == nullptr) return;
    for (int slot = FirstDroppedHeroSlot; slot <= LastDroppedHeroSlot; ++slot) {
        EmptyHeroBlockItem(block->items[static_cast<size_t>(slot)]);
    }
    // The stored record is that of this machine's own player, so it changes only when the fallen
    // hero is the local one.
    if (side != LocalSide()) return;
    // The fallen hero's stored record loses the items it left on the ground.
    HeroRecordBytes& bytes = GetCurrentHeroRecord();
    HeroRecord hero;
    // The record is decoded, changed and encoded again into the same bytes. If it cannot be
    // decoded the bytes stay as they were.
    if (HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, "current hero")) {
        for (int slot = FirstDroppedHeroSlot; slot <= LastDroppedHeroSlot; ++slot) {
            EmptyHeroBlockItem(hero.items[static_cast<size_t>(slot)]);
        }
        const std::vector<uint8_t> updated = HeroRecordToBytes(hero);
        std::copy(updated.begin(), updated.end(), bytes.begin());
    }
    SaveHeroFile();
}

// Requests and decided messages share a code, so one handler per code tells them apart by the pile
// id, serial or marker they carry.
void InstallItemPileHandlers() {
    SetNetCodeHandler(NetCodeCreateItem, HandleCreateItem);
    SetNetCodeHandler(NetCodeCreatePile, HandleCreatePile);
    SetNetCodeHandler(NetCodeMoveItem, HandleMoveItem);
    SetNetCodeHandler(NetCodeStoreItem, HandleStoreItem);
    SetNetCodeHandler(NetCodeRemoveItem, HandleRemoveItem);
    SetNetCodeHandler(NetCodePileVisibility, HandlePileVisibility);
    SetNetCodeHandler(NetCodePileValue, HandlePileValue);
    SetNetCodeHandler(NetCodePileCount, HandlePileCount);
    SetNetCodeHandler(NetCodeDropHeroItems, HandleDropHeroItems);
    SetNetCodeHandler(NetCodeClearHeroItemSlots, HandleClearHeroItemSlots);
}
