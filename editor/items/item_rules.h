// The items page's rules apart from windows and the world: the item record the editor makes
// for a list row, and what placing one more record on a pile, or deleting one from it, does to
// the pile's record.
#pragma once

#include <cstdint>

#include "records/item_record.h"
#include "world/objects/world_object.h"

// The items page's categories (the page's category option).
namespace item_category {
inline constexpr int Named = 0;
inline constexpr int Random = 1;
inline constexpr int Treasure = 2;
}  // namespace item_category

inline constexpr int32_t RandomItemClass = 13;
inline constexpr int32_t FirstTreasureClass = 14;
inline constexpr int32_t NoItemClass = -1;
inline constexpr int EditorTreasureRows = 4;
inline constexpr int EditorPileSlots = 4;
// Where the pile's record keeps the number of items and whether it holds a treasure.
inline constexpr size_t PileItemCountOffset = EditorPileSlots * ItemRecordSize;  // u16
inline constexpr size_t PileTreasureFlagOffset = PileItemCountOffset + 3;        // u8

// The dice the treasure amounts are drawn with: the sum of `count` dice of `sides` plus `bonus`.
using EditorDice = int32_t (*)(int16_t count, int16_t sides, int32_t bonus);

// The record for the chosen row of a category: named items and the random item both give the
// random item (class 13); the four treasure rows give classes 14, 16, 15, 17 with an amount of
// 1d100 + 100, raised with one chance in five by another 1d100 + 100 and then with one chance in
// ten by 1d500 + 200 (101 to 1100 in all). Any other row or category gives class -1.
ItemRecord MakeEditorItemRecord(int category, int row, EditorDice dice);

// The pile sprite's value and picture variant for a category's chosen row: -1 without a row or
// for an unknown category; the value is 0, the variant 4 for items and the row for treasures.
int32_t ItemSpriteValue(int category, int row);
int32_t ItemPictureVariant(int category, int row);

// A new pile on a cell holding one record.
GroundItemRecord NewPileRecord(const ItemRecord& item, int cellX, int cellY);

enum class PileAdd { Added, PileHoldsTreasure, PileFull, TreasureOntoPile };
// One more record onto a pile: a pile of a treasure takes nothing more, a pile takes at most
// four items and a treasure never joins items.
PileAdd AddToPile(GroundItemRecord& pile, const ItemRecord& item);

uint16_t PileCount(const GroundItemRecord& pile);
ItemRecord PileSlot(const GroundItemRecord& pile, int slot);
// Deletes a slot below the count; the later slots move down and the freed last slot is left
// empty. False (nothing changes) for the last item of a pile or a slot beyond the count.
bool DeletePileSlot(GroundItemRecord& pile, int slot);
// The cell that the pile's record gives (where the battle puts the pile).
void SetPileCell(GroundItemRecord& pile, int cellX, int cellY);
