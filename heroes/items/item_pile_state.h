// What a machine keeps of the item piles in a battle: the piles it made, the host's serial
// counter, the item messages waiting for their pile and the items waiting for a pile this machine
// asked the host for. Kept with the battle world's objects (one per machine in the tests).
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "heroes/records/item_record.h"

struct HeldPileItem {
    uint32_t pileId = 0;
    std::vector<uint8_t> payload;  // a whole message 403
};

struct ItemsWaitingForPile {
    int side = 0;
    int cellX = 0, cellY = 0;
    std::vector<ItemRecord> items;
};

struct ItemPilesState {
    int count = 0;
    uint16_t serialCounter = 0;
    std::list<HeldPileItem> held;  // newest first
    // Piles announced before this machine's battle world stood (whole 401 payloads), newest first.
    std::list<std::vector<uint8_t>> heldPiles;
    std::deque<ItemsWaitingForPile> waiting;
};
