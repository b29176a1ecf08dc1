// Item tables: "Item.cfg" (a member of "System.rsq") lists the treasure kinds from which items
// are made and the texts of item sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/texts/keyed_text.h"

inline constexpr int ItemSetEntries = 6;  // entries per [SETS] line

struct TreasureRecord {
    std::string name;  // at most 63 characters
    uint16_t digit1 = 0;
    uint16_t digit2 = 0;
    uint16_t number = 0;  // 0..99
    uint16_t digit3 = 0;
    uint16_t setIndex = 0;  // record index / 3
};

struct ItemTables {
    std::vector<TreasureRecord> treasures;
    std::vector<std::string> setTexts;  // entry s * 6 + e; at most 63 characters each
};

// Reads [TREASURES] and [SETS]. False, reported, on a missing section or one that ends at the
// end of the file.
bool ParseItemCfg(KeyedTextFile& file, ItemTables& tables);

// Frees the old tables and reads "Item.cfg" from "System.rsq". The number of treasure records,
// 0 on failure.
int LoadItemCfg();
void FreeItemCfg();

uint16_t GetTreasureCount();
uint16_t GetTreasureColumn1(int index);
uint16_t GetTreasureColumn2(int index);
uint16_t GetTreasureColumn3(int index);
uint16_t GetTreasureColumn4(int index);
uint16_t GetTreasureColumn5(int index);
// The "Names.cfg" item-set text of set index / 3, entry index % 3; null outside the table.
const char* GetItemSetName(int index);
// The "Names.cfg" item-set text of that set, entry + 3; null outside the table.
const char* GetItemSetEntryName(int set, int entry);
