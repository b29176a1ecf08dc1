// The item the campaign offers for campaign points, and the hand-over of an item to the hero:
// into the first free pack slot, or, with every pack slot taken, through the choice of the pack
// item it replaces.
#pragma once

#include <cstdint>
#include <string>

#include "records/hero_record.h"
#include "records/item_record.h"

// Opens the offer (window 321); false without 50 campaign points.
bool OfferItem();
// The item into the first empty pack slot (false, nothing opened), or the slot choice (window 13,
// true). `price` is what the player paid for it (0 for a reward): cancelling the choice gives it
// back, so that no paid item is ever lost; a reward cannot be cancelled, the player chooses
// which pack item it replaces.
bool GiveItemToHero(const ItemRecord& item, bool fromCampaignMap, int32_t price);
// The pack-slot choice's outcome: choice 0..3 puts the item over pack slot 7 + choice; a
// cancelled choice (−1) gives a paid item's price back.
void ApplyPackSlotChoice(HeroRecord& hero, const ItemRecord& item, int32_t price, int choice);
// The offer's price of an item: four tenths of its value (toward zero), at least 10.
int32_t ItemOfferPrice(int32_t value);
// "name (effect, effect)", cut to 480 pixels in the list font with "..." where it was cut.
std::string ComposeItemSummary(const ItemRecord& item);
