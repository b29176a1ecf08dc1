// What the campaign's battle set-up computes and answers about the current campaign battle: the
// battle level that steers the computer players, the battle itself, and the heroes that its
// slots give the computer players.
#pragma once

#include <cstdint>

#include "scenario/campaign/campaign_records.h"

// The computer players' AI level for a battle level 0..5.
int AILevelForBattleLevel(int level);
// A slot hero's race number in the campaign's order as the game's race; -1 for a number outside
// the table. (The table's last entry names no race of the game: it is drawn at random.)
int CampaignRaceToGameRace(int number);
// The battle level 0..5 of a province for the race the hero leads; 2 when the province cannot
// be read.
int ComputeBattleLevel(int province, int race);
// The battle being fought: the event's with an event active, else the chosen battle of the
// selected province.
bool GetCurrentCampaignBattle(CampaignBattle& out);

struct CampaignSlotHero {
    int16_t present = 0;
    int16_t race = -1;
    int16_t type = -1;
    int16_t kind = -1;
    int16_t level = 0;
};
// A slot's hero of the current battle; present 0 outside the campaign game mode.
bool GetCampaignSlotHero(int slot, CampaignSlotHero& out);
