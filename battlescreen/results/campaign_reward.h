// What a won campaign event battle hands over: the campaign's reward block (the event's outcome:
// a province, an item or extra experience) and the rewarded province given to the hero's race.
#pragma once

#include <cstdint>

struct CampaignReward;
// The reward of the campaign event being fought; false (block untouched) outside an event.
bool GetCampaignReward(CampaignReward& out);
// The province goes to the race and the hero's campaign profile keeps it.
void GiveRewardProvince(int16_t province, int16_t race);
