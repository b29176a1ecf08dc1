// Item piles on the battle map: ground items of the neutral side holding up to four item records,
// made by game message 401 and filled by message 403 on every machine. A 403 for a pile that a
// machine has not made yet is held and applied as soon as the pile's 401 arrives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "heroes/records/item_record.h"

class GroundItem;
struct NetMessageHeader;

inline constexpr int16_t NetCodeCreatePile = 401;
inline constexpr int16_t NetCodeStoreItem = 403;
inline constexpr size_t CreatePilePayloadSize = 30;
inline constexpr size_t StoreItemPayloadSize = 184;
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

// The pile block of a ground item.
int PileItemCount(const GroundItem& pile);
bool IsPileHidden(const GroundItem& pile);
ItemRecord GetPileItem(const GroundItem& pile, int slot);
void SetPileItem(GroundItem& pile, int slot, const ItemRecord& item);
// The first empty slot of a pile, -1 when all four hold items.
int FirstFreePileSlot(const GroundItem& pile);

// The pile of an object id, and the pile lying on a cell; null when none.
GroundItem* FindPile(uint32_t id);
GroundItem* FindPileOnCell(int x, int y);
// Piles made on this machine in the battle.
int GetPileCount();
// A new battle: no piles counted, no serials given, no items waiting for a pile asked for. What
// peers announced before this machine's world stood stays held for it.
void StartItemPiles();
// The end of a battle: everything, the held messages too.
void ResetItemPiles();

// Posts 403 putting an item into the next free slot of a pile; false when the pile is full.
bool SendItemToPile(const GroundItem& pile, const ItemRecord& item, int side);
// Puts an item on a cell: into the pile lying there while it has room and is not hidden, else
// into a new pile there, which the host makes (401 with id -1); the item follows when the pile's
// 401 comes back to this machine. False when no pile can be made.
bool PlaceItemOnCell(const ItemRecord& item, int x, int y, int side);

// Puts an item on a cell as the scenario's events do: into the pile lying there, or, when that
// pile is full or hidden, into a new pile on the free cell nearest to it.
bool PlaceItemAtOrNear(const ItemRecord& item, int x, int y, int side);

void HandleCreatePile(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleStoreItem(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallItemPileHandlers();
