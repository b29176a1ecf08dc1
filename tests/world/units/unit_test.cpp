#include "world/units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/clock/game_clock.h"
#include "frame/settings/program_options.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "terrain/grid/view_redraw.h"
#include "tests/audio/audio_test_support.h"
#include "tests/world/world_builder.h"
#include "world/combat/unit_combat.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/heroes/hero_block.h"
#include "world/mapservices/map_weather.h"
#include "world/objects/object_pools.h"
#include "world/objects/panel_notices.h"
#include "world/records/level_tables.h"
#include "world/sides/side_records.h"
#include "world/sprites/effect_starts.h"

void InstallEffectStarts();

namespace {

std::vector<int16_t> g_posted;
bool g_night = false;
int g_panelNotices = 0;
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
        for (int16_t code : {516, 518, 526, 527, 532}) SetNetCodeHandler(code, RecordCode);
    }
    void TearDown() override {
        GetMapWeather() = MapWeather{};
        GetCampaignBonusSource().sideBonus = nullptr;
        GetPanelNotices().unitChanged = nullptr;
        for (int side = 0; side < 2; ++side) SetSideComputerControlled(side, false);
        ResetHeroBlocks();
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

// A troop's mana interval is shortened by a computer side's AI level and divided by the side's
// campaign mana bonus as an upgrade level would divide it.
TEST_F(UnitCore, ComputerLevelAndCampaignBonusShortenATroopsManaInterval) {
    GetCampaignBonusSource().sideBonus = [](int side, CampaignSideBonus& out) {
        if (side != 1) return false;
        out.manaRegeneration = 2;
        return true;
    };
    struct Case {
        int side;
        bool computer;
        uint16_t aiLevel;
        int32_t interval;
    } const cases[] = {
        {0, false, 6, 1700},      // a human side's level does not count
        {0, true, 2, 1700},       // nor do the three lowest levels
        {0, true, 3, 1500},       // 1700 - 200
        {0, true, 6, 1100},       // 1700 - 600
        {0, true, 7, 1300},       // 1700 - 400
        {1, false, 0, 1700 / 2},  // campaign bonus 2: halved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "side " << c.side << " level " << c.aiLevel);
        SetSideComputerControlled(c.side, c.computer);
        GetSideRecord(c.side)->aiLevel = c.aiLevel;
        Unit* unit = world.AddUnit("AHSW", c.side, 4 + 2 * c.side, 4);
        ASSERT_NE(unit, nullptr);
        unit->record.SetI16(unit_record::Rank, 3);
        unit->maxMana = 10;
        unit->nextManaTick = 0;
        unit->RegenerateMana(50000);
        EXPECT_EQ(unit->nextManaTick - 50000, c.interval);
        SetSideComputerControlled(c.side, false);
        GetSideRecord(c.side)->aiLevel = 0;
        world.Registry().Clear();
        world.Sprites().ClearSpriteRows();
    }
}

// Healing by day and by night, for troops and for a hero of stat 50: troops that heal only by
// day heal twice as fast then and wait the night out; a side's hero sets the interval by its
// stat, and the hero itself heals faster with its seventh treasure set and as class 15.
TEST_F(UnitCore, TroopsAndHeroesHealByDayAndByNight) {
    GetMapWeather().exists = [] { return true; };
    GetMapWeather().isNight = [] { return g_night; };
    const int32_t base = GetRegenerationIntervalForStat(2);
    const int32_t stat50 = GetRegenerationIntervalForStat(50) * 2 / 3;  // the hero lives
    enum Who { Troop, TroopWithHero, Hero };
    struct Case {
        const char* what;
        Who who;
        bool dayHealer;
        bool night;
        int heroClass;
        bool treasureSet7;
        int32_t interval;  // -1: the night's 5000 ms wait, without healing
    } const cases[] = {
        {"troop by day", Troop, false, false, 0, false, base},
        {"troop by night", Troop, false, true, 0, false, base},
        {"day healer by day", Troop, true, false, 0, false, base / 2},
        {"day healer by night", Troop, true, true, 0, false, -1},
        {"troop of a hero's side", TroopWithHero, false, false, 0, false, stat50},
        {"hero", Hero, false, false, 0, false, stat50},
        {"hero of class 15", Hero, false, false, 15, false, stat50 * 2 / 3},
        {"hero with treasure set 7", Hero, false, false, 0, true, stat50 / 3},
        {"day-healing hero by night", Hero, true, true, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHeroBlocks();
        g_night = c.night;
        Unit* unit = world.AddUnit("AHSW", 0, 4, 4, 50);
        ASSERT_NE(unit, nullptr);
        unit->record.SetI16(unit_record::MaxHitPoints, 100);
        unit->flags = c.dayHealer ? (unit->flags | UnitFlagDayRegeneration)
                                  : (unit->flags & ~UnitFlagDayRegeneration);
        if (c.who != Troop) {
            Unit* hero = c.who == Hero ? unit : world.AddUnit("AHHX", 0, 8, 8, 100);
            ASSERT_NE(hero, nullptr);
            hero->record.SetU8(unit_record::HeroFlag, 1);
            SetSideHeroUnit(0, hero, c.heroClass);
            PlayerHeroBlock* block = GetPlayerHeroBlock(0);
            block->values[1] = 50;  // stat 2
            if (c.treasureSet7) {
                for (size_t slot = 0; slot < 3; ++slot) {
                    block->items[slot].slotInUse = 0;
                    block->items[slot].partType[0] = 121 + static_cast<int32_t>(slot);
                }
            }
        }
        unit->nextRegenerationTick = 0;
        unit->RegenerateHealth(20000);
        const int32_t planned = unit->nextRegenerationTick - 20000;
        // At the planned tick the unit heals one point, unless the night holds it back.
        unit->RegenerateHealth(static_cast<uint32_t>(unit->nextRegenerationTick));
        if (c.interval < 0) {
            EXPECT_EQ(planned, 5000);
            EXPECT_EQ(unit->GetHitPoints(), 50);
        } else {
            EXPECT_EQ(planned, c.interval);
            EXPECT_EQ(unit->GetHitPoints(), 51);
        }
        world.Registry().Clear();
        world.Sprites().ClearSpriteRows();
    }
}

// Every update that changed a unit tells the control panel, so that a chosen unit's page shows
// its mana and hit points as they come back; an update that changed nothing stays silent.
TEST_F(UnitCore, ThePanelHearsOfEachUpdateThatChangedTheUnit) {
    g_panelNotices = 0;
    GetPanelNotices().unitChanged = [](const Unit*, int kind) {
        if (kind == 0) ++g_panelNotices;
    };
    Unit* unit = world.AddUnit("AHSW", 0, 4, 4);
    ASSERT_NE(unit, nullptr);
    unit->record.SetI16(unit_record::Rank, 3);
    unit->maxMana = 3;
    for (uint32_t now = 10000; now <= 20000; now += 1000) unit->UnitUpdate(now);
    EXPECT_EQ(unit->mana, 3);
    EXPECT_EQ(g_panelNotices, 3);
}

// The figure shows the buff's pace; the update that ends the buff draws it anew.
TEST_F(UnitCore, TheFigureIsRedrawnWhenItsSpeedBonusEnds) {
    static int redraws = 0;
    ViewRedraw& redraw = GetViewRedraw();
    const ViewRedraw saved = redraw;
    redraw.addDirtyRect = [](TerrainView*, int, int, int, int, bool) { ++redraws; };
    Unit* unit = world.AddUnit("AHSW", 0, 4, 4);
    ASSERT_NE(unit, nullptr);
    unit->sprite->drawRect = SpriteRect{100, 100, 20, 20};
    unit->speedBonus = 1;
    unit->speedBonusAmount = 3;
    unit->speedBonusEnd = 15000;
    redraws = 0;
    unit->UnitUpdate(15000);
    EXPECT_EQ(unit->speedBonus, 1);
    EXPECT_EQ(redraws, 0);
    unit->UnitUpdate(16000);
    EXPECT_EQ(unit->speedBonus, 0);
    EXPECT_EQ(redraws, 1);
    redraw = saved;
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
    GetPlayerHeroBlock(0)->values[1] = 2;  // the hero's stat 2 sets the interval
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

// The sick unit's ticks wait by the resistance it fights with (here its hero's), and a new
// disease counts its worsening from nothing.
TEST_F(UnitCore, SicknessTicksWaitByTheResistanceTheUnitFightsWith) {
    Unit* unit = world.AddUnit("AHSW", 0, 4, 4, 100);
    Unit* hero = world.AddUnit("AHSW", 0, 9, 9, 100);
    ASSERT_TRUE(unit && hero);
    unit->record.SetI16(unit_record::Resistance, 0);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    hero->record.SetI16(unit_record::Resistance, 10);
    SetSideHeroUnit(0, hero, 0);
    unit->SetPoisoned(true);
    EXPECT_EQ(unit->nextRegenerationTick, 10000 + 10 * 128 + 500);
    unit->SetPoisoned(false);
    unit->diseaseTicks = 7;
    unit->SetDiseased(true);
    EXPECT_EQ(unit->nextRegenerationTick, 10000 + 10 * 128 + 500);
    EXPECT_EQ(unit->diseaseTicks, 0);
}

TEST_F(UnitCore, HitsOnAClientPostTheirMarksButChangeNoHitPoints) {
    Unit* striker = world.AddUnit("AHSW", 0, 4, 4);
    Unit* victim = world.AddUnit("AOGR", 1, 5, 4, 30);
    Building* tower = world.AddBuilding("BHTW", 1, 8, 8);
    ASSERT_TRUE(striker && victim && tower);
    striker->strikeDamage = 7;
    // The client shows the unit's burst and the building's dust, though their hit points wait
    // for the host's word.
    GetProgramOptions().options.damageEffects = 1;
    GetProgramOptions().options.visualEffects = 3;
    const uint16_t particles = GetObjectPools()->LiveCount(PoolParticles);
    striker->StrikeTarget(victim);
    striker->StrikeTarget(tower);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolParticles), particles + 2);
    ResetProgramOptions();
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

// A strike that poisons or diseases its target posts the target's new state to every machine,
// as a missile's does; a hero wearing the seventh treasure set is proof against both.
TEST_F(UnitCore, AStrikeThatSickensPostsTheTargetsState) {
    struct Case {
        const char* what;
        uint8_t hitEffect;
        bool heroWithSet7;
        bool sickened;
    } const cases[] = {
        {"poison", HitEffectPoison, false, true},
        {"disease", HitEffectDisease, false, true},
        {"poison on a hero with set 7", HitEffectPoison, true, false},
        {"disease on a hero with set 7", HitEffectDisease, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHeroBlocks();
        g_posted.clear();
        Unit* striker = world.AddUnit("AOSW", 1, 4, 4);
        Unit* victim = world.AddUnit("AHHX", 0, 5, 4, 50);
        ASSERT_TRUE(striker && victim);
        striker->record.SetU8(unit_record::HitEffectKind, c.hitEffect);
        striker->record.SetU8(unit_record::HitEffectStrength, 100);  // a sure roll
        if (c.heroWithSet7) {
            victim->record.SetU8(unit_record::HeroFlag, 1);
            SetSideHeroUnit(0, victim, 0);
            PlayerHeroBlock* block = GetPlayerHeroBlock(0);
            for (size_t slot = 0; slot < 3; ++slot) {
                block->items[slot].slotInUse = 0;
                block->items[slot].partType[0] = 121 + static_cast<int32_t>(slot);
            }
        }
        striker->ApplyHit(victim, 1, 0, 0);
        EXPECT_EQ(victim->poisoned != 0 || victim->diseased != 0, c.sickened);
        EXPECT_EQ(std::count(g_posted.begin(), g_posted.end(), int16_t{518}), c.sickened ? 1 : 0);
        world.Registry().Clear();
        world.Sprites().ClearSpriteRows();
    }
}

// Falling sick shows its effect on the unit and plays its sound, each kind's sound at most once
// a second of real time however many units fall sick together.
class UnitSickness : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        MakeSoundSystem();
        MakeArchives({"Poison.wav", "Disease.wav"}, {});
        tess::clock::InstallClock(&clock);
        SetGameClock(10000);
        InstallEffectStarts();
    }
    void TearDown() override {
        GetEffectStarts() = EffectStarts{};
        tess::clock::InstallClock(nullptr);
        AudioFixture::TearDown();
    }
    tess::clock::ManualClock clock{50000};
    world_test::WorldBuilder world;
};

TEST_F(UnitSickness, EachKindSoundsAtMostOnceASecond) {
    Unit* units[4] = {};
    for (int i = 0; i < 4; ++i) {
        units[i] = world.AddUnit("AHSW", 0, 2 + 2 * i, 2);
        ASSERT_NE(units[i], nullptr);
    }
    units[0]->SetPoisoned(true);
    EXPECT_EQ(device->played.size(), 1u);
    units[1]->SetPoisoned(true);
    EXPECT_EQ(device->played.size(), 1u);
    units[2]->SetDiseased(true);  // the other kind's sound has a clock of its own
    EXPECT_EQ(device->played.size(), 2u);
    // The effects rise two rows below the figure's cell, in front of it.
    EXPECT_NE(world.Sprites().FindNearestSpriteByCode(tess::bytes::FourCC("EZ51"), 2, 4, 0),
              nullptr);
    EXPECT_NE(world.Sprites().FindNearestSpriteByCode(tess::bytes::FourCC("EZ51"), 4, 4, 0),
              nullptr);
    EXPECT_NE(world.Sprites().FindNearestSpriteByCode(tess::bytes::FourCC("EZ52"), 6, 4, 0),
              nullptr);
    clock.Advance(999);
    units[3]->SetPoisoned(true);
    EXPECT_EQ(device->played.size(), 2u);
    units[3]->SetPoisoned(false);
    clock.Advance(1);
    units[3]->SetPoisoned(true);
    EXPECT_EQ(device->played.size(), 3u);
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
