// Operations of the heroes that are not built yet, with minimal bodies in not_yet_built.cpp until
// they are: the campaign's part of the heroes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The hero record and the hero archive are built: their headers are included here for the
// callers that still reach them through this one.
#include "heroes/archive/hero_archive.h"
#include "records/hero_record.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"

// A side's campaign bonuses for its hero and troops (GetCampaignHeroBonus) are the world's:
// world/not_yet_built.h.
// The campaign's preset for a side's computer hero; false (nothing filled) when it has none.
struct CampaignHeroPreset {
    int16_t race = -1;
    int16_t heroClass = -1;
    int16_t profession = -1;
    int16_t level = 0;
};
bool GetCampaignHeroPreset(int side, CampaignHeroPreset& out);
// Whether the battle being fought is one of the campaign's own battles, with its kind.
bool GetCampaignBattleKind(int& kind);

struct SetupSessionInfo;
// The campaign map entered from the hero roster with its session; false while the campaign
// cannot be opened.
bool OpenCampaignMapFromRoster(const SetupSessionInfo& session, int flagA, int flagB);

// Opens the campaign map (after a new hero: both flags 1); false while it cannot be opened.
bool EnterCampaignMap(int load, int show);
// The campaign province being fought over (false: none selected, or the campaign's special
// battle), and whether the campaign battle is its special battle.
struct ProvinceRecord {
    int16_t owner = -1;  // the race holding it; outside 0..11 none
    std::string name;
};
bool GetCurrentProvince(ProvinceRecord& out);
bool IsCampaignSpecialBattle();
// Loads the campaign's province table; false while there is no campaign.
bool LoadCampaign();
// Whether a race may hire a special unit (army type index): not when a province that offers it
// is held by another race.
bool CanRaceHireSpecialUnit(int race, int typeIndex);
// Opens the campaign points screen over the hero and army screen; false while it cannot.
bool OpenCampaignPointsScreen(int armyPoints);
