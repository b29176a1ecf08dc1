// Random items: a base kind with one to three bonus parts (the kind's favoured parts preferred),
// optional curses, now and then a unique treasure from the game data; and the items' names.
#pragma once

#include <string>

#include "records/item_record.h"

// A complete random item: the record, its value and its name.
void GenerateItem(ItemRecord& out, bool superior, bool treasureAllowed, bool curseAllowed);
// The record without value and name.
ItemRecord GenerateItemRecord(bool superior, bool treasureAllowed, bool curseAllowed);
// A treasure that no living hero of an active side holds; false when there is none.
bool MakeTreasureItem(ItemRecord& out);
// A treasure for the current hero, sets the hero has begun four times as likely.
bool MakeTreasureForCurrentHero(ItemRecord& out);
// The display name (CP1252 bytes, at most 91 characters).
std::string ComposeItemName(const ItemRecord& item);
