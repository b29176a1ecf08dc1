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
// world/not_yet_built.h. What the heroes ask of the campaign (the province fought over, the
// slot heroes' presets, the special units) is heroes/campaign_link/campaign_queries.h.
#include "heroes/campaign_link/campaign_queries.h"

struct SetupSessionInfo;
// The campaign map entered from the hero roster with its session; false while the campaign
// cannot be opened.
bool OpenCampaignMapFromRoster(const SetupSessionInfo& session, int flagA, int flagB);

// Opens the campaign map (after a new hero: both flags 1); false while it cannot be opened.
bool EnterCampaignMap(int load, int show);
// Opens the campaign points screen over the hero and army screen; false while it cannot.
bool OpenCampaignPointsScreen(int armyPoints);
