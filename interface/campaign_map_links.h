// What the screens below the campaign ask of the campaign map: its pointer actions off while a
// help page lies over it, and on again. The campaign installs it at start-up; null: nothing.
#pragma once

#include <cstdint>

struct CampaignMapLinks {
    void (*enableInput)(int32_t on) = nullptr;
};
CampaignMapLinks& GetCampaignMapLinks();

// The campaign map's mouse handling on (1) or off (0), through the installed entry.
void EnableCampaignMapInput(int32_t on);
