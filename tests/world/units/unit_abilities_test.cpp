// A unit's abilities from its type (the ward, the threat value, the Army.cfg extras) and the
// ward's price, bonus and end.
#include "world/units/unit_abilities.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/clock/game_clock.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_unit_values.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

using tess::bytes::FourCC;

// The sides state is a member of the fixture, so SetUp makes it the current one and TearDown puts
// the previous one back before the member is destroyed. Without that step the current state would
// point into a dead fixture.
class WorldUnitAbilities : public ::testing::Test {
protected:
    world_test::WorldBuilder world;
    SidesState sides;
    SidesState* previous = nullptr;

    void SetUp() override {
        previous = SetCurrentSidesState(&sides);
        for (int side : {0, 1}) SetSidePresent(side, true);
        // The ward test counts from this clock: a ward taken at 1000 must still hold at 121000.
        SetGameClock(1000);
        AddType("AHSW", 0x2, 0, 0, 0, 0);  // ward ability by its class flag
        AddType("AHPE", 0, 3, 7, 20, 40);  // word pair 3:7, mana 20 of 40
        AddType("AHKN", 0, 0, 0, 50, 55);  // mana 50 of 55
        world.AddArmyType("AMIX", 0);      // the ward without a record of its own
    }
    void TearDown() override { SetCurrentSidesState(previous); }

    // Registers the army type and adds a matching Army.cfg record to the type tables. The tests
    // read ward, mana and words straight after AddUnit, so a type must be complete before the
    // first unit of it is made.
    void AddType(const char* code, uint32_t classFlags, uint16_t a, int32_t b, uint16_t c,
                 uint16_t d) {
        world.AddArmyType(code, 0);
        ArmyCfgRecord r;
        r.code = FourCC(code);
        r.classFlags = classFlags;
        r.valueA = a;
        r.valueB = b;
        // Set only for a code whose third letter is K, which among the types here is AHKN, the one
        // expected to have the wish.
        r.flagE = code[2] == 'K' ? 1 : 0;
        r.valueC = c;
        r.valueD = d;
        GetTypeTablesState().armies.records.push_back(r);
    }
    // Gold is the first of the four resource amounts; GetSideResourceStock reads it back as
    // resource 0.
    void Gold(int side, int16_t amount) {
        const int16_t add[4] = {amount, 0, 0, 0};
        AddPlayerResources(side, add);
    }
};

// The word pair packs the first value into the low half and the second into the high half, so 3
// and 7 give 0x00070003. The computer's extra mana is all or nothing: 20 of 40 becomes 30, but 50
// of 55 stays 50 and is not topped up to 55.
TEST_F(WorldUnitAbilities, TypesGiveTheWardThreatWordsManaAndWish) {
    SetSideComputerControlled(1, true);
    struct Case {
        const char* code;
        int side;
        bool ward;
        uint32_t words;
        int mana, maxMana;
        bool wish;
    };
    const Case cases[] = {
        {"AHSW", 0, true, 0, 0, 0, false},
        {"AHPE", 0, false, 3u | (7u << 16), 20, 40, false},
        {"AHPE", 1, false, 3u | (7u << 16), 30, 40, false},  // computer: +10 to start
        {"AHKN", 1, false, 0, 50, 55, true},                 // less than 10 below the maximum
        {"AMIX", 0, true, 0, 0, 0, false},
    };
    int x = 2;
    for (const Case& c : cases) {
        Unit* u = world.AddUnit(c.code, c.side, x, 5);
        x += 2;
        ASSERT_NE(u, nullptr) << c.code;
        SCOPED_TRACE(std::string(c.code) + " side " + std::to_string(c.side));
        EXPECT_EQ(HasWardAbility(u), c.ward);
        EXPECT_FALSE(IsWardActive(u));
        EXPECT_EQ(u->armyWordPair, c.words);
        EXPECT_EQ(u->mana, c.mana);
        EXPECT_EQ(u->maxMana, c.maxMana);
        EXPECT_EQ(u->aiWish != 0, c.wish);
        // Worked out from the unit's own record, so the check holds whatever values the builder
        // gives. A combat value of 6, speed 6 and 10 hit points would make (12 + 6) * 2 + 10 = 46.
        const int expected =
            (2 * u->record.I16(unit_record::CombatValue) + u->record.I16(unit_record::Speed)) * 2 +
            u->record.I16(unit_record::MaxHitPoints);
        EXPECT_EQ(u->threatValue, expected);
    }
}

// A troop whose code's third letter is G holds enemy buildings, from its creation on, and counts
// 500 more threat; "ASGS" and "ACGO" do not.
TEST_F(WorldUnitAbilities, TroopsOfTheThirdLetterGHoldFromTheirCreation) {
    struct Case {
        const char* code;
        bool holds;
    };
    // ASGS and ACGO also have G in third place, so they show that the letter alone does not
    // decide. AHPE is the ordinary case without it.
    const Case cases[] = {{"AHGU", true}, {"ASGS", false}, {"ACGO", false}, {"AHPE", false}};
    int x = 2;
    for (const Case& c : cases) {
        world.AddArmyType(c.code, 0);
        Unit* u = world.AddUnit(c.code, 0, x, 5);
        x += 2;
        ASSERT_NE(u, nullptr) << c.code;
        int seconds = 0, radius = 0;
        EXPECT_EQ(GetHoldAbilityParams(u, seconds, radius), c.holds) << c.code;
        const int plain =
            (2 * u->record.I16(unit_record::CombatValue) + u->record.I16(unit_record::Speed)) * 2 +
            u->record.I16(unit_record::MaxHitPoints);
        EXPECT_EQ(u->threatValue, plain + (c.holds ? 500 : 0)) << c.code;
    }
}

TEST_F(WorldUnitAbilities, AWardCostsAHumanSideTwentyGoldAddsFourAndEndsAfterTwoMinutes) {
    SetSideComputerControlled(1, true);
    Unit* human = world.AddUnit("AHSW", 0, 5, 5);
    Unit* computer = world.AddUnit("AHSW", 1, 9, 5);
    Unit* plain = world.AddUnit("AHPE", 0, 13, 5);
    ASSERT_TRUE(human && computer && plain);
    human->record.SetI16(unit_record::CombatValue, 6);
    human->record.SetI16(unit_record::Speed, 6);
    // One gold short of two wards: the first leaves 39 - 20 = 19, which makes the later refusal a
    // test of the exact price.
    Gold(0, 39);
    Gold(1, 20);
    // Taken before the ward starts, as the base for both the bonus of 4 and its disappearance at
    // the end.
    const int combat = GetCombatValue(human, 1), speed = GetSpeed(human, 1);
    SetUnitWard(human, true);
    SetUnitWard(computer, true);
    SetUnitWard(plain, true);  // no ward ability
    EXPECT_TRUE(IsWardActive(human));
    EXPECT_TRUE(IsWardActive(computer));
    EXPECT_FALSE(IsWardActive(plain));
    EXPECT_EQ(GetSideResourceStock(0, 0), 19);
    EXPECT_EQ(GetSideResourceStock(1, 0), 20);  // computers pay nothing
    EXPECT_EQ(GetCombatValue(human, 1), combat + 4);
    EXPECT_EQ(GetSpeed(human, 1), speed + 4);
    EXPECT_NE(human->wardSprite, nullptr);

    // A second ward on an active one costs nothing; after it ends, 19 gold buys none.
    SetUnitWard(human, true);
    EXPECT_EQ(GetSideResourceStock(0, 0), 19);
    SetGameClock(1000 + 120000);
    human->UnitUpdate(GetGameClock());
    EXPECT_TRUE(IsWardActive(human));
    // The last millisecond belongs to the ward: it holds at exactly 120000 after the start and
    // goes one later. The end is noticed in UnitUpdate, so the clock change needs the update after
    // it.
    SetGameClock(1000 + 120001);
    human->UnitUpdate(GetGameClock());
    EXPECT_FALSE(IsWardActive(human));
    EXPECT_EQ(human->wardSprite, nullptr);
    EXPECT_EQ(GetCombatValue(human, 1), combat);
    SetUnitWard(human, true);
    EXPECT_FALSE(IsWardActive(human));
    EXPECT_EQ(GetSideResourceStock(0, 0), 19);

    // Switching the ward off by hand needs no clock change and must take the sprite away as well.
    SetUnitWard(computer, false);
    EXPECT_FALSE(IsWardActive(computer));
    EXPECT_EQ(computer->wardSprite, nullptr);
}

}  // namespace
