// The world's campaign bonus queries, answered through the campaign's bonus source.
#include "world/heroes/campaign_bonus_source.h"

#include <cstddef>

#include "world/not_yet_built.h"

namespace {

bool SideBonus(int side, CampaignSideBonus& out) {
    auto* f = GetCampaignBonusSource().sideBonus;
    return f != nullptr && f(side, out);
}

}  // namespace

CampaignBonusSource& GetCampaignBonusSource() {
    static CampaignBonusSource source;
    return source;
}

int CampaignCombatBonus(int side) {
    CampaignSideBonus b;
    return SideBonus(side, b) ? b.combat : 0;
}

int CampaignSpeedBonus(int side) {
    CampaignSideBonus b;
    return SideBonus(side, b) ? b.speed : 0;
}

int CampaignUnitBonus(int side) {
    CampaignSideBonus b;
    return SideBonus(side, b) ? b.unitExperience : 0;
}

bool GetCampaignHeroBonus(int side, CampaignHeroBonus& out) {
    CampaignSideBonus b;
    if (!SideBonus(side, b)) return false;
    out.hitPoints = b.heroHitPoints;
    out.mana = b.heroMana;
    out.extraTroops = b.extraTroops;
    out.experience = b.heroExperience;
    for (int i = 0; i < 5; ++i) out.resistance[static_cast<size_t>(i)] = b.resistance[i];
    return true;
}
