/*
 * Holds the single shared link and passes reward items through its entry, if set.
 */
#include "battlescreen/results/campaign_item_link.h"

CampaignItemLink& GetCampaignItemLink() {
    static CampaignItemLink link;
    return link;
}

void GiveItemToHero(const ItemRecord& item) {
    if (GetCampaignItemLink().giveItemToHero) GetCampaignItemLink().giveItemToHero(item, false, 0);
}
