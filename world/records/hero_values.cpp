/*
 * Sums a side's hero values and tests for item sets; a side without a hero gets 0 or false.
 */
#include "world/records/hero_values.h"

#include "world/not_yet_built.h"
#include "world/units/unit.h"

int GetHeroCostStat(int side) {
    const Unit* hero = GetSideHeroUnit(side);
    if (hero == nullptr) return 0;
    return GetHeroBlockStat(side, HeroStatTrade) + SumHeroItemBonus(side, HeroStatTrade) +
           FindStrongestEffect(hero, 11);
}

int GetHeroStatB(int side) {
    if (GetSideHeroUnit(side) == nullptr) return 0;
    return GetHeroBlockStat(side, HeroStatSecond) + SumHeroItemBonus(side, HeroStatSecond);
}

bool HasItemSetBonus(int side, int set) {
    const Unit* hero = GetSideHeroUnit(side);
    if (hero == nullptr || hero->GetHitPoints() < 0) return false;
    int count = 0;
    for (int slot = 0; slot < 7; ++slot) {
        const int id = GetHeroEquippedItemId(side, slot);
        // Ids from 100 on form sets of three: 103 to 105 give set 1. Without the lower bound, 98
        // and 99 would round to set 0.
        if (id >= 100 && (id - 100) / 3 == set) ++count;
    }
    return count >= 3;
}
