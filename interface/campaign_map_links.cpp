/*
 * Holds the shared campaign map hook; calling it before installation does nothing.
 */
#include "interface/campaign_map_links.h"

CampaignMapLinks& GetCampaignMapLinks() {
    static CampaignMapLinks links;
    return links;
}

void EnableCampaignMapInput(int32_t on) {
    if (GetCampaignMapLinks().enableInput) GetCampaignMapLinks().enableInput(on);
}
