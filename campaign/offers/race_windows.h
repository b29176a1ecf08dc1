// The race windows of the campaign map: the bonuses of the hero's race (window 9) and the
// standings of the races by provinces held (window 10).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scenario/campaign/campaign_records.h"

void OpenCampaignBonusWindow(int32_t race);
void OpenCampaignStandingsWindow(int32_t race);

// The bonus window's two columns for a summary.
std::vector<std::string> RaceBonusLeftLines(const ProvinceBonusSummary& summary);
std::vector<std::string> RaceBonusRightLines(const ProvinceBonusSummary& summary);
// The races and their province counts, more first, ties in race order.
std::vector<std::pair<int, int>> RaceStandings();

// The standings window's bar of a row (its owner-drawn control's paint record: id, row, x, y).
inline constexpr int32_t StandingsBarPaint = 21643;
void DrawStandingsBar(const int32_t* record);
