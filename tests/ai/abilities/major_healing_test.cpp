// The temple's major healing on a hosting machine: the computer's ability pass and a human
// side's order both pay once and heal every hurt friendly unit of the map.

#include <gtest/gtest.h>

#include <vector>

#include "ai/abilities/abilities.h"
#include "battlescreen/buttons/building_actions.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "tests/ai/ai_fixture.h"
#include "tests/messages/messages_test_support.h"
#include "world/buildings/building.h"
#include "world/sides/resource_messages.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/upgrades/upgrade_effects.h"
#include "worldmessages/world_handlers.h"

namespace {

using tess::bytes::LoadU16;

// The fixture's network has one machine that hosts its own session, so a spend message sent by a
// cast comes back through dispatch into a recorder that only stores its payload here. Tests run
// casts through net_.On on that host, then read the cost from the raw bytes and the healing from
// the units. The vector outlives a test, so SetUp empties it.
std::vector<std::vector<uint8_t>> g_spent;

void RecordSpending(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    g_spent.emplace_back(payload, payload + size);
}

class AiTempleHealing : public ai_test::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        SetNetCodeHandler(NetCodeSpendResources, RecordSpending);
        SetNetCodeHandler(503, HandleSpawnEffect);
        g_spent.clear();
        world->AddBuildingType("BPHE", 2, 2);
        MakeSide(0, -1);
        MakeSide(1, 5);
        GetBattleState().playMode = 0;
        host_ = &net_.AddMachine();
        net_.On(*host_, [&] {
            host_->Session().InitNetConnection(nullptr, 1);
            host_->Session().OpenNetSession("Solo", 1, DispatchNetMessage);
        });
    }
    void TearDown() override {
        SetNetCodeHandler(NetCodeSpendResources, nullptr);
        // The play mode outlives the fixture's world, so the 0 from SetUp must not stay for later
        // tests.
        GetBattleState().playMode = 1;
        AiFixture::TearDown();
    }
    Unit* Hurt(int side, int x, int y, int hitPoints) {
        Unit* u = world->AddUnit("AHSX", side, x, y, static_cast<int16_t>(hitPoints));
        u->record.SetI16(unit_record::MaxHitPoints, 120);
        return u;
    }

    TestNetwork net_;
    TestMachine* host_ = nullptr;
};

// Two soldiers at 50 of 120 weigh 8: the computer's temple heals them and the far one, pays 300
// crystal once, and with the 100 left cannot heal again.
TEST_F(AiTempleHealing, ComputerTemplePaysOnceAndHealsEveryHurtFriend) {
    Building* temple = world->AddBuilding("BPHE", 1, 20, 20);
    ASSERT_NE(temple, nullptr);
    AcquireCode(1, ai_test::FourCC("PELC"));
    GetSideRecord(1)->stocks[ResourceCrystal] = 400;
    Unit* near1 = Hurt(1, 22, 23, 50);
    Unit* near2 = Hurt(1, 23, 23, 50);
    // Far from the temple, and only 20 short of its maximum: an amount that lifts 50 to 120 would
    // take this one to at least 170 if healing did not stop at the maximum.
    Unit* far = Hurt(1, 60, 60, 100);
    // As hurt as the soldiers and beside them, so only its side can keep it at 50.
    Unit* enemy = Hurt(0, 24, 23, 50);
    bool used = false;
    net_.On(*host_, [&] { used = UseSpecialAbility(temple); });
    ASSERT_TRUE(used);
    // Stops the test here on failure, since the next lines index the first payload.
    ASSERT_EQ(g_spent.size(), 1u);
    EXPECT_EQ(LoadU16(g_spent[0].data()), 1) << "side";
    EXPECT_EQ(LoadU16(g_spent[0].data() + 8), 300) << "crystal";
    EXPECT_EQ(near1->GetHitPoints(), 120);
    EXPECT_EQ(near2->GetHitPoints(), 120);
    EXPECT_EQ(far->GetHitPoints(), 120);
    EXPECT_EQ(enemy->GetHitPoints(), 50);

    // The recorder takes nothing from the stock, so the test sets what 400 - 300 leaves.
    GetSideRecord(1)->stocks[ResourceCrystal] = 100;
    // Both soldiers are hurt as before, which leaves the crystal as the only reason to refuse.
    near1->record.SetI16(unit_record::HitPoints, 50);
    near2->record.SetI16(unit_record::HitPoints, 50);
    net_.On(*host_, [&] { used = UseSpecialAbility(temple); });
    EXPECT_FALSE(used);
    EXPECT_EQ(g_spent.size(), 1u);
    EXPECT_EQ(near1->GetHitPoints(), 50);
}

// A human side's temple costs 400; power 1 heals 150.
TEST_F(AiTempleHealing, HumanSidePaysFourHundred) {
    Building* temple = world->AddBuilding("BPHE", 0, 20, 20);
    ASSERT_NE(temple, nullptr);
    Unit* hurt = Hurt(0, 22, 23, 30);
    // With the usual maximum of 120 the result of 180 would be cut off and hide the amount healed.
    hurt->record.SetI16(unit_record::MaxHitPoints, 400);
    net_.On(*host_, [&] { CastMajorHealingFromBuilding(temple); });
    ASSERT_EQ(g_spent.size(), 1u);
    EXPECT_EQ(LoadU16(g_spent[0].data() + 8), 400);
    EXPECT_EQ(hurt->GetHitPoints(), 30 + 150);
}

}  // namespace
