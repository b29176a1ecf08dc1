// What the game's dialogs ask of the campaign.
#pragma once

#include <string>

// The campaign's own message of the scenario (false: none).
bool GetCampaignMessage(std::string& text);
