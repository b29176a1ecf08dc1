#include "world/units/status_pass.h"

#include <gtest/gtest.h>

#include <vector>

#include "battlescreen/screen/battle_screen.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "interface/campaign_map_links.h"
#include "map/map_links.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/session/session.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

// A battle that this machine hosts, sides 0 to 2 present: only a host lays auras on.
class StatusPass : public ::testing::Test {
protected:
    platform::session::LoopbackNetwork loopback;
    world_test::WorldBuilder* world = nullptr;

    void SetUp() override {
        platform::session::SessionOptions options;
        options.transports = &loopback;
        options.broadcastAddress = platform::session::LoopbackAddress();
        platform::session::SessionGuid app;
        app.bytes[0] = 0x32;
        ASSERT_TRUE(CreateNetSession(app, options));
        GetNetSession()->InitNetConnection(nullptr, 1);
        GetNetSession()->OpenNetSession("Battle", 1, DispatchNetMessage);
        ASSERT_TRUE(IsNetHost());
        world = new world_test::WorldBuilder;
        world->AddArmyType("AHSW", 0);
        for (int side : {0, 1, 2}) SetSidePresent(side, true);
        SetGameRunState(2);
        SeedGameRandom(12345);
    }
    void TearDown() override {
        for (int side : {0, 1, 2}) SetSidePresent(side, false);
        SetGameRunState(2);
        ResetHeroBlocks();
        delete world;
        FreeNetSession();
    }
    // One working run of the pass.
    void Pass() {
        for (int i = 0; i < StatusPassInterval; ++i) RunUnitStatusPass();
    }
    Unit* AuraUnit(int side, int x, int y, uint8_t kind, uint8_t strength, uint8_t radius) {
        Unit* u = world->AddUnit("AHSW", side, x, y);
        u->record.SetU8(unit_record::HitEffectKind, kind);
        u->record.SetU8(unit_record::HitEffectStrength, strength);
        u->record.SetI16(unit_record::AuraRadius, radius);
        return u;
    }
};

TEST_F(StatusPass, ResistedAuraShieldsForThirtyPassesThenEveryFlagClears) {
    Unit* victim = world->AddUnit("AHSW", 0, 5, 5);
    victim->record.SetI16(unit_record::Resistance, 30);  // threshold 1: resists unless it rolls 1
    AuraUnit(1, 6, 5, 2, 20, 3);
    Pass();
    ASSERT_EQ(victim->Condition(), StatusResisted);
    EXPECT_EQ(victim->statusCountdown, 30);
    // Now without resistance the aura would hold it at once, but the shield lasts.
    victim->record.SetI16(unit_record::Resistance, 0);
    for (int pass = 1; pass < 30; ++pass) {
        Pass();
        ASSERT_EQ(victim->Condition(), StatusResisted) << pass;
    }
    Pass();  // the thirtieth: the countdown ends and clears every flag, then the aura takes hold
    EXPECT_EQ(victim->Condition(), StatusHeld);
    EXPECT_EQ(victim->statusCountdown, 15);
}

TEST_F(StatusPass, OwnKindsAndAlliesAreSpared) {
    SetSidesAllied(0, 2, true);
    struct Case {
        uint8_t victimKind;
        int auraSide;
        uint8_t auraKind;
        uint16_t expected;
    };
    const Case cases[] = {
        {2, 1, 1, 0},                    // kind 2 throws off every aura
        {3, 1, 3, 0},                    // its own kind
        {3, 1, 1, StatusWeakened},       // other kinds still reach it
        {3, 1, 4, StatusNoResistances},  //
        {0, 2, 2, 0},                    // an ally's aura never
    };
    int x = 3;
    for (const Case& c : cases) {
        Unit* victim = world->AddUnit("AHSW", 0, x, 10);
        victim->record.SetU8(unit_record::HitEffectKind, c.victimKind);
        AuraUnit(c.auraSide, x, 11, c.auraKind, 40, 2);
        x += 6;
        Pass();
        EXPECT_EQ(victim->Condition(), c.expected) << int(c.victimKind) << " " << int(c.auraKind);
        // Out of each other's reach for the next case.
        victim->sprite->MoveSpriteToTile(x - 6, 25);
    }
}

TEST_F(StatusPass, HeldUnitsLoseTheirOrdersOnlyWhenHeldAlone) {
    Unit* held = world->AddUnit("AHSW", 0, 5, 5);
    Unit* both = world->AddUnit("AHSW", 0, 15, 5);
    for (Unit* u : {held, both}) {
        OrderMoveTo(u, u->sprite->cellX, 20, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace,
                    false, nullptr);
        ASSERT_NE(u->orders.head, nullptr);
        u->statusCountdown = 1;
    }
    held->record.SetI16(unit_record::Condition, StatusHeld);
    both->record.SetI16(unit_record::Condition, StatusHeld | StatusWeakened);
    Pass();
    EXPECT_EQ(held->orders.head, nullptr);
    EXPECT_EQ(held->state, ObjectStateIdle);
    EXPECT_NE(both->orders.head, nullptr);
    EXPECT_EQ(held->Condition(), 0);
    EXPECT_EQ(both->Condition(), 0);
}

// A pool that no longer holds the lists' records (a loaded registry's): the next pass starts its
// lists afresh and the auras still act.
TEST_F(StatusPass, ListsIntoAPoolThatNoLongerHoldsThemEndAndAreMadeAgain) {
    Unit* victim = world->AddUnit("AHSW", 0, 5, 5);
    AuraUnit(1, 6, 5, 2, 20, 3);
    Pass();
    ASSERT_EQ(victim->Condition(), StatusHeld);
    for (StatusSourceRecord& r : GetObjectRegistry()->statusSources) r = StatusSourceRecord{};
    victim->statusCountdown = 1;
    Pass();  // the countdown ends, then the aura takes hold again
    EXPECT_EQ(victim->Condition(), StatusHeld);
    EXPECT_EQ(victim->statusCountdown, 15);
}

// Disease and auras meet the resistance the unit fights with: the larger of its own and its
// hero's, and its buff, not the record's value alone.
TEST_F(StatusPass, DiseaseAndAurasMeetTheResistanceTheUnitFightsWith) {
    struct Case {
        int side;
        int16_t own, hero;
        uint8_t buff;
    };
    // 2 x 20 + 5 = 45 passes to each step of the penalty in every case.
    const Case cases[] = {{0, 20, 0, 0}, {1, 2, 20, 0}, {2, 2, 0, 18}};
    std::vector<Unit*> sick;
    Unit* heroOfSide1 = nullptr;
    for (const Case& c : cases) {
        Unit* u = world->AddUnit("AHSW", c.side, 3 + 6 * c.side, 3);
        u->record.SetI16(unit_record::Resistance, c.own);
        if (c.hero != 0) {
            Unit* hero = world->AddUnit("AHSW", c.side, 3 + 6 * c.side, 19, 100);
            hero->record.SetU8(unit_record::HeroFlag, 1);
            hero->record.SetI16(unit_record::Resistance, c.hero);
            SetSideHeroUnit(c.side, hero, 0);
            heroOfSide1 = hero;
        }
        if (c.buff != 0) {
            u->speedBonus = 1;
            u->speedBonusEnd = 0xFFFFFFFF;
            u->buffResistanceValue = c.buff;
        }
        u->diseased = 1;
        sick.push_back(u);
    }
    for (int pass = 1; pass <= 45; ++pass) {
        Pass();
        for (size_t i = 0; i < sick.size(); ++i) {
            ASSERT_EQ(sick[i]->diseasePenalty, pass == 45 ? 1 : 0) << i << " pass " << pass;
        }
    }

    // A hero's resistance of 30 against an aura of strength 20: threshold 1, resisted unless
    // the roll is 1; with the unit's own 0 the aura would always hold it.
    Unit* victim = world->AddUnit("AHSW", 1, 9, 12);
    victim->record.SetI16(unit_record::Resistance, 0);
    ASSERT_NE(heroOfSide1, nullptr);
    heroOfSide1->record.SetI16(unit_record::Resistance, 30);
    AuraUnit(0, 10, 12, 2, 20, 3);
    Pass();
    EXPECT_EQ(victim->Condition(), StatusResisted);
}

TEST_F(StatusPass, NothingMovesWhileTheGameIsHaltedOrPaused) {
    Unit* u = world->AddUnit("AHSW", 0, 5, 5);
    u->statusCountdown = 2;
    SetGameRunState(1);
    Pass();
    SetGameRunState(2);
    const int16_t speed = GetGameSpeed();
    SetGameSpeed(0);
    Pass();
    SetGameSpeed(speed);
    EXPECT_EQ(u->statusCountdown, 2);
    Pass();
    EXPECT_EQ(u->statusCountdown, 1);
}

}  // namespace
