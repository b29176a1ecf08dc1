// What the heroes ask of the campaign, which lives in the scenarios above them: the province being
// fought over, whether the battle is a campaign event's, the slot heroes of computer players,
// the province table's load and the special units that provinces offer. The campaign serves it
// (InstallCampaignQueries in scenario/campaign); an entry not installed answers as if no campaign
// ran.
#pragma once

#include <cstdint>
#include <string>

// The campaign province that a battle is fought over, as the heroes read it.
struct CampaignProvinceInfo {
    int16_t owner = -1;  // the race holding it; outside 0..11 none
    std::string name;
};

// The campaign's preset for a side's computer hero.
struct CampaignHeroPreset {
    int16_t race = -1;
    int16_t heroClass = -1;
    int16_t profession = -1;
    int16_t level = 0;
};

struct HeroCampaignQueries {
    bool (*currentProvince)(CampaignProvinceInfo& out) = nullptr;
    bool (*specialBattle)() = nullptr;
    bool (*battleKind)(int& kind) = nullptr;
    bool (*heroPreset)(int side, CampaignHeroPreset& out) = nullptr;
    bool (*loadProvinces)() = nullptr;
    bool (*canRaceHireSpecialUnit)(int race, int typeIndex) = nullptr;
};
HeroCampaignQueries& GetHeroCampaignQueries();

// The province being fought over (false: none selected, or a campaign event's battle).
bool GetCampaignProvince(CampaignProvinceInfo& out);
// Whether the campaign battle is a campaign event's.
bool IsCampaignSpecialBattle();
// The event's kind while a campaign event's battle is fought (false otherwise).
bool GetCampaignBattleKind(int& kind);
// The campaign's preset for a side's computer hero; false (nothing filled) when it has none.
bool GetCampaignHeroPreset(int side, CampaignHeroPreset& out);
// The campaign profile's file name for a hero's name in the saved-games folder: "Quorvel." and
// the name with every character that cannot stand in a file name replaced; empty for a name that
// cannot become a file name (empty, "." or ".."), so no profile is made or deleted for it.
std::string CampaignProfileFileName(const std::string& heroName);
// Loads the campaign's province table; false while there is no campaign.
bool LoadCampaignProvinces();
// Whether a race may hire a special unit (army type index): not when a province that offers it
// is held by another race.
bool CanRaceHireSpecialUnit(int race, int typeIndex);
