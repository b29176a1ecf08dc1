// Starting a campaign battle: the set-up is filled from the battle (scenario or random map,
// rules, opponents, their races and levels), a local single-player session is opened and the
// set-up's start message 3014 runs the game start on this machine. The set-up belongs to the
// front end above the campaign, which installs the start (InstallCampaignBattleStart in
// frontend/setup); the campaign map installs its close, which the start runs first.
#pragma once

#include "scenario/campaign/campaign_records.h"

struct CampaignBattleStartCalls {
    // The set-up and start; false when the battle was not started.
    bool (*start)(int race, const CampaignBattle& battle) = nullptr;
    // Closes the campaign map before the battle is built.
    void (*closeMap)() = nullptr;
};
CampaignBattleStartCalls& GetCampaignBattleStartCalls();

// Sets up and starts the battle for the race the hero leads. False when it was not started:
// a scenario battle whose file cannot be read is refused with a message before anything
// changes, and the campaign map stays open.
bool StartCampaignBattle(int race, const CampaignBattle& battle);
// The campaign map's close (nothing when none is installed).
void CloseCampaignMapForBattle();
