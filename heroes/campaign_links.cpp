/*
 * Passes requests to open campaign screens on to entries kept in one static table. A null entry
 * gives false without a call. The roster route drops its session and shares the map route.
 */
#include "heroes/campaign_links.h"

HeroesCampaignLinks& GetHeroesCampaignLinks() {
    static HeroesCampaignLinks links;
    return links;
}

bool EnterCampaignMap(int showOptions, int checkVideos) {
    const HeroesCampaignLinks& links = GetHeroesCampaignLinks();
    return links.enterCampaignMap && links.enterCampaignMap(showOptions, checkVideos);
}

bool OpenCampaignMapFromRoster(const SetupSessionInfo&, int showOptions, int checkVideos) {
    return EnterCampaignMap(showOptions, checkVideos);
}

bool OpenCampaignPointsScreen(int armyPoints) {
    const HeroesCampaignLinks& links = GetHeroesCampaignLinks();
    return links.openCampaignPointsScreen && links.openCampaignPointsScreen(armyPoints);
}
