// What a machine keeps of the item piles in a battle: the piles it made, the host's serial
// counter, where each tracked item lies, the item messages waiting for their pile, the items
// waiting for a pile this machine asked the host for and the hero items dialog's reward offer.
// Kept with the battle world's objects (one per machine in the tests) and freed with them.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "records/item_record.h"

inline constexpr int TrackedItemSerials = 128;

struct HeldPileItem {
    uint32_t pileId = 0;
    std::vector<uint8_t> payload;  // a whole message of `code`
    int16_t code = 403;
};

struct ItemsWaitingForPile {
    int side = 0;
    int cellX = 0, cellY = 0;
    std::vector<ItemRecord> items;
};

// Where the item of a serial lies; cleared: x, y and slot 0xFFFF, no carrier.
struct PileTrackingEntry {
    uint16_t x = 0xFFFF;
    uint16_t y = 0xFFFF;
    int32_t itemCode = -1;
    uint16_t slot = 0xFFFF;
    uint32_t carrierId = 0;
    uint8_t hasCarrier = 0;
    uint8_t onGround = 0;
};

// The items a reward or the items dialog leaves for a new pile, sent once the host has made it.
struct PendingPileOffer {
    std::array<ItemRecord, 4> items{};
    uint8_t rewardFlag = 0;
    uint8_t pending = 0;
    int16_t offerCount = 0;
    int32_t cellX = -1, cellY = -1;
    uint16_t requestCounter = 0;
};

struct ItemPilesState {
    int count = 0;
    uint16_t serialCounter = 0;
    std::array<PileTrackingEntry, TrackedItemSerials> tracking{};
    std::list<HeldPileItem> held;  // newest first
    // Piles announced before this machine's battle world stood (whole 401 payloads), newest first.
    std::list<std::vector<uint8_t>> heldPiles;
    std::deque<ItemsWaitingForPile> waiting;
    PendingPileOffer offer;
};
