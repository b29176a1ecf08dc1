// Starting a campaign battle: the set-up is filled from the battle (scenario or random map,
// rules, opponents, their races and levels), a local single-player session is opened and the
// set-up's start message 3014 runs the game start on this machine.
#pragma once

#include "scenario/campaign/campaign_records.h"

// Sets up and starts the battle for the race the hero leads; false when it could not be started
// (a scenario battle whose file cannot be read is refused with a message, and the campaign map
// stays open).
bool StartCampaignBattle(int race, const CampaignBattle& battle);

// The campaign map's close, which the start runs before the battle is built (installed by the
// campaign map screen; unset: nothing to close).
void SetCampaignMapCloser(void (*close)());
