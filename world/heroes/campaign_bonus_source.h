// The campaign bonuses of a battle's sides, which the campaign above the world fills from the
// provinces that each side's race holds (InstallCampaignQueries in scenario/campaign). Without
// an installed source, and outside a campaign, no side has a bonus.
#pragma once

#include <cstdint>

struct CampaignSideBonus {
    int16_t combat = 0;
    int16_t speed = 0;
    int16_t unitExperience = 0;
    int16_t heroHitPoints = 0;
    int16_t heroMana = 0;
    int16_t extraTroops = 0;
    int16_t heroExperience = 0;
    int16_t resistance[5] = {};  // damage types 0..4
    // Levels added to the side's mana and health regeneration (as upgrade levels are). No
    // province bonus gives them, so a campaign source leaves them 0.
    int16_t manaRegeneration = 0;
    int16_t regeneration = 0;
};

struct CampaignBonusSource {
    // A side's bonuses; false when the side has none.
    bool (*sideBonus)(int side, CampaignSideBonus& out) = nullptr;
};
CampaignBonusSource& GetCampaignBonusSource();

// The regeneration levels a side's campaign bonus adds; 0 without a bonus.
int CampaignManaRegenerationBonus(int side);
int CampaignRegenerationBonus(int side);
