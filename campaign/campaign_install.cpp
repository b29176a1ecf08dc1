// The campaign serves the rooms below it: the hero screens open the campaign map and the points
// window through it, the help pages switch the map's pointer actions, the battle start closes
// the map, and the campaign's turn rebuilds the markers and zooms onto a won province.
#include "campaign/map/campaign_entry.h"
#include "campaign/map/campaign_map_screen.h"
#include "campaign/map/campaign_markers.h"
#include "campaign/map/province_access.h"
#include "campaign/points/campaign_points.h"
#include "heroes/campaign_links.h"
#include "interface/campaign_map_links.h"
#include "scenario/campaign/battle_start_link.h"
#include "scenario/campaign/campaign_flow.h"

void InstallCampaignScreens() {
    HeroesCampaignLinks& heroes = GetHeroesCampaignLinks();
    heroes.enterCampaignMap = EnterCampaign;
    heroes.openCampaignPointsScreen = OpenCampaignPointsWindow;
    GetCampaignMapLinks().enableInput = SetCampaignMapInput;
    GetCampaignBattleStartCalls().closeMap = CloseCampaignMap;
    CampaignFlowCalls& flow = GetCampaignFlowCalls();
    flow.rebuildMarkers = [] {
        BuildCampaignMarkers(GetHeroRace(), GetSelectedCampaignProvince());
    };
    flow.zoomOnProvince = [](int province) { ShowProvinceMarker(province, 0, 255, 0, 1); };
}
