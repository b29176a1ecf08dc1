#include "world/units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/clock/game_clock.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/combat/unit_combat.h"
#include "world/heroes/hero_block.h"

namespace {

std::vector<int16_t> g_posted;
void RecordCode(const NetMessageHeader& header, const uint8_t*, size_t) {
    g_posted.push_back(header.code);
}

// No session: this machine is not the host, as on a client of a network game.
class UnitCore : public ::testing::Test {
protected:
    world_test::WorldBuilder world;
    void SetUp() override {
        SetGameClock(10000);
        g_posted.clear();
        for (int16_t code : {516, 526, 527, 532}) SetNetCodeHandler(code, RecordCode);
    }
    // A unit of side 0 made from a record, with the next id of the side (InitUnit takes it).
    Unit* MakeUnit(const UnitRecord& record, int x, int y) {
        UnitSprite* sprite = AllocUnitSprite(tess::bytes::FourCC("AHSW"), 0, 0, 0, -1);
        if (sprite == nullptr) return nullptr;
        Unit* unit = AllocUnit(record, 0, sprite, 0xFFFFFFFFu, 0, 0);
        if (unit != nullptr) sprite->PlaceSpriteAtTile(x, y, unit);
        return unit;
    }
};

TEST_F(UnitCore, LevelDividesIntervalsAndChancesHaveAFloor) {
    const int expected[] = {3000, 2000, 1500, 1000, 750, 600, 500, 428, 375, 375};
    for (int level = 0; level <= 9; ++level) {
        EXPECT_EQ(DivideIntervalByLevel(3000, level), expected[level]) << "level " << level;
    }
    EXPECT_EQ(UnitManaInterval(3, false), 1700);
    EXPECT_EQ(UnitManaInterval(3, true), 5400);
    EXPECT_EQ(InflictionChance(10, 5), 75);
    EXPECT_EQ(InflictionChance(0, 40), 1);
}

TEST_F(UnitCore, CreationCutsTheRankAndManaComesEverySecondUpdate) {
    UnitRecord record;
    record.SetI16(unit_record::MaxHitPoints, 10);
    record.SetI16(unit_record::HitPoints, 10);
    record.SetI16(unit_record::Rank, 9);
    Unit* unit = MakeUnit(record, 4, 4);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Rank(), 7);
    EXPECT_EQ(unit->state, ObjectStateIdle);
    EXPECT_EQ(world.Registry().GetObjectById(unit->id, 0), unit);

    record.SetI16(unit_record::Rank, 3);
    unit = MakeUnit(record, 6, 6);
    ASSERT_NE(unit, nullptr);
    unit->maxMana = 10;
    std::vector<int> mana;
    for (uint32_t now = 10000; now <= 16000; now += 1000) {
        unit->UnitUpdate(now);
        mana.push_back(unit->mana);
    }
    EXPECT_EQ(mana, (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));

    unit->maxMana = 0;
    unit->mana = 0;
    unit->nextManaTick = 0;
    for (uint32_t now = 20000; now <= 30000; now += 1000) unit->UnitUpdate(now);
    EXPECT_EQ(unit->mana, 0);
}

// A side whose hero was created for the battle heals a third faster while that hero lives.
TEST_F(UnitCore, TheRecordsSightClassSetsHowFarTheFigureSees) {
    const struct {
        int16_t sightClass;
        int radius;
    } cases[] = {{0, 4}, {8, 10}, {12, 13}, {16, 19}, {22, 16}};
    int x = 2;
    for (const auto& c : cases) {
        UnitRecord record;
        record.SetI16(unit_record::MaxHitPoints, 10);
        record.SetI16(unit_record::HitPoints, 10);
        record.SetI16(unit_record::SightClass, c.sightClass);
        Unit* unit = MakeUnit(record, x, 4);
        x += 2;
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->sprite->moveSightRadius, c.radius) << "class " << c.sightClass;
        EXPECT_EQ(unit->sprite->sightRadius, c.radius) << "class " << c.sightClass;
    }
}

TEST_F(UnitCore, ALivingHeroOfTheSideShortensTheHealingInterval) {
    ResetHeroBlocks();
    Unit* unit = world.AddUnit("AHSW", 0, 4, 4, 100);
    Unit* hero = world.AddUnit("AHHX", 0, 8, 8, 200);
    Unit* other = world.AddUnit("AOSW", 1, 12, 12, 100);
    ASSERT_TRUE(unit != nullptr && hero != nullptr && other != nullptr);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    const auto interval = [](Unit* u) {
        u->record.SetI16(unit_record::HitPoints, 50);
        u->nextRegenerationTick = 0;
        u->RegenerateHealth(20000);
        return u->nextRegenerationTick - 20000;
    };
    EXPECT_EQ(interval(unit), 18000);  // no hero yet
    SetSideHeroUnit(0, hero, 0);
    EXPECT_EQ(GetHeroRegenerationFlag(0), 1);
    EXPECT_EQ(interval(unit), 12000);
    EXPECT_EQ(interval(other), 18000);  // another side's troops
    hero->record.SetI16(unit_record::HitPoints, 0);
    EXPECT_EQ(interval(unit), 18000);  // a dead hero heals nobody
    ResetHeroBlocks();
}

// A hit that leaves a unit alive plans its first healing tick when it had none; a tick already
// planned stays where it was.
TEST_F(UnitCore, AHitPlansTheFirstHealingTick) {
    ResetHeroBlocks();
    Unit* attacker = world.AddUnit("AOSW", 1, 12, 12, 100);
    ASSERT_NE(attacker, nullptr);
    struct Case {
        int32_t plannedTick;
        int32_t expectedTick;
    };
    for (const Case& c : {Case{0, 10000 + 18000}, Case{12000, 12000}}) {
        Unit* unit = world.AddUnit("AHSW", 0, 4, 4 + c.plannedTick / 1000, 100);
        ASSERT_NE(unit, nullptr);
        unit->nextRegenerationTick = c.plannedTick;
        unit->record.SetI16(unit_record::HitPoints, 60);  // as the hit-points message left it
        ReceiveDamage(unit, attacker, 40);
        EXPECT_EQ(unit->nextRegenerationTick, c.expectedTick) << c.plannedTick;
    }
}

TEST_F(UnitCore, PoisonDrainsToAnEighthAndEndsAfterTenMinutes) {
    Unit* unit = world.AddUnit("AHSW", 0, 4, 4, 100);
    ASSERT_NE(unit, nullptr);
    unit->record.SetI16(unit_record::Resistance, 0);
    unit->record.SetI16(unit_record::HitPoints, 14);
    ASSERT_TRUE(unit->CanBePoisoned());
    unit->SetPoisoned(true);
    EXPECT_EQ(unit->poisonEnd, 10000u + 600000u);
    EXPECT_FALSE(unit->CanBePoisoned());
    EXPECT_FALSE(unit->CanBeDiseased());
    for (uint32_t now = 11000; now < 20000; now += 1000) unit->UnitUpdate(now);
    EXPECT_EQ(unit->GetHitPoints(), 12);  // 12 is not above 100 >> 3
    // After the poison ends the unit heals again.
    unit->UnitUpdate(10000 + 600001);
    EXPECT_EQ(unit->poisoned, 0);
    unit->UnitUpdate(10000 + 700000);
    EXPECT_GT(unit->GetHitPoints(), 12);

    unit->SetDiseased(true);
    EXPECT_EQ(unit->diseaseEnd, 10000u + 600000u);
    EXPECT_FALSE(unit->CanBeDiseased());
    const int16_t hp = unit->GetHitPoints();
    for (uint32_t now = 11000; now < 60000; now += 1000) unit->UnitUpdate(now);
    EXPECT_EQ(unit->GetHitPoints(), hp);  // no regeneration while diseased
}

TEST_F(UnitCore, HitsOnAClientPostTheirMarksButChangeNoHitPoints) {
    Unit* striker = world.AddUnit("AHSW", 0, 4, 4);
    Unit* victim = world.AddUnit("AOGR", 1, 5, 4, 30);
    Building* tower = world.AddBuilding("BHTW", 1, 8, 8);
    ASSERT_TRUE(striker && victim && tower);
    striker->strikeDamage = 7;
    striker->StrikeTarget(victim);
    striker->StrikeTarget(tower);
    EXPECT_EQ(victim->GetHitPoints(), 30);
    EXPECT_EQ(tower->GetHitPoints(), 100);
    // Hit kind 4 marks the spot on every machine even when the hit does not kill.
    striker->ApplyHit(victim, 5, 4, 0);
    EXPECT_EQ(g_posted, (std::vector<int16_t>{527}));
    EXPECT_EQ(striker->pendingHitPoints, 25);
    EXPECT_EQ(victim->GetHitPoints(), 30);
    g_posted.clear();
    striker->ApplyHit(victim, 40, 3, 0);
    EXPECT_EQ(g_posted, (std::vector<int16_t>{526}));
}

// The objects in a side's list, walked at most 64 steps so that a looped list shows as too long.
std::vector<WorldObject*> SideList(const ObjectRegistry& registry, int side) {
    std::vector<WorldObject*> list;
    for (WorldObject* o = registry.sideHeads[side]; o != nullptr && list.size() < 64;
         o = o->sideNext) {
        list.push_back(o);
    }
    return list;
}

TEST_F(UnitCore, InitialisingAListedUnitAgainKeepsEachListWhole) {
    struct Case {
        int16_t newOwner;
        size_t side0;
        size_t side1;
    };
    for (const Case c : {Case{0, 3, 0}, Case{1, 2, 1}}) {
        SCOPED_TRACE(c.newOwner);
        Unit* units[3] = {world.AddUnit("AHSW", 0, 2, 2), world.AddUnit("AHSW", 0, 4, 2),
                          world.AddUnit("AHSW", 0, 6, 2)};
        ASSERT_TRUE(units[0] && units[1] && units[2]);
        ASSERT_EQ(SideList(world.Registry(), 0).size(), 3u);
        Unit* middle = units[1];
        const int32_t id = static_cast<int32_t>(middle->id);
        middle->InitUnit(middle->record, c.newOwner, middle->sprite, id, 0, 0);
        middle->AddToPlayerList();
        const auto side0 = SideList(world.Registry(), 0);
        const auto side1 = SideList(world.Registry(), 1);
        EXPECT_EQ(side0.size(), c.side0);
        EXPECT_EQ(side1.size(), c.side1);
        EXPECT_EQ(std::count(side0.begin(), side0.end(), middle) +
                      std::count(side1.begin(), side1.end(), middle),
                  1);
        world.Registry().Clear();  // looped forever on a doubly linked unit
        EXPECT_TRUE(SideList(world.Registry(), 0).empty());
        world.Sprites().ClearSpriteRows();
    }
}

}  // namespace
