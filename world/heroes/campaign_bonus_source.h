// The campaign bonuses of a battle's sides, which the campaign above the world fills from the
// provinces that each side's race holds (InstallCampaignQueries in scenario/campaign). Without
// an installed source, and outside a campaign, no side has a bonus.
#pragma once

#include <array>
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

// The campaign bonuses of the side's hero; 0 while none exist.
int CampaignCombatBonus(int side);
int CampaignSpeedBonus(int side);
// A side's campaign bonuses for its hero and troops; false (nothing filled) outside a campaign.
struct CampaignHeroBonus {
    int16_t hitPoints = 0;
    int16_t mana = 0;
    int16_t extraTroops = 0;
    int16_t experience = 0;
    std::array<int16_t, 5> resistance{};  // damage types 0..4
};
bool GetCampaignHeroBonus(int side, CampaignHeroBonus& out);
// The side's campaign bonus for its units.
int CampaignUnitBonus(int side);
// A side's bonus block of a campaign game (null outside one), from the campaign's side bonuses.
struct SideBonusBlock;
const SideBonusBlock* GetSideBonusBlock(int side);
// The regeneration levels a side's campaign bonus adds; 0 without a bonus.
int CampaignManaRegenerationBonus(int side);
int CampaignRegenerationBonus(int side);
