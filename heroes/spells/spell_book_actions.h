// The choices a cast can wait for: one of four weathers, elementals or champions, or one of four
// items made for the cast; each choice completes the pending cast and sends it. A cancelled
// choice sends nothing and costs nothing.
#pragma once

#include <array>

#include "records/item_record.h"

enum SpellOptionBlock : int {
    SpellOptionWeather = 0,
    SpellOptionElementals = 1,
    SpellOptionChampions = 2,
    SpellOptionItems = 3,
};

struct SpellItemOffer {
    std::array<ItemRecord, 4> items{};
    int32_t chosenIndex = 0;
};
SpellItemOffer& GetSpellItemOffer();

// The four option codes of a block ("EWTH" four times for the weather, the elementals, the
// champions, "IDLG" four times for the items).
uint32_t SpellOptionCode(int block, int option);
// Installs the choice of a block with its callback; false when it could not be shown.
bool OfferSpellOptions(int block);
// Makes four items of different categories whose bonuses add up to the level and offers them.
bool OfferSpellItems(int level);
// The item of a category and level: up to 500 random tries, then one built of three different
// bonus kinds whose amounts add up to the level (at most 5 each).
ItemRecord MakeOfferedItem(int category, int level);

void OnWeatherChosen(int index);
void OnSummonChosen(int index);
void OnItemChosen(int index);
const ItemRecord& GetChosenItem();
