// What the hero screens ask of the campaign above them: to open the campaign map (after a hero
// was made or chosen for the campaign, and after a campaign battle) and the campaign points
// window over the army page. The campaign installs them at start-up; a null entry answers that
// nothing was opened.
#pragma once

struct SetupSessionInfo;

struct HeroesCampaignLinks {
    bool (*enterCampaignMap)(int showOptions, int checkVideos) = nullptr;
    bool (*openCampaignPointsScreen)(int armyPoints) = nullptr;
};
HeroesCampaignLinks& GetHeroesCampaignLinks();

// Through the installed entries. From the roster only the two flags are passed on.
bool EnterCampaignMap(int showOptions, int checkVideos);
bool OpenCampaignMapFromRoster(const SetupSessionInfo& session, int showOptions, int checkVideos);
bool OpenCampaignPointsScreen(int armyPoints);
