/*
 * Builds a hero's stats from the value in the side's block and the bonuses of the items worn,
 * which SumHeroItemBonus adds up for the other functions. The trading stat also takes the
 * strongest effect 11 on the unit. The functions that take a side answer 0 or false while it has
 * no hero unit.
 */
#include "world/heroes/hero_values.h"

#include <algorithm>

#include "frame/system/saturate.h"
#include "world/types/item_tables.h"
#include "world/units/unit.h"

int GetHeroCostStat(int side) {
    const Unit* hero = GetSideHeroUnit(side);
    if (hero == nullptr) return 0;
    return GetHeroBlockStat(side, HeroStatTrade) + SumHeroItemBonus(side, HeroStatTrade) +
           FindStrongestEffect(hero, 11);
}

int GetHeroSkillBonus2(int side) {
    if (GetSideHeroUnit(side) == nullptr) return 0;
    return GetHeroBlockStat(side, HeroStatSkill2) + SumHeroItemBonus(side, HeroStatSkill2);
}

int GetHeroStatB(int side) {
    if (GetSideHeroUnit(side) == nullptr) return 0;
    return GetHeroBlockStat(side, HeroStatSecond) + SumHeroItemBonus(side, HeroStatSecond);
}

int GetHeroBonus(const Unit* hero, int) {
    if (hero == nullptr || !hero->IsHero()) return 0;
    return GetHeroBlockStat(hero->owner, HeroStatBonus) +
           SumHeroItemBonus(hero->owner, HeroStatBonus);
}

int SumHeroItemBonus(int side, int stat) {
    const Unit* hero = GetSideHeroUnit(side);
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    if (hero == nullptr || hero->GetHitPoints() < 0 || block == nullptr) return 0;
    int sum = 0;
    for (size_t slot = 0; slot < 7; ++slot) {
        const ItemRecord& item = block->items[slot];
        if (item.IsEmpty()) continue;
        const int id = item.partType[0];
        // A treasure's stat and value come from the table, so its parts must not reach the
        // matching loop below.
        if (id > TreasurePartBase) {
            if (GetTreasureColumn3(id - TreasurePartBase) == stat)
                sum += GetTreasureColumn4(id - TreasurePartBase);
            continue;
        }
        for (size_t part = 0; part < 3; ++part) {
            if (item.partType[part] == stat) {
                sum += item.bonus[part];
                // An item counts once per stat, even if a later part has the same type.
                break;
            }
        }
    }
    return SaturateToInt16(sum);
}

bool HasItemSetBonus(int side, int set) {
    const Unit* hero = GetSideHeroUnit(side);
    if (hero == nullptr || hero->GetHitPoints() < 0) return false;
    int count = 0;
    for (int slot = 0; slot < 7; ++slot) {
        const int id = GetHeroEquippedItemId(side, slot);
        // The division groups ids in threes: 109, 110 and 111 all give set 3, while 112 gives 4.
        // An empty slot's -1 fails the first test.
        if (id >= 100 && (id - 100) / 3 == set) ++count;
    }
    return count >= 3;
}
