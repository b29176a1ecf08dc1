// The campaign points window over the hero's army page: campaign points become army points, 10
// for 4 or 30 for 10.
#pragma once

#include <cstdint>

// Opens window 11; false, opening nothing, with fewer than 10 campaign points or no army points.
bool OpenCampaignPointsWindow(int armyPoints);
// Choice 0 nothing, 1 ten points for four, 2 thirty for ten.
void ExchangeCampaignPointsChoice(int32_t choice);
// The exchange of a choice: campaign points paid and army points given (0, 0 for none).
struct PointsExchange {
    int32_t campaignPoints = 0;
    int32_t armyPoints = 0;
};
PointsExchange ExchangeFor(int32_t choice);
