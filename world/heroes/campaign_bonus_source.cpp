// The world's campaign bonus queries, answered through the campaign's bonus source.
#include "world/heroes/campaign_bonus_source.h"

#include <array>
#include <cstddef>

#include "world/buildings/records_from_types.h"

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

int CampaignManaRegenerationBonus(int side) {
    CampaignSideBonus b;
    return SideBonus(side, b) ? b.manaRegeneration : 0;
}

int CampaignRegenerationBonus(int side) {
    CampaignSideBonus b;
    return SideBonus(side, b) ? b.regeneration : 0;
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

// The troops a side makes in a campaign battle take the resistances that its provinces give
// (the dragon its own strengthening with the flag); the other bonuses of the block are the
// hero's and stay 0 here. Outside a campaign the side has no block.
const SideBonusBlock* GetSideBonusBlock(int side) {
    static std::array<SideBonusBlock, 7> blocks{};
    if (side < 0 || side >= static_cast<int>(blocks.size())) return nullptr;
    CampaignSideBonus b;
    if (!SideBonus(side, b)) return nullptr;
    SideBonusBlock& block = blocks[static_cast<size_t>(side)];
    block = SideBonusBlock{};
    block.flag = 1;
    // b6, b8, b7, b9 and b10 are the resistances to damage types 0, 1, 2, 3 and 4.
    block.values[6] = b.resistance[0];
    block.values[8] = b.resistance[1];
    block.values[7] = b.resistance[2];
    block.values[9] = b.resistance[3];
    block.values[10] = b.resistance[4];
    return &block;
}
