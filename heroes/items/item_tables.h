// The built-in item tables (eleven bonus parts with their value and name pieces per bonus level,
// thirteen kinds with their favoured parts, bonus limits and nouns), the item value, the sum of
// the bonuses and the text that describes them.
#pragma once

#include <cstdint>
#include <string>

#include "records/item_record.h"

struct ItemKindRow {
    int favoured[3];  // F1..F3, 0 none; numbers above 11 match no part
    int good[3];      // G1..G3
    int curse[3];     // C1..C3
};

// Level index of a bonus: -5..-1 give 0..4, 1..5 give 5..9, 0 counts as 4. Bonuses outside
// -5..5 are taken at the nearest end.
int ItemBonusLevel(int32_t bonus);
// Value, adjective and complement (CP1252 bytes) of a part type 1..11 at a level 0..9; 0 and
// empty texts outside the table.
int ItemPartValue(int partType, int level);
const char* ItemPartAdjective(int partType, int level);
const char* ItemPartComplement(int partType, int level);
const ItemKindRow& ItemKind(int kind);  // row 0 for a kind outside 0..12
// The noun of a kind: string-table texts 434..445 cut to 19 characters, "Klam." for kind 12.
std::string ItemKindNoun(int kind);

// Makes a kind's row current; a kind outside 0..12 leaves the previous one.
void SelectItemKind(int kind);
int CurrentItemKind();
bool IsFavouredPart(int partType);  // by the current row

// The item's value by the current row, as a signed 16-bit number; 500 for a treasure.
int16_t ComputeItemValue(const ItemRecord& item);
int16_t SumItemBonuses(const ItemRecord& item);
// The bonuses described by interface text groups 227/188 (parts 1-8) and 228/189 (9-11).
std::string BuildItemBonusText(const ItemRecord& item);
// An item from given parts: value and name computed.
void FinalizeItem(ItemRecord& out, const int32_t bonuses[3], const int32_t partTypes[3],
                  int32_t kind, int32_t pictureVariant);
