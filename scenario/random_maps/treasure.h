// The treasure of a random map: on the host, piles of resources and chests of generated items on
// free, level, dry cells, each made on every machine by its game messages (401 the pile or the
// chest, 403 each item of a chest, 407 the chest's count).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct ItemRecord;

inline constexpr size_t TreasurePilePayloadSize = 30;   // message 401
inline constexpr size_t TreasureItemPayloadSize = 184;  // message 403
inline constexpr size_t TreasureCountPayloadSize = 6;   // message 407
inline constexpr int TreasureChestKind = 4;

// The pile or chest (resource kind 4) at a cell; type and amount only for piles.
std::array<uint8_t, TreasurePilePayloadSize> EncodeTreasurePile(int x, int y, uint32_t id,
                                                                int itemType, int amount,
                                                                int resourceKind);
std::array<uint8_t, TreasureItemPayloadSize> EncodeTreasureItem(const ItemRecord& item, int index,
                                                                uint32_t chestId, int count);
std::array<uint8_t, TreasureCountPayloadSize> EncodeTreasureCount(uint32_t chestId, int count);

// The number of sites is drawn from 0 to k - 1 (k 2, 3, 5, 7 for sizes 64 to 256); a site
// without a good cell in MaxTreasureDraws draws is left out. The number of sites placed.
int PlaceRandomMapTreasure(int mapSize);
