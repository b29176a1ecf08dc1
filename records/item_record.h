// The 164-byte item record that hero records, ground items and game messages carry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bytes/bytes.h"

inline constexpr size_t ItemRecordSize = 164;
inline constexpr size_t ItemNameSize = 92;  // 91 characters and the terminating zero
inline constexpr int ItemPartTypeCount = 11;
inline constexpr int ItemKindCount = 13;
inline constexpr int TreasurePartBase = 100;
inline constexpr int TreasureLimit = 256;  // treasure numbers the game data may hold

struct ItemRecord {
    std::array<int32_t, 3> partType{-1, -1, -1};  // 1..11 bonus parts, 100 + t treasure t
    std::array<int32_t, 3> bonus{};
    int32_t value = 0;
    int32_t kind = 0;
    std::string name;  // at most 91 characters (CP1252 bytes)
    int32_t field124 = 0;
    uint8_t field128 = 0;
    std::array<uint8_t, 3> spare129{};
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t pictureVariant = 0;
    int32_t kindCopy = 0;
    int32_t slotInUse = -1;  // 1 an item, negative an empty slot
    int16_t inPlayIndex = -1;
    std::array<uint8_t, 10> spare154{};

    bool IsEmpty() const { return slotInUse < 0; }
};

// With `check`, a record in use must have its part types, bonuses and kinds inside the item
// tables and its name must end inside its field; an empty slot is taken as it is.
ItemRecord ReadItemRecord(tess::bytes::ByteReader& in, bool check);
void WriteItemRecord(tess::bytes::ByteWriter& out, const ItemRecord& item);
