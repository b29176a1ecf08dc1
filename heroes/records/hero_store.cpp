/*
 * Brings a hero's counters into line before storing: 0 battles played with 3 won becomes 1, then
 * 3.
 */
#include "heroes/records/hero_store.h"

#include "world/units/experience.h"

void PrepareHeroForStore(HeroRecord& hero) {
    hero.experience = static_cast<int16_t>(GetLevelExperience(hero.level));
    if (hero.battlesPlayed == 0) hero.battlesPlayed = 1;
    if (hero.battlesPlayed < hero.battlesWon) hero.battlesPlayed = hero.battlesWon;
}
