// The game's dialogs' link to the campaign: the battle's own objectives text.

#include "dialogs/campaign_message.h"

#include "scenario/campaign/battle_level.h"

// The campaign battle's victory text stands in for the scenario's objectives.
bool GetCampaignMessage(std::string& text) {
    CampaignBattle battle;
    if (!GetCurrentCampaignBattle(battle)) return false;
    text = battle.victoryText;
    return true;
}
