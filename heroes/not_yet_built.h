// Headers that the heroes' callers still reach through this one. Every operation of the heroes is
// built; the campaign's parts they call are served through the interfaces below.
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
// slot heroes' presets, the special units) is heroes/campaign_link/campaign_queries.h; the
// campaign map and the campaign points window are heroes/campaign_links.h.
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
