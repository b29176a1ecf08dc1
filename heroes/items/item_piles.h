// Item piles on the battle map: ground items of the neutral side holding up to four item records,
// made by game message 401 and changed by messages 400 and 402-407 on every machine; 408 and 409
// leave a fallen hero's carried items on the ground. A message for a pile that a machine has not
// made yet is held and applied as soon as the pile's 401 arrives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "records/item_pile_state.h"
#include "records/item_record.h"

class GroundItem;
struct NetMessageHeader;

inline constexpr int16_t NetCodeCreateItem = 400;
inline constexpr int16_t NetCodeCreatePile = 401;
inline constexpr int16_t NetCodeMoveItem = 402;
inline constexpr int16_t NetCodeStoreItem = 403;
inline constexpr int16_t NetCodeRemoveItem = 404;
inline constexpr int16_t NetCodePileVisibility = 405;
inline constexpr int16_t NetCodePileValue = 406;
inline constexpr int16_t NetCodePileCount = 407;
inline constexpr int16_t NetCodeDropHeroItems = 408;
inline constexpr int16_t NetCodeClearHeroItemSlots = 409;
inline constexpr size_t CreateItemPayloadSize = 41;
inline constexpr size_t CreatePilePayloadSize = 30;
inline constexpr size_t MoveItemPayloadSize = 19;
inline constexpr size_t StoreItemPayloadSize = 184;
inline constexpr size_t RemoveItemPayloadSize = 11;
inline constexpr size_t PileVisibilityPayloadSize = 7;
inline constexpr size_t PileValuePayloadSize = 5;
inline constexpr size_t PileCountPayloadSize = 6;
inline constexpr size_t DropHeroItemsPayloadSize = 10;
inline constexpr size_t ClearHeroItemSlotsPayloadSize = 2;
// The serial marker of a 404 the host has decided.
inline constexpr uint16_t RemoveItemDecided = 1000;
// A hero's slots that its death leaves on the ground.
inline constexpr int FirstDroppedHeroSlot = 7;
inline constexpr int LastDroppedHeroSlot = 10;
inline constexpr int PileSlots = 4;
// A machine that has made this many piles makes no more.
inline constexpr int PileLimit = 50;
// Item messages held for piles not made yet: as many as the ground items' pool can hold items;
// beyond that, what a peer sends for piles that never come is dropped.
inline constexpr size_t HeldPileItemLimit = 200 * 4;
// Piles announced before the battle world stands, at most as many as a machine makes.
inline constexpr size_t HeldPileLimit = PileLimit;
// The pile block inside the ground item's record: four item records, the count, the hidden and
// the value bytes.
inline constexpr size_t PileCountOffset = PileSlots * ItemRecordSize;  // u16
inline constexpr size_t PileHiddenOffset = PileCountOffset + 2;
inline constexpr size_t PileValueOffset = PileCountOffset + 3;

// Message 401 (30 bytes).
struct CreatePileMessage {
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t pileId = -1;  // -1 asks the host for an id
    uint8_t madeOnHost = 0;
    int16_t choiceIndex = -1;
    uint16_t side = 0;
    uint8_t ownSpriteValues = 0;
    uint16_t spriteValues[4] = {};
    uint16_t animation = 0;
};
void WriteCreatePile(const CreatePileMessage& m, uint8_t out[CreatePilePayloadSize]);
CreatePileMessage ReadCreatePile(const uint8_t in[CreatePilePayloadSize]);

// Message 403 (184 bytes): an item put into a slot of a pile (place kind 1) or of a hero block
// (place kind 0).
struct StoreItemMessage {
    ItemRecord item;
    int16_t serial = -1;  // -1 asks the host for a serial
    int16_t slot = 0;
    uint32_t carrierId = 0;
    uint8_t placeKind = 1;
    uint8_t serialGiven = 0;
    int16_t pileCount = 0;
    int16_t side = 0;
    uint8_t storeInBlock = 0;
};
void WriteStoreItem(const StoreItemMessage& m, uint8_t out[StoreItemPayloadSize]);
// False when the item record in it is not one the item tables know.
bool ReadStoreItem(const uint8_t* in, size_t size, StoreItemMessage& out);

// Message 400 (41 bytes): an item made from its kind, bonuses, part types and picture, stored as
// a 403 would store it.
struct CreateItemMessage {
    int32_t kind = 0;
    std::array<int32_t, 3> bonuses{};
    std::array<int32_t, 3> partTypes{-1, -1, -1};
    uint8_t placeKind = 1;
    uint32_t carrierId = 0;
    uint16_t serial = 0xFFFF;  // 0xFFFF asks the host for a serial
    uint16_t slot = 0;
    int16_t level = 0;
    // The count's word at 39 overlaps the byte at 40 within the 41 bytes: a pile's count (at most
    // 4) is its low byte.
    uint8_t count = 0;
    uint8_t extra = 0;
};
void WriteCreateItem(const CreateItemMessage& m, uint8_t out[CreateItemPayloadSize]);
CreateItemMessage ReadCreateItem(const uint8_t in[CreateItemPayloadSize]);

// Message 402 (19 bytes): an item moved from one container slot to another.
struct MoveItemMessage {
    uint8_t sourceKind = 0;
    uint32_t sourceCarrier = 0;
    int16_t sourceSlot = 0;
    uint8_t destinationKind = 0;
    int16_t destinationCarrier = 0;
    uint16_t destinationSlot = 0;
    int16_t serial = -1;
    uint8_t relay = 0;
    uint16_t sourceCount = 0;
    uint16_t destinationCount = 0;
};
void WriteMoveItem(const MoveItemMessage& m, uint8_t out[MoveItemPayloadSize]);
MoveItemMessage ReadMoveItem(const uint8_t in[MoveItemPayloadSize]);

// Message 404 (11 bytes): a container slot emptied.
struct RemoveItemMessage {
    uint8_t placeKind = 1;
    uint32_t carrierId = 0;
    int16_t slot = 0;
    uint16_t marker = 0xFFFF;  // 0xFFFF asks the host to send it on
    int16_t pileCount = 0;
};
void WriteRemoveItem(const RemoveItemMessage& m, uint8_t out[RemoveItemPayloadSize]);
RemoveItemMessage ReadRemoveItem(const uint8_t in[RemoveItemPayloadSize]);

// Messages 405, 406, 407 and 408, 409.
void WritePileVisibility(uint8_t hidden, uint32_t pileId, uint16_t value,
                         uint8_t out[PileVisibilityPayloadSize]);
void WritePileValue(int8_t value, uint32_t pileId, uint8_t out[PileValuePayloadSize]);
void WritePileCount(uint32_t pileId, int16_t count, uint8_t out[PileCountPayloadSize]);
void WriteDropHeroItems(int16_t side, int32_t x, int32_t y, uint8_t out[DropHeroItemsPayloadSize]);
void WriteClearHeroItemSlots(int16_t side, uint8_t out[ClearHeroItemSlotsPayloadSize]);

// The pile block of a ground item.
int PileItemCount(const GroundItem& pile);
bool IsPileHidden(const GroundItem& pile);
int8_t GetPileValue(const GroundItem& pile);
// The record in a slot as it is stored (a resource pile's amount included).
ItemRecord GetPileItem(const GroundItem& pile, int slot);
// The item in a slot as a hero may take it: an empty slot for a record that fails the item
// record's checks, which an item from a peer must pass too.
ItemRecord GetPileOfferItem(const GroundItem& pile, int slot);
void SetPileItem(GroundItem& pile, int slot, const ItemRecord& item);
// The first empty slot of a pile, -1 when all four hold items.
int FirstFreePileSlot(const GroundItem& pile);

// The pile of an object id, and the pile lying on a cell; null when none.
GroundItem* FindPile(uint32_t id);
GroundItem* FindPileOnCell(int x, int y);
// Piles made on this machine in the battle.
int GetPileCount();
// Where the item of a serial lies; null outside 0..127.
const PileTrackingEntry* GetPileTracking(int serial);
// A new battle: no piles counted, no serials given, no items waiting for a pile asked for. What
// peers announced before this machine's world stood stays held for it.
void StartItemPiles();
// The end of a battle: everything, the held messages too.
void ResetItemPiles();
// A saved game loaded: the piles that stand on its map are counted, the serials of its items
// tracked and counted on from the highest, and nothing the battle left waited for or held stays.
void ResumeItemPilesAfterLoad();

// Posts 403 putting an item into the next free slot of a pile; false when the pile is full.
bool SendItemToPile(const GroundItem& pile, const ItemRecord& item, int side);
// Puts an item on a cell: into the pile lying there while it has room and is not hidden, else
// into a new pile there, which the host makes (401 with id -1); the item follows when the pile's
// 401 comes back to this machine. False when no pile can be made.
bool PlaceItemOnCell(const ItemRecord& item, int x, int y, int side);

// Puts an item on a cell as the scenario's events do: into the pile lying there, or, when that
// pile is full or hidden, into a new pile on the free cell nearest to it.
bool PlaceItemAtOrNear(const ItemRecord& item, int x, int y, int side);

// Each handler drops a message shorter than its code's size or naming a slot, side or count
// outside its table; what needs a pile not made here yet is held for it.
void HandleCreateItem(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleCreatePile(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleMoveItem(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleStoreItem(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleRemoveItem(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandlePileVisibility(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandlePileValue(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandlePileCount(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleDropHeroItems(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleClearHeroItemSlots(const NetMessageHeader& header, const uint8_t* payload, size_t size);
// The hero items dialog's side of the piles (pile_offers.cpp). A reward's or the dialog's items
// kept for a new pile on a cell, with the reward flag that their 403s carry.
void SetOfferedItems(const std::array<ItemRecord, PileSlots>& items, uint8_t rewardFlag,
                     int16_t offerCount);
// Asks the host for a pile on a cell for the offered items (401 with the next request number);
// they follow through SendPendingOffers once the pile is made here. False when no pile can be
// asked for.
bool RequestPileForOffers(int x, int y, int side);
// The items offered for a new pile go into it as messages 403; false when none was pending or
// the last send failed.
bool SendPendingOffers(uint32_t pileId);
// The hero's item dialog over a pile that the local hero stands by, installed as the map's
// cursor object (a tutorial text gives way to it); false when it is not shown.
bool OfferPileItems(GroundItem* pile);

// Every code from 400 to 409 (402 only for this machine's own use: the dispatcher refuses it
// from the network).
void InstallItemPileHandlers();
