// The campaign serves the rooms below it: the hero screens open the campaign map and the points
// window through it, the help pages switch the map's pointer actions, the battle start closes
// the map, the campaign's turn rebuilds the markers, zooms onto a won province and opens the
// event window and the offers, and the battle's end hands a reward item to the hero.
#include "battlescreen/results/campaign_item_link.h"
#include "campaign/map/campaign_entry.h"
#include "campaign/map/campaign_map_screen.h"
#include "campaign/map/campaign_markers.h"
#include "campaign/map/province_access.h"
#include "campaign/offers/item_offer.h"
#include "campaign/offers/race_windows.h"
#include "campaign/offers/unit_offers.h"
#include "campaign/points/campaign_points.h"
#include "heroes/campaign_links.h"
#include "interface/campaign_map_links.h"
#include "interface/paint_handlers.h"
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
    flow.openEventWindow = OpenCampaignEventWindow;
    flow.offerItem = OfferItem;
    flow.offerRetinue = OfferRetinueUnit;
    flow.offerMercenary = OfferMercenaries;
    GetCampaignItemLink().giveItemToHero = GiveItemToHero;
    RegisterPaintHandler(StandingsBarPaint, DrawStandingsBar);
}
