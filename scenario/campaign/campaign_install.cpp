// Serves the campaign to the rooms below it: the heroes' queries (the province fought over, the
// slot heroes, the special units, the province table's load) and the world's side bonuses.

#include <algorithm>

#include "frame/settings/command_line.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "scenario/campaign/battle_level.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/heroes/campaign_bonus_source.h"

namespace {

int16_t Capped(uint16_t sum) {
    return static_cast<int16_t>(std::min<uint16_t>(sum, INT16_MAX));
}

bool SideBonus(int side, CampaignSideBonus& out) {
    const ProvinceBonusSummary* s = GetSideProvinceBonuses(side);
    if (s == nullptr) return false;
    out.combat = Capped(s->sums[bonus_sum::Combat]);
    out.speed = Capped(s->sums[bonus_sum::Speed]);
    out.heroHitPoints = Capped(s->sums[bonus_sum::HeroHitPoints]);
    out.heroMana = Capped(s->sums[bonus_sum::HeroMana]);
    out.extraTroops = Capped(s->sums[bonus_sum::ExtraTroops]);
    out.unitExperience = Capped(s->sums[bonus_sum::UnitExperience]);
    out.heroExperience = out.unitExperience;
    // The five resistance sums are stored for damage types 0, 2, 1, 3 and 4 in this order.
    static constexpr int Types[5] = {0, 2, 1, 3, 4};
    for (int i = 0; i < 5; ++i) {
        out.resistance[Types[i]] = Capped(s->sums[static_cast<size_t>(bonus_sum::Resistance0 + i)]);
    }
    return true;
}

bool CurrentProvince(CampaignProvinceInfo& out) {
    ProvinceRecord p;
    if (!GetCurrentProvince(p)) return false;
    out.owner = static_cast<int16_t>(p.owner);
    out.name = p.name;
    return true;
}

bool HeroPreset(int side, CampaignHeroPreset& out) {
    CampaignSlotHero hero;
    if (!GetCampaignSlotHero(side, hero)) return false;
    out.race = hero.race;
    out.heroClass = hero.type;
    out.profession = hero.kind;
    out.level = hero.level;
    return true;
}

bool BattleKind(int& kind) {
    const CampaignState& s = GetCampaignFlow().state;
    if (s.eventActive == 0) return false;
    kind = s.eventKind;
    return true;
}

// The hero screens load the table to know which special units the provinces hold; outside the
// campaign a missing or damaged campaign shows no box there (the log has it).
bool LoadQuietly() {
    return LoadCampaignFrom({}, CampaignProfilePath(), GetLanguageFolder(), false);
}

}  // namespace

void InstallCampaignQueries() {
    HeroCampaignQueries& q = GetHeroCampaignQueries();
    q.currentProvince = CurrentProvince;
    q.specialBattle = [] { return GetCampaignFlow().state.eventActive != 0; };
    q.battleKind = BattleKind;
    q.heroPreset = HeroPreset;
    q.loadProvinces = LoadQuietly;
    q.canRaceHireSpecialUnit = [](int race, int type) {
        return type < 0 || IsArmyTypeProvinceHeld(race, static_cast<uint32_t>(type));
    };
    GetCampaignBonusSource().sideBonus = SideBonus;
}
