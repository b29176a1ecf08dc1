#include "heroes/items/item_piles.h"

#include <algorithm>
#include <vector>

#include "map/paths/pass_grid.h"
#include "map/view/map_view.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/placement/object_placement.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::LoadU16;
using tess::bytes::StoreU16;

namespace {

constexpr uint32_t PileSpriteCode = 0x50414D49;  // "IMAP"
constexpr int SpriteDefaults[3] = {0, 4, 1};
constexpr int16_t NoSerial = -1;

ItemPilesState& Piles() {
    return GetWorldObjectsState().itemPiles;
}

bool ActsAsHost() {
    return GetNetSession() == nullptr || IsNetHost();
}

void Post(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}

void StorePileOnCell(GroundItem& pile) {
    PassGrid* grid = GetPassGrid();
    const int x = pile.CellX(), y = pile.CellY();
    if (grid == nullptr || !grid->InMap(x, y)) return;
    // A unit or building standing there keeps its place on the grid: the pile is still found by
    // its sprite.
    WorldObject*& occupant = grid->Cell(0, x, y).occupant;
    if (occupant == nullptr || occupant->GetKind() == ObjectKindGroundItem) occupant = &pile;
}

void SendItems(const GroundItem& pile, const std::vector<ItemRecord>& items, int side) {
    for (const ItemRecord& item : items) SendItemToPile(pile, item, side);
}

void ApplyStore(const StoreItemMessage& m, const uint8_t* payload) {
    if (m.placeKind == 0) {
        PlayerHeroBlock* block = GetPlayerHeroBlock(m.side);
        if (block == nullptr || m.slot < 0 || m.slot >= HeroBlockItems) return;
        if (m.storeInBlock != 0) {
            block->items[static_cast<size_t>(m.slot)] = m.item;
            return;
        }
        for (int side = 0; side < 6; ++side) {
            const WorldObject* hero = GetSideHeroObject(side);
            if (hero != nullptr && hero->id == m.carrierId) {
                GetPlayerHeroBlock(side)->items[static_cast<size_t>(m.slot)] = m.item;
                return;
            }
        }
        return;
    }
    GroundItem* pile = FindPile(m.carrierId);
    if (pile == nullptr) {
        if (Piles().held.size() >= HeldPileItemLimit) return;
        Piles().held.push_front(HeldPileItem{
            m.carrierId, std::vector<uint8_t>(payload, payload + StoreItemPayloadSize)});
        return;
    }
    SetPileItem(*pile, m.slot, m.item);
    // A pile holds four items at most, whatever count a peer names.
    const int16_t count = std::min<int16_t>(m.pileCount, PileSlots);
    StoreU16(pile->record.bytes.data() + PileCountOffset, static_cast<uint16_t>(count));
    pile->record.bytes[PileHiddenOffset] = count < 1 ? 1 : 0;
    if (pile->sprite != nullptr) pile->sprite->InvalidateSprite();
    StorePileOnCell(*pile);
}

void CreatePile(const CreatePileMessage& m) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (m.pileId < 0) {
        if (!ActsAsHost() || registry == nullptr) return;
        CreatePileMessage decided = m;
        decided.pileId = registry->AllocObjectId(NeutralSide);
        if (decided.pileId < 0) return;
        decided.madeOnHost = 0;
        uint8_t payload[CreatePilePayloadSize];
        WriteCreatePile(decided, payload);
        Post(NetCodeCreatePile, payload, sizeof payload);
        return;
    }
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
    GroundItem* pile = AllocGroundItem(record, sprite, static_cast<uint32_t>(m.pileId));
    if (pile == nullptr) {
        ReleasePooledObject(sprite);
        return;
    }
    sprite->PlaceSprite(m.cellX * CellWidth + CellWidth / 2, m.cellY * CellHeight + CellHeight / 2,
                        pile);
    StorePileOnCell(*pile);
    ++Piles().count;

    // Held items for this pile, newest first.
    for (auto it = Piles().held.begin(); it != Piles().held.end();) {
        if (it->pileId != pile->id) {
            ++it;
            continue;
        }
        const std::vector<uint8_t> payload = std::move(it->payload);
        it = Piles().held.erase(it);
        StoreItemMessage held;
        if (ReadStoreItem(payload.data(), payload.size(), held)) ApplyStore(held, payload.data());
    }

    // The pile this machine asked for: its items follow.
    auto waiting = std::find_if(Piles().waiting.begin(), Piles().waiting.end(), [&](const auto& w) {
        return w.side == m.side && w.cellX == m.cellX && w.cellY == m.cellY;
    });
    if (waiting != Piles().waiting.end()) {
        const ItemsWaitingForPile items = std::move(*waiting);
        Piles().waiting.erase(waiting);
        SendItems(*pile, items.items, items.side);
    }
}

uint8_t* SlotBytes(GroundItem& pile, int slot) {
    return pile.record.bytes.data() + static_cast<size_t>(slot) * ItemRecordSize;
}

}  // namespace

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

int PileItemCount(const GroundItem& pile) {
    return static_cast<int16_t>(LoadU16(pile.record.bytes.data() + PileCountOffset));
}

bool IsPileHidden(const GroundItem& pile) {
    return pile.record.bytes[PileHiddenOffset] != 0;
}

ItemRecord GetPileItem(const GroundItem& pile, int slot) {
    if (slot < 0 || slot >= PileSlots) return ItemRecord{};
    ByteReader r(pile.record.bytes.data() + static_cast<size_t>(slot) * ItemRecordSize,
                 ItemRecordSize, "item pile");
    return ReadItemRecord(r, false);
}

void SetPileItem(GroundItem& pile, int slot, const ItemRecord& item) {
    if (slot < 0 || slot >= PileSlots) return;
    ByteWriter w;
    WriteItemRecord(w, item);
    std::copy(w.Buffer().begin(), w.Buffer().end(), SlotBytes(pile, slot));
}

int FirstFreePileSlot(const GroundItem& pile) {
    for (int slot = 0; slot < PileSlots; ++slot) {
        if (GetPileItem(pile, slot).IsEmpty()) return slot;
    }
    return -1;
}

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

void StartItemPiles() {
    ItemPilesState& piles = Piles();
    piles.count = 0;
    piles.serialCounter = 0;
    piles.waiting.clear();
}

void ResetItemPiles() {
    Piles() = ItemPilesState{};
}

bool SendItemToPile(const GroundItem& pile, const ItemRecord& item, int side) {
    const int slot = FirstFreePileSlot(pile);
    if (slot < 0) return false;
    StoreItemMessage m;
    m.item = item;
    m.item.slotInUse = 1;
    m.item.cellX = pile.CellX();
    m.item.cellY = pile.CellY();
    m.serial = NoSerial;
    m.slot = static_cast<int16_t>(slot);
    m.carrierId = pile.id;
    m.placeKind = 1;
    m.pileCount = static_cast<int16_t>(std::min(PileItemCount(pile) + 1, PileSlots));
    m.side = static_cast<int16_t>(side);
    uint8_t payload[StoreItemPayloadSize];
    WriteStoreItem(m, payload);
    Post(NetCodeStoreItem, payload, sizeof payload);
    return true;
}

bool PlaceItemOnCell(const ItemRecord& item, int x, int y, int side) {
    GroundItem* pile = FindPileOnCell(x, y);
    if (pile != nullptr && !IsPileHidden(*pile) && PileItemCount(*pile) < PileSlots) {
        return SendItemToPile(*pile, item, side);
    }
    // A new pile: the host decides its id; its items follow its creation here.
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->InMap(x, y) || Piles().count >= PileLimit) return false;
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
    if (size < CreatePilePayloadSize || Piles().count == PileLimit) return;
    ItemPilesState& piles = Piles();
    // Before the battle world stands the pile waits for it; the animation sets are not needed, as
    // the pile's sprite finds its pictures when it is drawn.
    if (GetPassGrid() == nullptr || GetMapView() == nullptr || GetObjectRegistry() == nullptr ||
        GetSpriteManager() == nullptr) {
        if (piles.heldPiles.size() < HeldPileLimit) {
            piles.heldPiles.emplace_front(payload, payload + CreatePilePayloadSize);
        }
        return;
    }
    std::list<std::vector<uint8_t>> earlier = std::move(piles.heldPiles);
    piles.heldPiles.clear();
    for (const std::vector<uint8_t>& held : earlier) CreatePile(ReadCreatePile(held.data()));
    CreatePile(ReadCreatePile(payload));
}

void HandleStoreItem(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    StoreItemMessage m;
    if (!ReadStoreItem(payload, size, m)) return;
    if (m.serial == NoSerial) {
        if (!ActsAsHost()) return;
        if (m.serialGiven == 0)
            m.serial = static_cast<int16_t>(Piles().serialCounter++ & 0x7F);
        else
            m.serial = m.item.inPlayIndex;
        if (m.serial == NoSerial) m.serial = static_cast<int16_t>(Piles().serialCounter++ & 0x7F);
        uint8_t decided[StoreItemPayloadSize];
        WriteStoreItem(m, decided);
        Post(NetCodeStoreItem, decided, sizeof decided);
        return;
    }
    ApplyStore(m, payload);
}

void InstallItemPileHandlers() {
    SetNetCodeHandler(NetCodeCreatePile, HandleCreatePile);
    SetNetCodeHandler(NetCodeStoreItem, HandleStoreItem);
}
