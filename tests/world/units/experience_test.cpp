#include "world/units/experience.h"

#include <gtest/gtest.h>

#include "frame/clock/game_clock.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_pools.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace {

UnitRecord Record(int combat, int speed, int maxHp, int damage, int resistance, int strength,
                  int aura) {
    UnitRecord r;
    r.SetI16(unit_record::CombatValue, static_cast<int16_t>(combat));
    r.SetI16(unit_record::Speed, static_cast<int16_t>(speed));
    r.SetI16(unit_record::MaxHitPoints, static_cast<int16_t>(maxHp));
    r.SetI16(unit_record::HitPoints, static_cast<int16_t>(maxHp));
    r.SetI16(unit_record::Damage, static_cast<int16_t>(damage));
    r.SetI16(unit_record::Resistance, static_cast<int16_t>(resistance));
    r.SetU8(unit_record::HitEffectStrength, static_cast<uint8_t>(strength));
    r.SetU8(unit_record::HitEffectKind, 6);
    r.SetI16(unit_record::AuraRadius, static_cast<int16_t>(aura));
    return r;
}

TEST(UnitExperience, OneGainCanRaiseEveryRankWithEveryStep) {
    UnitRecord r = Record(5, 5, 20, 3, 2, 3, 1);
    tess::bytes::StoreU32(&r.bytes[unit_record::Experience], 4);
    EXPECT_EQ(AddExperience(0, r, 400), 7);
    EXPECT_EQ(r.I16(unit_record::Rank), 7);
    EXPECT_EQ(tess::bytes::LoadU32(&r.bytes[unit_record::Experience]), 404u);
    // Each step looks its row up by the value the previous step left.
    EXPECT_EQ(r.I16(unit_record::CombatValue), 17);
    EXPECT_EQ(r.I16(unit_record::Speed), 14);
    EXPECT_EQ(r.I16(unit_record::MaxHitPoints), 70);
    EXPECT_EQ(r.I16(unit_record::HitPoints), 70);
    EXPECT_EQ(r.I16(unit_record::Damage), 16);  // +1 each, +1 more from rank 4, +2 at 7
    EXPECT_EQ(r.I16(unit_record::Resistance), 15);
    EXPECT_EQ(r.U8(unit_record::HitEffectStrength), 10);
    EXPECT_EQ(r.U8(unit_record::HitEffectKind), 6);
    EXPECT_EQ(r.I16(unit_record::AuraRadius), 8);
    // Rank 7 is the last; more experience changes nothing, and ranks never fall.
    EXPECT_EQ(AddExperience(0, r, 1000), 0);
    EXPECT_EQ(r.I16(unit_record::CombatValue), 17);
    EXPECT_EQ(AddExperience(0, r, -2000), 0);
    EXPECT_EQ(r.I16(unit_record::Rank), 7);
}

TEST(UnitExperience, RankUpsRespectTheirCaps) {
    struct Case {
        int combat, speed, resistance, strength, aura;
        int rank;  // the rank reached by the step
        int combatAfter, speedAfter, resistanceAfter, strengthAfter, auraAfter;
    };
    const Case cases[] = {
        {30, 30, 29, 30, 20, 7, 30, 30, 30, 30, 20},  // everything at its cap
        {29, 29, 10, 0, 0, 1, 29, 29, 11, 0, 0},      // zero strength and aura stay zero
        {200, 5, 10, 5, 5, 1, 30, 6, 11, 6, 6},  // in no row: nothing added, then held at the cap
    };
    for (const Case& c : cases) {
        UnitRecord r = Record(c.combat, c.speed, 10, 1, c.resistance, c.strength, c.aura);
        r.SetI16(unit_record::Rank, static_cast<int16_t>(c.rank - 1));
        AssignExperienceRank(0, r);
        EXPECT_EQ(r.I16(unit_record::Rank), c.rank);
        EXPECT_EQ(r.I16(unit_record::CombatValue), c.combatAfter) << c.combat;
        EXPECT_EQ(r.I16(unit_record::Speed), c.speedAfter);
        EXPECT_EQ(r.I16(unit_record::Resistance), c.resistanceAfter);
        EXPECT_EQ(r.U8(unit_record::HitEffectStrength), c.strengthAfter);
        EXPECT_EQ(r.I16(unit_record::AuraRadius), c.auraAfter);
    }
}

TEST(UnitExperience, HeroLevelTablesHoldOutsideTheirRange) {
    const int16_t levels[] = {-3, 0, 2, 30, 31, 50, 60};
    const uint16_t experience[] = {0, 0, 10, 5000, 5500, 15000, 15000};
    const uint16_t bonus[] = {0, 0, 0, 15, 15, 15, 15};
    for (size_t i = 0; i < std::size(levels); ++i) {
        EXPECT_EQ(GetLevelExperience(levels[i]), experience[i]) << levels[i];
        EXPECT_EQ(GetLevelBonus(levels[i]), bonus[i]) << levels[i];
    }
    EXPECT_EQ(GetLevelBonus(4), 5);
    EXPECT_EQ(GetLevelBonus(19), 14);
}

TEST(UnitTimedStates, ActionPercentAndConditionLevels) {
    world_test::WorldBuilder world;
    Unit* unit = world.AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(GetActionPercent(unit), 0);
    unit->actionRunning = 1;
    unit->actionStart = 10000;
    unit->actionEnd = 12000;
    const struct {
        uint32_t clock;
        int percent;
    } times[] = {{10000, 1}, {11000, 50}, {12000, 100}, {20000, 100}};
    for (const auto& t : times) {
        SetGameClock(t.clock);
        EXPECT_EQ(GetActionPercent(unit), t.percent) << t.clock;
    }
    // A short action long past its end is done, not wrapped round to a fresh start.
    unit->actionEnd = unit->actionStart + 100;
    SetGameClock(unit->actionStart + 40000);
    EXPECT_EQ(GetActionPercent(unit), 100);
    unit->actionEnd = unit->actionStart;  // an action without length is done
    EXPECT_EQ(GetActionPercent(unit), 100);

    SetGameClock(1000);
    StartTimedCondition(unit, 0);
    EXPECT_EQ(unit->transformDamage, 2);
    EXPECT_EQ(unit->transformEnd, 16000u);
    StartTimedCondition(unit, 2);  // weaker levels do not replace a running one
    EXPECT_EQ(unit->transformKind, 0);
    EXPECT_EQ(unit->transformEnd, 16000u);
    unit->transformActive = 0;
    StartTimedCondition(unit, 2);
    EXPECT_EQ(unit->transformDamage, 1);
    EXPECT_EQ(unit->transformEnd, 181000u);
    StartTimedCondition(unit, 0);
    EXPECT_EQ(unit->transformKind, 0);
    EXPECT_EQ(unit->transformDamage, 2);
    EXPECT_EQ(unit->transformEnd, 16000u);
}

TEST(UnitTimedStates, ConditionEffectGoesBackToItsPoolWithTheUnit) {
    world_test::WorldBuilder world;
    Unit* unit = world.AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    StartTimedCondition(unit, 1);
    ASSERT_NE(unit->attachedSprite, nullptr);
    // The attached effect and the burst started on the figure; the burst runs its own time.
    const uint16_t live = GetObjectPools()->LiveCount(PoolEffectSprites);
    ReleaseObject(unit);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolEffectSprites), live - 1);
}

// When the condition runs out its effect leaves the figure and the map, and its pool slot is free
// again, not left behind where the unit stood.
TEST(UnitTimedStates, ConditionEffectIsDestroyedWhenTheConditionEnds) {
    world_test::WorldBuilder world;
    Unit* unit = world.AddUnit("AHSW", 0, 5, 5, 100);
    ASSERT_NE(unit, nullptr);
    SetGameClock(1000);
    StartTimedCondition(unit, 1);
    MapSprite* effect = unit->attachedSprite;
    ASSERT_NE(effect, nullptr);
    auto effectsInRows = [&] {
        int n = 0;
        const SpriteManager& m = world.Sprites();
        for (int r = 0; r < m.GetRowCount(); ++r) {
            for (const MapSprite* s = m.rowHeads[r]; s != nullptr; s = s->rowNext) {
                if (s->code == tess::bytes::FourCC("EF04")) ++n;
            }
        }
        return n;
    };
    ASSERT_EQ(effectsInRows(), 1);
    const uint16_t live = GetObjectPools()->LiveCount(PoolEffectSprites);
    unit->UnitUpdate(60000);  // still running
    EXPECT_EQ(unit->attachedSprite, effect);
    unit->UnitUpdate(61000);
    EXPECT_EQ(unit->transformActive, 0);
    EXPECT_EQ(unit->attachedSprite, nullptr);
    EXPECT_EQ(unit->sprite->childHead, nullptr);
    EXPECT_EQ(effectsInRows(), 0);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolEffectSprites), live - 1);
}

// A figure taken off the map lets its effects go; the one the condition had may have ended and its
// slot serve another effect by the time the condition runs out, and that one stays.
TEST(UnitTimedStates, AConditionEndingOffTheMapLeavesTheEffectsSlotAlone) {
    world_test::WorldBuilder world;
    Unit* unit = world.AddUnit("AHSW", 0, 5, 5, 100);
    ASSERT_NE(unit, nullptr);
    SetGameClock(1000);
    StartTimedCondition(unit, 1);
    MapSprite* effect = unit->attachedSprite;
    ASSERT_NE(effect, nullptr);
    unit->sprite->RemoveSprite();
    EXPECT_EQ(effect->detached, 1);
    DestroySpriteOwner(effect);  // it played out
    EffectSprite* other = AllocEffectSprite(tess::bytes::FourCC("EF01"), 0, 0, 0, 0, -1);
    ASSERT_EQ(other, effect);  // the same slot
    other->PlaceSprite(100, 100, nullptr);
    const uint16_t live = GetObjectPools()->LiveCount(PoolEffectSprites);
    unit->UnitUpdate(61000);
    EXPECT_EQ(unit->attachedSprite, nullptr);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolEffectSprites), live);
    EXPECT_EQ(other->code, tess::bytes::FourCC("EF01"));
}

}  // namespace
