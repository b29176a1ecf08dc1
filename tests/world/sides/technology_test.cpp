// Technology and statistics: owned codes and their levels, upgrade effects, prices, the kill
// tables and the home point.

#include <gtest/gtest.h>

#include "heroes/archive/hero_archive.h"
#include "map/map_operations.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "scenario/battle/battle_world.h"
#include "tests/world/screen_message_recorder.h"
#include "tests/world/world_builder.h"
#include "world/buildings/production_costs.h"
#include "world/combat/combat_records.h"
#include "world/records/level_tables.h"
#include "world/sides/sides_state.h"
#include "world/technology/tech_records.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "world/upgrades/upgrade_effects.h"

using tess::bytes::FourCC;

namespace {

// Army types with Army.cfg records, so that the per-type tables find them by index.
void AddArmy(const char* code, uint32_t classFlags, std::array<uint16_t, 4> prices = {},
             uint16_t seconds = 30) {
    // A type consists of two records, one in records and one in types, which are pushed together
    // so that both have the same index. The tests use that index as the type number when they read
    // bonuses.
    ArmyTables& armies = GetTypeTablesState().armies;
    ArmyCfgRecord record;
    record.code = FourCC(code);
    record.codeText = code;
    record.classFlags = classFlags;
    record.raceFlags[0] = 1;
    armies.records.push_back(record);
    ArmyTypeRecord type;
    type.SetU32(ArmyField::Code, FourCC(code));
    // The four prices lie one after another as 16-bit values, hence the step of two bytes.
    for (size_t k = 0; k < 4; ++k) type.SetU16(ArmyField::ListPrices + 2 * k, prices[k]);
    type.SetU16(ArmyField::ProductionTime, seconds);
    armies.types.push_back(type);
    // The counts are stored apart from the vectors and must be brought up to date after each push.
    armies.armyCount = static_cast<uint16_t>(armies.records.size());
    armies.typeCount = static_cast<int16_t>(armies.types.size());
}

// Gives each test its own sides state, three army types and a small set of registered technology
// codes. The type tables and world objects are shared, so they are reset both before and after a
// test; otherwise army indexes and type bonuses would carry over into the next one.
class WorldTechnology : public ::testing::Test {
protected:
    SidesState sides;
    SidesState* previous = nullptr;

    void SetUp() override {
        previous = SetCurrentSidesState(&sides);
        ResetTypeTablesState();
        ResetWorldObjectsState();
        for (int side : {0, 1}) SetSidePresent(side, true);
        AddArmy("AHMX", 0);                    // index 0: a shooter
        AddArmy("AHSW", 0x200000);             // index 1: excluded from weapon upgrades
        AddArmy("AADE", 0, {1, 0, 4, 0}, 40);  // index 2
        ResetTechRecords();
        for (const char* code : {"PMO0", "PMO1", "PMO2", "PBOW", "PWE0", "PRA0", "PSPR"}) {
            RegisterTechCode(FourCC(code));
        }
    }
    void TearDown() override {
        ResetTypeTablesState();
        ResetWorldObjectsState();
        SetCurrentSidesState(previous);
    }
    // Upgrades add to this table per side and army type. The tests read stat 3 for damage and stat
    // 4 for range.
    int Bonus(int side, int type, int stat) {
        return GetWorldObjectsState().typeBonus[side][type][stat];
    }
};

// Availability and ownership are kept apart: acquiring PMO2 makes three levels available but puts
// one code in the owned list.
TEST_F(WorldTechnology, ALevelledCodeRaisesEveryLevelBelowIt) {
    AcquireCode(1, FourCC("PMO2"));
    for (const char* level : {"PMO0", "PMO1", "PMO2"}) {
        EXPECT_TRUE(IsUpgradeAvailable(1, FourCC(level))) << level;
    }
    // An X in the last place asks for whichever level is owned. The answer is the level digit plus
    // one, so PMO2 gives 3, and 0 is left to mean none.
    EXPECT_EQ(PlayerOwnsCode(1, FourCC("PMOX")), 3);
    EXPECT_EQ(PlayerOwnsCode(0, FourCC("PMOX")), 0);
    EXPECT_EQ(PlayerOwnsCode(1, FourCC("PMO1")), 0);              // only PMO2 is in the owned list
    EXPECT_TRUE(IsUpgradeAvailable(1, FourCC("AZZZ")) == false);  // unregistered
    EXPECT_TRUE(IsUpgradeAvailable(1, FourCC("AHMX")));           // units are always there
    // Removal works downwards as well: taking PMO1 away also withdraws PMO0, while the higher PMO2
    // stays available.
    RemoveOwnedCode(1, FourCC("PMO1"));
    EXPECT_FALSE(IsUpgradeAvailable(1, FourCC("PMO0")));
    EXPECT_TRUE(IsUpgradeAvailable(1, FourCC("PMO2")));
}

// Range and damage go into the bonus table of each type, where the class flag 0x200000 keeps index
// 1 out of the damage upgrade. Sight is a single value for the whole side.
TEST_F(WorldTechnology, UpgradeEffectsRaiseTheSidesTypesOnce) {
    AcquireCode(0, FourCC("PBOW"));  // +2 range on the shooters
    AcquireCode(0, FourCC("PWE0"));  // +5 damage on all but the excluded classes
    AcquireCode(0, FourCC("PRA0"));  // +2 sight
    EXPECT_EQ(Bonus(0, 0, 4), 2);
    EXPECT_EQ(Bonus(0, 0, 3), 5);
    EXPECT_EQ(Bonus(0, 1, 3), 0);
    EXPECT_EQ(Bonus(0, 2, 3), 5);
    EXPECT_EQ(Bonus(1, 0, 4), 0);
    EXPECT_EQ(GetSideSightBonus(0), 2);
    AcquireCode(0, FourCC("PBOW"));  // owned already: nothing
    EXPECT_EQ(Bonus(0, 0, 4), 2);
}

// Because the code is never entered as owned, a repeated grant is not turned away as a duplicate.
TEST_F(WorldTechnology, TheRandomSpellGrantsStayOutOfTheOwnedList) {
    for (int i = 0; i < 3; ++i) AcquireCode(0, FourCC("PSPR"));
    EXPECT_EQ(sides.technology.ownedCount[0], 0);
    EXPECT_EQ(PlayerOwnsCode(0, FourCC("PSPR")), 0);
}

// Without a living hero the local side is told on the map effects' message line that no spell
// was granted: the line is shown, not only written.
TEST_F(WorldTechnology, ASpellGrantWithoutAHeroIsShownOnTheMessageLine) {
    for (int table : {0, 1}) {
        world_test::ScreenMessageRecorder recorder;
        GrantRandomSpell(LocalSide(), table);
        EXPECT_TRUE(world_test::ScreenMessageRecorder::Shown(1)) << table;
    }
    // Calls must be empty here although the loop above showed messages, so a new recorder has to
    // start without the earlier ones.
    world_test::ScreenMessageRecorder recorder;
    GrantRandomSpell(LocalSide() == 0 ? 1 : 0, 0);  // another side: nothing here
    EXPECT_TRUE(world_test::ScreenMessageRecorder::Calls().empty());
}

TEST_F(WorldTechnology, AFullOwnedListRefusesTheFifty_firstCodeAndItsEffect) {
    for (int i = 0; i < OwnedCodeCapacity; ++i) {
        // Adding i to the top byte makes each code different, so none is dropped as already owned.
        // The codes are not registered, yet they still take up places in the list.
        AcquireCode(0, FourCC("Q000") + static_cast<uint32_t>(i << 24));
    }
    // The list has to be exactly full, or the zeros below would prove nothing about the refusal.
    ASSERT_EQ(sides.technology.ownedCount[0], OwnedCodeCapacity);
    AcquireCode(0, FourCC("PBOW"));
    EXPECT_EQ(PlayerOwnsCode(0, FourCC("PBOW")), 0);
    EXPECT_EQ(Bonus(0, 0, 4), 0);
}

// The payload is the side followed by the code, four bytes each. Side 7 is out of range and must
// be ignored; the same code sent for side 1 is then taken.
TEST_F(WorldTechnology, TheMessageCarriesAValidSideOnly) {
    uint8_t payload[8];
    tess::bytes::StoreU32(payload, 7);
    tess::bytes::StoreU32(payload + 4, FourCC("PBOW"));
    OnAcquireCodeCommand(NetMessageHeader{}, payload, sizeof payload);
    tess::bytes::StoreU32(payload, 1);
    OnAcquireCodeCommand(NetMessageHeader{}, payload, sizeof payload);
    EXPECT_EQ(PlayerOwnsCode(1, FourCC("PBOW")), 1);
}

TEST_F(WorldTechnology, ResearchPricesComeFromTheListWithADefault) {
    ProductionCost cost;
    GetResearchCost(FourCC("PMO2"), cost);
    EXPECT_EQ(cost.costs[0], 400);
    EXPECT_EQ(cost.time, 120u);
    // The record still holds the PMO2 prices, so the default has to overwrite all four costs and
    // the time.
    GetResearchCost(FourCC("PZZZ"), cost);
    EXPECT_EQ((std::array<uint16_t, 4>{cost.costs[0], cost.costs[1], cost.costs[2], cost.costs[3]}),
              (std::array<uint16_t, 4>{100, 100, 0, 0}));
    EXPECT_EQ(cost.time, 60u);
}

TEST_F(WorldTechnology, DiscountsNeverMakeAPricedUnitFree) {
    // SetUp does not register these two codes, so the test does it before acquiring them.
    RegisterTechCode(FourCC("PSU1"));
    RegisterTechCode(FourCC("PSU0"));
    AcquireCode(0, FourCC("PSU1"));  // a quarter off
    AcquireCode(0, FourCC("PSU0"));  // time x 3/4
    ProductionCost cost;
    ASSERT_TRUE(GetProductionCost(FourCC("AADE"), -1, 0, cost));
    EXPECT_EQ(cost.costs[0], 1);  // 1 x 3/4 would be 0
    EXPECT_EQ(cost.costs[1], 0);  // a free list price stays free
    // The list price of 4 becomes 4 x 3/4 = 3, and the 40 seconds become 30.
    EXPECT_EQ(cost.costs[2], 3);
    EXPECT_EQ(cost.time, 30u);
    // A code without an army type has no price, which is reported by the return value.
    EXPECT_FALSE(GetProductionCost(FourCC("AQQQ"), -1, 0, cost));
    // The computer's price stat by AI level: level 0 pays half as much again.
    SetSideComputerControlled(1, true);
    // Side 1 owns neither discount, so only the computer's factor applies: 4 x 3/2 = 6.
    ASSERT_TRUE(GetProductionCost(FourCC("AADE"), -1, 1, cost));
    EXPECT_EQ(cost.costs[2], 6);
}

// A dear list price raised by a side's price factor is held at the largest price, not wrapped
// round to a cheap one.
TEST_F(WorldTechnology, ARaisedPriceIsHeldAtTheLargestPrice) {
    AddArmy("AHPX", 0, {60000, 200, 0, 0});
    SetSideComputerControlled(1, true);  // AI level 0: half as much again
    ProductionCost cost;
    ASSERT_TRUE(GetProductionCost(FourCC("AHPX"), -1, 1, cost));
    // 60000 x 3/2 is 90000, which does not fit 16 bits and would wrap to 24464. The second price,
    // 200, stays in range and becomes 300.
    EXPECT_EQ(cost.costs[0], 65535);
    EXPECT_EQ(cost.costs[1], 300);
}

// The tech level must be greater than the requirement, not equal to it: 3 passes 2 but fails 3.
// The values at the top of the 16-bit range are not compared as levels: at level 5, 65534 is
// offered and 65535 is not.
TEST_F(WorldTechnology, ProductionSlotsFollowTheTechLevel) {
    struct Case {
        int techLevel;
        uint32_t requirement;
        bool available;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{3, 2, true}, Case{3, 3, false},
                          Case{5, 65535, false}, Case{5, 65534, true}}) {
        EXPECT_EQ(IsProductionSlotAvailable(0, FourCC("AHMX"), c.techLevel, c.requirement),
                  c.available)
            << c.techLevel << " " << c.requirement;
    }
}

TEST_F(WorldTechnology, TheTechLevelIsTheBattleRulesTechnologyLimit) {
    auto& rules = GetBattleGameRules();
    // The battle rules lie outside the fixture, so a test that changes them keeps a copy and puts
    // it back at the end.
    const auto saved = rules;
    struct Case {
        uint16_t limit;
        int level;
    };
    // Limits above 5 are held at 5, as with 40.
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{5, 5}, Case{40, 5}}) {
        tess::bytes::StoreU16(rules.data() + game_rules::TechnologyLimit, c.limit);
        EXPECT_EQ(GetTechLevel(), c.level) << c.limit;
    }
    // No technology at all: not even a product without requirement can be ordered.
    tess::bytes::StoreU16(rules.data() + game_rules::TechnologyLimit, 0);
    EXPECT_FALSE(IsProductionSlotAvailable(0, FourCC("AHMX"), GetTechLevel(), 0));
    // The single-player set-up that the sample battles start from allows everything.
    ApplySinglePlayerSetup(2);
    EXPECT_EQ(GetTechLevel(), 5);
    rules = saved;
}

// Each rule flag that bars products bars what its caption names, and only that.
TEST_F(WorldTechnology, TheRuleFlagsBarTheirProducts) {
    auto& rules = GetBattleGameRules();
    const auto saved = rules;
    struct Product {
        const char* code;
        uint32_t requirement;
    };
    // The requirement goes with the code because the gate products use special values just below
    // 65535. AHSX, with requirement 0, is barred by none of the flags tried here and shows that a
    // flag does not reach too far.
    const Product products[] = {{"ATHX", 65534}, {"BWG0", 65533}, {"AHKX", 65532},
                                {"AADR", 2},     {"BAE1", 1},     {"AHSX", 0}};
    struct Case {
        size_t flag;
        const char* barred;  // null: bars nothing here
    };
    const Case cases[] = {
        {game_rules::NoGateOneProducts, "ATHX"},
        {game_rules::NoGateTwoProducts, "BWG0"},
        {game_rules::NoGateThreeProducts, "AHKX"},
        {game_rules::NoDragons, "AADR"},
        {game_rules::NoAltars, "BAE1"},
        {GameRulesRaceBuildingRule, nullptr},
        {game_rules::NoHeroes, nullptr},
    };
    for (const Case& c : cases) {
        // Starting from the saved rules in each pass keeps the flag of the previous case from
        // adding to this one.
        rules = saved;
        tess::bytes::StoreU16(rules.data() + game_rules::TechnologyLimit, 5);
        // All products must be available before the flag is set; only then does a refusal in the
        // second loop point to the flag.
        for (const Product& p : products) {
            EXPECT_TRUE(IsProductionSlotAvailable(0, FourCC(p.code), 5, p.requirement))
                << "no flag: " << p.code;
        }
        rules[c.flag] = 1;
        for (const Product& p : products) {
            const bool barred = c.barred != nullptr && std::string(c.barred) == p.code;
            EXPECT_EQ(IsProductionSlotAvailable(0, FourCC(p.code), 5, p.requirement), !barred)
                << "flag at " << c.flag << ": " << p.code;
        }
    }
    // BAE0 and BAE2 go with BAE1.
    rules = saved;
    rules[game_rules::NoAltars] = 1;
    EXPECT_FALSE(IsProductionSlotAvailable(0, FourCC("BAE0"), 5, 1));
    EXPECT_FALSE(IsProductionSlotAvailable(0, FourCC("BAE2"), 5, 1));
    rules = saved;
}

TEST_F(WorldTechnology, RevealingTheMapLiftsOnlyTheLocalSidesFogAndShroud) {
    world_test::WorldBuilder world;
    CreateFogOfWar(1, 1);
    ASSERT_TRUE(IsFogOfWarOn() && IsShroudOn());
    RegisterTechCode(FourCC("PFAR"));
    const int other = LocalSide() == 0 ? 1 : 0;
    // The other side goes first, while fog and shroud are both still on. After the local side's
    // turn there would be nothing left to show that its code has no effect here.
    AcquireCode(other, FourCC("PFAR"));
    EXPECT_TRUE(IsFogOfWarOn() && IsShroudOn());
    AcquireCode(LocalSide(), FourCC("PFAR"));
    EXPECT_FALSE(IsFogOfWarOn());
    EXPECT_FALSE(IsShroudOn());
    FreeFogOfWar();
}

// A caller cannot tell a missing code from the first entry by the index alone, as both give 0.
TEST_F(WorldTechnology, PowerupIndexOfTheFirstCodeAndOfAMissingOneAreBothZero) {
    GetSideRecord(0)->race = 1;
    EXPECT_EQ(GetRacePowerupIndex(FourCC("BKD1")), 0);
    EXPECT_EQ(GetRacePowerupIndex(FourCC("PMO2")), 21);
    EXPECT_EQ(GetRacePowerupIndex(FourCC("PZZZ")), 0);
}

TEST(WorldLevelTables, RunsStepEvenlyAndHitTheirEnds) {
    for (LevelTable t :
         {LevelTable::ValueA, LevelTable::SkillValue, LevelTable::ValueC, LevelTable::ManaInterval,
          LevelTable::HealthInterval, LevelTable::HoldTime, LevelTable::ValueD, LevelTable::ValueE,
          LevelTable::CostFactor, LevelTable::ValueG, LevelTable::ValueB, LevelTable::ValueF}) {
        EXPECT_TRUE(LevelTableRunsAreEven(t)) << static_cast<int>(t);
    }
    // The getters share one signature, so a function pointer lets a single loop check values from
    // different tables.
    struct Case {
        int32_t (*get)(int);
        int index;
        int32_t value;
    };
    // Indexes outside a table are answered from its ends: 200 gives the same 435 as 99, and -3
    // still gives a cost factor of 150.
    for (const Case& c :
         {Case{GetRegenerationIntervalForStat, 0, 20000},
          Case{GetRegenerationIntervalForStat, 41, 1475},
          Case{GetRegenerationIntervalForStat, 99, 435},
          Case{GetRegenerationIntervalForStat, 200, 435}, Case{GetManaIntervalForStat, 76, 2300},
          Case{GetCostFactor, -3, 150}, Case{GetCostFactor, 10, 100}, Case{GetCostFactor, 99, 59},
          Case{GetLevelValueA, 85, 80}, Case{GetLevelValueE, 98, 105}, Case{GetHoldTime, 3, 45},
          Case{GetHoldTime, 12, 30}, Case{GetHeroSkillTableValue, 99, 22}}) {
        EXPECT_EQ(c.get(c.index), c.value) << c.index;
    }
    EXPECT_EQ(GetLevelValueF(45), 100);
    EXPECT_EQ(GetLevelValueB(20), 8);
}

}  // namespace

namespace {

TEST_F(WorldTechnology, ThePopulationLimitCountsHousingUpgradesAndTheComputersLevel) {
    world_test::WorldBuilder world;
    RegisterTechCode(FourCC("PHD0"));
    RegisterTechCode(FourCC("PHD1"));
    uint32_t units = 0, limit = 0, plain = 0;
    // The limit is first taken without upgrades or computer control, so the check needs only the
    // difference, 10 + 6 = 16, and not the base limit. The unit counts are filled in but not
    // compared.
    world.Registry().CountPlayerUnits(1, units, plain);
    AcquireCode(1, FourCC("PHD1"));  // housing level 2: +10
    SetSideComputerControlled(1, true);
    GetSideRecord(1)->aiLevel = 3;  // +6
    world.Registry().CountPlayerUnits(1, units, limit);
    EXPECT_EQ(limit, plain + 16);
}

}  // namespace

namespace {

TEST_F(WorldTechnology, CombatRecordsAddUpgradesAndStatusesOnlyInTheEffectiveMode) {
    world_test::WorldBuilder world;
    // These types follow the three from SetUp, so the indexes go on from 3.
    AddArmy("AOMX", 0);  // index 3
    AddArmy("ACSH", 0);
    AddArmy("ATFX", 0x10);
    RegisterTechCode(FourCC("PFLA"));
    Unit* shooter = world.AddUnit("AHMX", 0, 5, 5);
    Unit* orc = world.AddUnit("AOMX", 0, 8, 8);
    Unit* sheep = world.AddUnit("ACSH", 6, 9, 8);
    ASSERT_TRUE(shooter && orc && sheep);
    // The range bonus is stored per army type index, so the shooter must point to index 0 to
    // receive it.
    shooter->armyTypeIndex = 0;
    for (Unit* u : {shooter, orc}) {
        u->record.SetI16(unit_record::Damage, 6);
        u->record.SetI16(unit_record::Range, 4);
    }
    AcquireCode(0, FourCC("PBOW"));
    AcquireCode(0, FourCC("PFLA"));

    StatusRecord own, effective;
    // Mode 0 gives the unit's own values and mode 1 the effective ones. The record's range of 4
    // stays 4 in the first and becomes 4 + 2 = 6 in the second.
    FillUnitStatusRecord(shooter, &own, 0);
    FillUnitStatusRecord(shooter, &effective, 1);
    EXPECT_EQ(own.values[2], 4);
    EXPECT_EQ(effective.values[2], 6);  // the range bonus
    EXPECT_EQ(effective.values[1], 6);  // fire arrows
    EXPECT_TRUE(HasModifiedAttack(shooter));

    orc->actionTarget = sheep;  // closes in on the sheep it is after
    FillUnitStatusRecord(orc, &effective, 1);
    // The orc's record still says range 4, so the 0 is due to its target.
    EXPECT_EQ(effective.values[2], 0);

    shooter->record.SetI16(unit_record::Condition, StatusWeakened | StatusNoRanged);
    FillUnitStatusRecord(shooter, &effective, 1);
    // Weakened halves the damage of 6 to 3. The other status brings the range to 0 although the
    // upgrade would have made it 6.
    EXPECT_EQ(effective.values[0], 3);
    EXPECT_EQ(effective.values[2], 0);

    ValueRecord levels;
    // This replaces the two earlier statuses instead of adding to them.
    shooter->record.SetI16(unit_record::Condition, StatusNoResistances);
    FillUnitValueRecord(shooter, &levels, 1);
    for (int16_t v : levels.values) EXPECT_EQ(v, 0);

    Unit* tower = world.AddUnit("ATFX", 0, 2, 2);
    ASSERT_TRUE(tower);
    SetUnitFlags(tower);
    // The 0x10 is the class flag given to AddArmy for this type; the other bits come on top of it.
    EXPECT_EQ(tower->flags, 0x10u | 0x80200u);
}

TEST_F(WorldTechnology, TheLocalHeroKnowsTheSpellsItsRecordMarks) {
    HeroRecordBytes& hero = GetCurrentHeroRecord();
    // The current hero record is shared, so it is copied here and restored at the end.
    const HeroRecordBytes kept = hero;
    const int local = LocalSide();
    // Spell 3 + 10k + j is byte 10k + j of the known-spell rows.
    hero[hero_offset::KnownSpells + 10] = 1;  // spell 13
    // Byte 99 is 10 x 9 + 9, which makes spell 102 the last one in the rows. The cases 2, 103 and
    // -1 lie outside them and must be answered as unknown.
    hero[hero_offset::KnownSpells + 99] = 1;  // spell 102
    struct Case {
        int spell;
        bool known;
    } cases[] = {{13, true}, {14, false}, {102, true}, {2, false}, {103, false}, {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(GetLocalPlayerSpellFlag(local, c.spell), c.known) << c.spell;
    // Another side's spells are not this machine's to judge.
    EXPECT_TRUE(GetLocalPlayerSpellFlag(local + 1, 14));
    hero = kept;
}

}  // namespace
