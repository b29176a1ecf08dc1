/*
 * Runs hero abilities for one unit on a small test world and checks the spell effect records they
 * post. A handler installed for the spell effect net code decodes each payload into a global list,
 * so the tests see what would be sent and nothing is carried out by that handler. The fixture can
 * also set the side's unit limit and lay corpses or debris near the unit. Handler, housing hook
 * and record list are global, so they are set up and cleared around each test.
 */
#include "heroes/abilities/abilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heroes/spells/spell_casting.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/spell_effect_record.h"
#include "tests/heroes/spells/spell_test_support.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

std::vector<SpellEffectRecord> g_posted;
// A payload that does not decode fails the test with the reader's reason and is not added to the
// list.
void Record(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    SpellEffectRecord r;
    std::string why;
    ASSERT_TRUE(ReadSpellEffectRecord(payload, size, r, &why)) << why;
    g_posted.push_back(r);
}

class Abilities : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSpellsState();
        SetNetCodeHandler(NetCodeSpellEffect, Record);
        g_posted.clear();
        world.AddArmyType("AHSX", 0);
        world.AddArmyType("AGBA", 0);
        // With a size of 1, the free places under the limit equal the number of these units that
        // fit, which the summoning test counts on.
        FindArmyType(FourCC("AGBA"))->SetI16(ArmyField::UnitSize, 1);  // one place each
        world.AddBuildingType("BHQX", 1, 1);
        unit = world.AddUnit("AHSX", 0, 12, 12);
        unit->record.SetU8(unit_record::AuraRadius, 19);
    }
    void TearDown() override {
        SetNetCodeHandler(NetCodeSpellEffect, nullptr);
        // Limit installs this hook, and left in place it would set the housing for later tests
        // too.
        GetRegistryHooks().buildingHousing = nullptr;
    }
    // Needs at least one posted record, so the tests first assert that the ability returned 1.
    const SpellEffectRecord& Last() { return g_posted.back(); }
    // A limit of `limit` units for the side, given by its one building.
    void Limit(int limit) {
        // Static because the lambda captures nothing and still has to read the current value.
        static int housing = 0;
        housing = limit;
        GetRegistryHooks().buildingHousing = [](const WorldObject*) { return housing; };
        // The hook answers for any building, so a second one would add its housing again. A later
        // call only changes the number, and the recount below makes it take effect.
        if (!housed_) world.AddBuilding("BHQX", 0, 25, 25);
        housed_ = true;
        GetObjectRegistry()->UpdatePlayerCounts(0);
    }
    bool housed_ = false;
    // A corpse or debris effect on the map at an offset from the unit.
    void Lay(const char* code, int dx, int dy) {
        // Offsets are from cell (12, 12), where SetUp places the unit.
        EffectSprite* s = AllocEffectSprite(FourCC(code), 0, 0, 0, 1, -1);
        ASSERT_NE(s, nullptr);
        s->cellX = static_cast<int16_t>(12 + dx);
        s->cellY = static_cast<int16_t>(12 + dy);
        world.Sprites().LinkSpriteIntoRow(s);
    }

    world_test::WorldBuilder world;
    Unit* unit = nullptr;
};

TEST_F(Abilities, DrainManaReachesByAuraAndPowerForHeroesOnly) {
    struct Case {
        bool hero;
        int power;
        int radius;
    };
    // A unit that is no hero gets 10 whatever the power. A hero's aura doubles with each power:
    // 19, 38, 76.
    const Case cases[] = {
        {false, 0, 10}, {false, 2, 10}, {true, 0, 19}, {true, 1, 38}, {true, 2, 76}};
    // A hero's aura is its block's aura stat (value 10).
    GetHeroBlocksState().blocks[0].values[9] = 19;
    for (const Case& c : cases) {
        unit->record.SetU8(unit_record::HeroFlag, c.hero ? 1 : 0);
        ASSERT_EQ(UseAbilityEZ15(unit, c.power), 1);
        EXPECT_EQ(Last().radius, c.radius) << c.hero << " " << c.power;
        EXPECT_EQ(Last().kind, 1);
        EXPECT_EQ(Last().spell, AbilitySpellNumber);
        EXPECT_EQ(Last().sideFilter, SidesEnemies);
        EXPECT_EQ(Last().casterEffect, FourCC("EZ15"));
    }
    // The hero blocks are global, so the stat is put back. The comparison below needs only equal
    // radii, not a given number.
    GetHeroBlocksState().blocks[0].values[9] = 0;
    // Spell 98 and ability 103 are the same drain.
    const uint32_t none[4] = {};
    g_posted.clear();
    EXPECT_EQ(RunSpellRoutine(unit, 98, 2, none), 1);
    EXPECT_EQ(RunSpellRoutine(unit, 103, 2, none), 1);
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[0].radius, g_posted[1].radius);
}

TEST_F(Abilities, AVolleyOfMissilesAtTheEnemiesAround) {
    ASSERT_EQ(UseAbilityASSC(unit, 0), 1);
    EXPECT_EQ(Last().kind, 16);
    EXPECT_EQ(Last().radius, 10);
    EXPECT_EQ(Last().C(), 10);
    // Two more for each rank, so rank 3 would give 56.
    EXPECT_EQ(Last().A(), 50 + 2 * unit->Rank());
    EXPECT_EQ(Last().typeCode, FourCC("EMA1"));
    EXPECT_EQ(Last().objectFilter, ObjectsAll);
    EXPECT_EQ(Last().sound, 5);
}

TEST_F(Abilities, SummonAGBAMakesFourOrTwoWhenOneSpaceIsLeft) {
    // The fixture's own unit already exceeds a limit of 0.
    Limit(0);
    EXPECT_EQ(SummonAGBA(unit, 0, 7, 8, -1), 0) << "no room: nothing posted";
    EXPECT_TRUE(g_posted.empty());
    Limit(10);
    ASSERT_EQ(SummonAGBA(unit, 1, 7, 8, -1), 1);
    EXPECT_EQ(Last().kind, 6);
    EXPECT_EQ(Last().spell, 13);
    EXPECT_EQ(Last().typeCode, FourCC("AGBA"));
    EXPECT_EQ(Last().A(), 4);
    EXPECT_EQ(Last().B(), 10);
    EXPECT_EQ(Last().C(), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Last().cellX[i], 7);
        EXPECT_EQ(Last().cellY[i], 8);
    }
    // Built from the current count, so that exactly one place is free whatever the side already
    // owns. The summoning still posts a 2.
    Limit(static_cast<int>(GetSidePopulation(0).unitCount) + 1);
    ASSERT_EQ(GetSidePopulation(0).unitCount + 1, GetSidePopulation(0).limit);
    ASSERT_EQ(SummonAGBA(unit, 3, 7, 8, -1), 1);
    EXPECT_EQ(Last().A(), 2);
    EXPECT_EQ(Last().B(), 40);
}

TEST_F(Abilities, GatheringCountsPilesWithinSixCellsAndPostsEvenWhenNothingIsFound) {
    ASSERT_EQ(GatherFromCorpses(unit, 0), 1);
    EXPECT_EQ(Last().kind, 28);
    EXPECT_EQ(Last().A(), 7);
    EXPECT_EQ(Last().B() + Last().C() + Last().D() + Last().E(), 0);
    EXPECT_EQ(Last().spell, AbilitySpellNumber);

    // Reach is compared in squares: 6 * 6 + 1 * 1 = 37 is over 36, while six cells straight up
    // give exactly 36 and count.
    Lay("EDTH", 6, 1);  // 37: beyond reach
    ASSERT_EQ(GatherFromCorpses(unit, 0), 1);
    EXPECT_EQ(Last().B(), 0);
    Lay("EDT2", 0, -6);  // 36: within
    ASSERT_EQ(GatherFromCorpses(unit, 0), 1);
    EXPECT_GE(Last().B(), 1);
    EXPECT_LE(Last().B(), 20);

    Lay("EDB1", 3, 3);
    ASSERT_EQ(GatherFromDebris(unit, 1), 1);
    EXPECT_EQ(Last().kind, 33);
    // Summed because the test does not fix which resource receives the yield.
    const int total = Last().B() + Last().C() + Last().D() + Last().E();
    EXPECT_GE(total, 2 + 100);  // at least one resource with 2 dice + 100
}

TEST_F(Abilities, EachGatheringButtonWaitsASecond) {
    tess::clock::ManualClock clock{20000};
    tess::clock::InstallClock(&clock);
    EXPECT_TRUE(PressGatherButton(unit, 0));
    EXPECT_TRUE(PressGatherButton(unit, 1)) << "a stamp of its own";
    clock.Advance(999);
    // A refused press does not restart the wait: the press one millisecond later, 1000 after the
    // first, is accepted.
    EXPECT_FALSE(PressGatherButton(unit, 0));
    clock.Advance(1);
    EXPECT_TRUE(PressGatherButton(unit, 0));
    // The clock is a local object, so it must be uninstalled before it goes out of scope.
    tess::clock::InstallClock(nullptr);
}

}  // namespace
