// The automatic abilities on a small battle: the weighted target search, one object's dispatch,
// the pass of a computer side and its building repairs.

#include "ai/abilities/abilities.h"

#include <gtest/gtest.h>

#include <vector>

#include "ai/ai_state.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "frame/system/random_numbers.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "scenario/battle/battle_world.h"
#include "tests/ai/ai_fixture.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

struct Sent {
    int16_t code = 0;
    std::vector<uint8_t> payload;
};
std::vector<Sent> g_sent;

void Record(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    g_sent.push_back({header.code, std::vector<uint8_t>(payload, payload + size)});
}

constexpr int16_t RecordedCodes[] = {274, 500, 514, 515, NetCodeSpellEffect};

class Abilities : public ai_test::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        for (int16_t code : RecordedCodes) SetNetCodeHandler(code, Record);
        g_sent.clear();
        for (const char* code : {"AKNX", "AONX", "AEDX", "AWNX"}) world->AddArmyType(code, 0);
        MakeSide(0, -1);
        MakeSide(1, 5);
        MakeSide(2, 5);
        SetGameClock(100000);
        // This machine runs every side, as the host runs its computer sides.
        GetBattleState().playMode = 0;
    }
    void TearDown() override {
        for (int16_t code : RecordedCodes) SetNetCodeHandler(code, nullptr);
        GetBattleState().playMode = 1;
        AiFixture::TearDown();
    }
    int SentCount(int16_t code) const {
        int n = 0;
        for (const Sent& s : g_sent) n += s.code == code ? 1 : 0;
        return n;
    }
    Unit* Caster(const char* code, int side, int x, int y, int mana) {
        Unit* u = world->AddUnit(code, side, x, y, 100);
        u->mana = u->maxMana = static_cast<int16_t>(mana);
        return u;
    }
    Building* AddBuilding(int side, int x, int y, int hitPoints, int maxHitPoints) {
        Building* b = world->AddBuilding("BBHX", side, x, y);
        b->SetRecI16(building_record::MaxHitPoints, static_cast<int16_t>(maxHitPoints));
        b->SetHitPoints(static_cast<int16_t>(hitPoints));
        return b;
    }
};

// Each object weighs its maximum hit points / 32 + 1; the walk stops once the need is met.
TEST_F(Abilities, TargetCountWeighsObjectsByTheirHitPoints) {
    struct Case {
        const char* name;
        std::vector<int> enemyHitPoints;
        int need;
        int expected;
    };
    const Case cases[] = {
        {"three small units", {20, 25, 31}, 10, 3},
        {"one unit of 64", {64}, 10, 3},
        {"one unit of 31", {31}, 10, 1},
        {"stops at the need", {20, 20, 20, 20}, 2, 2},
        {"dead units are not taken", {0}, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<world_test::WorldBuilder>(64);
        world->AddArmyType("AHSX", 0);
        MakeSide(0, -1);
        MakeSide(1, 5);
        int x = 20;
        for (int hp : c.enemyHitPoints) {
            Unit* u = world->AddUnit("AHSX", 1, x++, 20, static_cast<int16_t>(hp));
            u->record.SetI16(unit_record::MaxHitPoints, static_cast<int16_t>(hp == 0 ? 10 : hp));
        }
        // A friendly unit and an enemy outside the radius never count against side 0.
        world->AddUnit("AHSX", 0, 21, 21, 200);
        world->AddUnit("AHSX", 1, 40, 20, 200);
        EXPECT_EQ(FindAbilityTargets(21, 20, {6, 0, TargetsEnemies, 1, 4, 0, c.need}), c.expected);
    }
}

TEST_F(Abilities, EnemiesNearCountOnlyMarkedHostileUnits) {
    Building* b = AddBuilding(0, 10, 10, 100, 100);
    Unit* enemy = world->AddUnit("AHSX", 1, 14, 10, 40);
    EXPECT_FALSE(AreEnemiesNear(b));
    enemy->flags |= 1u << 27;
    EXPECT_TRUE(AreEnemiesNear(b));
    enemy->secondMark = 1;  // a unit under the timed mark is passed by
    EXPECT_FALSE(AreEnemiesNear(b));
}

// "AKNX" casts the pillar of fire for any owner; its summons and storm only for another player.
// With nothing around, the local unit rolls no die at all, the computer's tries its chances.
TEST_F(Abilities, LocalCasterTriesOnlyTheRoutinesOfEveryOwner) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        Unit* u = Caster("AKNX", side, 30 + 10 * side, 30, 200);
        const RandomState before = GetFrameState().random;
        EXPECT_FALSE(UseSpecialAbility(u));
        const RandomState& after = GetFrameState().random;
        const bool rolled = after.s0 != before.s0 || after.s1 != before.s1;
        EXPECT_EQ(rolled, side == 1);
        EXPECT_EQ(u->mana, 200);
    }
}

TEST_F(Abilities, CasterPaysManaOnlyForASpellThatWentAhead) {
    Unit* u = Caster("AKNX", 0, 30, 30, 200);
    world->AddUnit("AHSX", 1, 31, 30, 100);
    world->AddUnit("AHSX", 1, 32, 30, 100);
    ASSERT_TRUE(UseSpecialAbility(u));
    EXPECT_EQ(u->mana, 200 - 35);
    EXPECT_EQ(SentCount(NetCodeSpellEffect), 1);
    u->mana = 34;  // short of the pillar's cost: nothing happens
    g_sent.clear();
    EXPECT_FALSE(UseSpecialAbility(u));
    EXPECT_EQ(u->mana, 34);
    EXPECT_TRUE(g_sent.empty());
}

// Call lightning: three weight of enemies, or exactly one while the caster is hurt.
TEST_F(Abilities, CallLightningWaitsForEnoughEnemiesOrAWoundedCaster) {
    struct Case {
        const char* name;
        int enemies;
        int casterHitPoints;
        bool casts;
    };
    const Case cases[] = {
        {"three small enemies", 3, 100, true},
        {"two small enemies", 2, 100, false},
        {"one enemy, caster hurt", 1, 39, true},
        {"two enemies, caster hurt", 2, 39, false},
    };
    int x = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* u = Caster("AWNX", 0, x, 50, 100);
        u->record.SetI16(unit_record::HitPoints, static_cast<int16_t>(c.casterHitPoints));
        for (int i = 0; i < c.enemies; ++i) world->AddUnit("AHSX", 1, x + 1 + i, 51, 20);
        EXPECT_EQ(UseSpecialAbility(u), c.casts);
        EXPECT_EQ(u->mana, c.casts ? 60 : 100);
        x += 15;
    }
}

TEST_F(Abilities, ComputerUnitRaisesItsWardOnceAndSaysSo) {
    Unit* u = Caster("AHSX", 1, 20, 20, 0);
    u->wardRequest = 1;
    u->aiWish = 1;
    ASSERT_TRUE(UseSpecialAbility(u));
    EXPECT_EQ(u->wardRequest, 0);
    EXPECT_EQ(u->aiWish, 0);
    ASSERT_EQ(SentCount(514), 1);
    const std::vector<uint8_t>& p = g_sent.back().payload;
    ASSERT_EQ(p.size(), 194u);
    EXPECT_EQ(LoadU16(p.data()), 1);
    EXPECT_EQ(LoadU16(p.data() + 2), u->id);
    EXPECT_EQ(LoadU32(p.data() + 66), 1u);
}

// A level-1 computer side acts on one pass in twenty; a refused roll leaves its time alone.
TEST_F(Abilities, LowLevelSideUsesAbilitiesOnAboutOnePassInTwenty) {
    MakeSide(1, 1);
    Unit* u = Caster("AONX", 1, 20, 20, 0);
    u->aiWish = 1;
    int ran = 0;
    const int passes = 2000;
    for (int i = 0; i < passes; ++i) {
        GetAIState().abilityPasses.nextAbilityTime[1] = 0;
        AIUseAbilities(1);
        if (GetAIState().abilityPasses.nextAbilityTime[1] != 0) {
            ++ran;
            EXPECT_EQ(GetAIState().abilityPasses.nextAbilityTime[1], GetGameClock() + 1000);
        }
    }
    EXPECT_GT(ran, passes / 20 / 2);
    EXPECT_LT(ran, passes / 20 * 2);
}

TEST_F(Abilities, PassStopsAtTheFirstObjectThatActedAndComesBackSooner) {
    Unit* first = Caster("AWNX", 2, 20, 20, 100);
    Unit* second = Caster("AWNX", 2, 22, 20, 100);
    first->aiWish = second->aiWish = 1;
    for (int i = 0; i < 3; ++i) world->AddUnit("AHSX", 1, 21 + i, 21, 20);
    AIUseAbilities(2);
    EXPECT_EQ(first->mana + second->mana, 160);
    EXPECT_EQ(GetAIState().abilityPasses.nextAbilityTime[2], GetGameClock() + 250);
    AIUseAbilities(2);  // too early
    EXPECT_EQ(first->mana + second->mana, 160);
}

// Sixteenths of the maximum: 10/16 is repaired at once; 13/16 only after eleven passes in a row
// that repaired nothing.
TEST_F(Abilities, RepairsFollowTheSixteenthsThreshold) {
    struct Case {
        const char* name;
        int hitPoints;
        int idlePasses;
        bool repaired;
    };
    const Case cases[] = {
        {"10/16 at once", 100, 0, true},
        {"11/16 not at once", 110, 0, false},
        {"11/16 after ten idle passes", 110, 10, false},
        {"11/16 after eleven idle passes", 110, 11, true},
        {"13/16 after eleven idle passes", 130, 11, true},
        {"14/16 never", 140, 11, false},
        {"a ruin is not repaired", 0, 0, false},
    };
    int x = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Building* b = AddBuilding(1, x, 40, c.hitPoints, 160);
        GetAIState().abilityPasses.idleRepairPasses[1] = static_cast<int16_t>(c.idlePasses);
        GetAIState().abilityPasses.nextRepairTime[1] = 0;
        g_sent.clear();
        AIRepairBuildings(1);
        ASSERT_EQ(SentCount(274), c.repaired ? 1 : 0);
        if (c.repaired) {
            const std::vector<uint8_t>& p = g_sent.back().payload;
            ASSERT_EQ(p.size(), 20u);
            EXPECT_EQ(LoadU32(p.data()), b->id);
            EXPECT_EQ(LoadU16(p.data() + 4), 1);
            EXPECT_EQ(LoadU16(p.data() + 8), 160 - c.hitPoints);
            EXPECT_EQ(LoadU16(p.data() + 10), 45);
        }
        b->SetHitPoints(160);
        x += 5;
    }
}

TEST_F(Abilities, PatientSideRepairsEveryDamagedBuildingInOnePass) {
    for (int i = 0; i < 3; ++i) AddBuilding(1, 4 + 5 * i, 40, 120, 160);
    for (int pass = 0; pass < 11; ++pass) {
        AIRepairBuildings(1);
        ASSERT_EQ(SentCount(274), 0) << pass;
        SetGameClock(GetGameClock() + 20000);
    }
    AIRepairBuildings(1);
    EXPECT_EQ(SentCount(274), 3);
    // Twenty seconds must pass before the next look.
    g_sent.clear();
    AIRepairBuildings(1);
    EXPECT_EQ(SentCount(274), 0);
}

// A transformation is asked of the host only when every one of the side's stocks covers its cost.
TEST_F(Abilities, TransformRequestNeedsEveryStock) {
    Unit* u = world->AddUnit("AHSX", 1, 20, 20, 50);
    const int16_t costs[4] = {100, 50, 20, 10};
    SideRecord* side = GetSideRecord(1);
    for (int short_ = -1; short_ < 4; ++short_) {
        SCOPED_TRACE(short_);
        for (int r = 0; r < 4; ++r) {
            side->stocks[static_cast<size_t>(r)] = static_cast<int16_t>(costs[r] - (r == short_));
        }
        g_sent.clear();
        EXPECT_EQ(RequestUnitTransform(u, ai_test::FourCC("AHAX"), costs), short_ < 0);
        EXPECT_EQ(SentCount(500), short_ < 0 ? 1 : 0);
    }
}

}  // namespace
