// A hero in battle: it casts until its side's mana is spent, and the registry's once-a-second
// update gives the mana back a point at a time at the interval of the hero's stat.

#include <gtest/gtest.h>

#include <vector>

#include "frame/clock/game_clock.h"
#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_tables.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/records/level_tables.h"
#include "world/units/unit.h"

namespace {

TEST(HeroMana, AHeroCastsItsManaAwayAndRegainsItAtItsStatsInterval) {
    world_test::WorldBuilder world;
    ResetHeroBlocks();
    SetGameClock(1000);
    Unit* hero = world.AddUnit("AHHX", 0, 5, 5, 100);
    ASSERT_NE(hero, nullptr);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(0, hero, 0);
    PlayerHeroBlock* block = GetPlayerHeroBlock(0);
    block->maxMana = 20;
    block->mana = 20;
    block->values[7] = 40;  // the stat that sets the mana interval (stat 8)

    const uint32_t none[4] = {};
    int casts = 0;
    while (GetSideMana(0) >= SpellManaCost(0) && casts < 100) {
        CastSpell(hero, 0, -1, none);
        ++casts;
    }
    ASSERT_EQ(casts, 20 / SpellManaCost(0));
    ASSERT_EQ(GetSideMana(0), 0);

    // Updates come once a second: a point comes with the first update at or after each tick,
    // and the next tick is planned a whole interval after that update.
    const int32_t interval = GetManaIntervalForStat(40);
    const uint32_t step = static_cast<uint32_t>((interval + 999) / 1000) * 1000;
    world.Registry().SeedUpdateTimes(true, 0);  // side 0 first updates at 142 ms
    std::vector<uint32_t> rises;
    int mana = 0;
    for (uint32_t now = 1000; now <= 1000 + 3 * step; now += 1000) {
        SetGameClock(now);
        world.Registry().UpdateAllObjects(now);
        if (GetSideMana(0) != mana) {
            mana = GetSideMana(0);
            rises.push_back(now);
        }
    }
    EXPECT_EQ(rises, (std::vector<uint32_t>{1000 + step, 1000 + 2 * step, 1000 + 3 * step}));
    EXPECT_EQ(GetSideMana(0), 3);
    ResetHeroBlocks();
}

}  // namespace
