// The campaign battle's start through the set-up: a single-player game filled from a campaign
// battle and started by the set-up's start message 3014 on a local session.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/campaign/campaign_records.h"
#include "world/sides/side_records.h"

// What the start reads of a campaign scenario before it changes anything: the rules, the player
// count and the seven side records.
struct CampaignScenarioHead {
    std::array<uint8_t, 44> rules{};
    int players = 0;
    std::array<SideRecord, 7> sides{};
};
// Reads the head of a campaign scenario file's bytes; false with the reason.
bool ParseCampaignScenarioHead(const std::vector<uint8_t>& file, CampaignScenarioHead& out,
                               std::string& why);

// Fills the set-up from the battle and starts it; false when it was refused before anything
// changed (the reason is shown).
bool StartCampaignBattleFromSetup(int race, const CampaignBattle& battle);
// The main menu's entry: no campaign battle is played any more.
void ClearCampaignBattleFlag();
// Installs it as the campaign's battle start (scenario/campaign/battle_start_link.h).
void InstallCampaignBattleStart();
