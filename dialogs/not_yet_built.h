// Operations that the game's dialogs call of parts not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

#include <string>

// The campaign's own message of the scenario (false: none).
bool GetCampaignMessage(std::string& text);
