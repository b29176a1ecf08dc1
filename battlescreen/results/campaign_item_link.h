// The hand-over of a campaign event's reward item to the hero after a won battle: the campaign
// above the battle screen puts it into a free pack slot or lets the player choose the pack item
// it replaces. The campaign installs it at start-up; unset, the item stays with the reward.
#pragma once

#include <cstdint>

#include "records/item_record.h"

struct CampaignItemLink {
    // The item, whether the campaign map asks (0 here), and what was paid for it (0: a reward).
    bool (*giveItemToHero)(const ItemRecord& item, bool fromCampaignMap, int32_t price) = nullptr;
};
CampaignItemLink& GetCampaignItemLink();

// Through the installed entry: a reward item handed to the current hero.
void GiveItemToHero(const ItemRecord& item);
