/*
 * Checks how unit and building records are filled from the type tables and what is then laid over
 * the type's values: difficulty, illusion cuts, side bonuses and the engineering upgrade. The
 * fixture loads a small army table, and the tests fill records from it by type code, then read
 * them back through field offsets or through a live unit or building. Two ways of filling are
 * compared: building a record from nothing, and refreshing one that came with a scenario. Type
 * tables, owned codes and the campaign bonus source are shared state, so a test that changes the
 * last two puts them back.
 */
#include "world/buildings/records_from_types.h"

#include <gtest/gtest.h>

#include "tests/world/buildings/building_fixture.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/technology/tech_records.h"

using building_test::BuildingWorld;
using tess::bytes::FourCC;
namespace ur = unit_record;

namespace {

// Table order matters to the tests: "AHSW" is entry 0, "AOGR" entry 1 and "AHHE" entry 2.
class WorldBuildingRecords : public BuildingWorld {
protected:
    void SetUp() override {
        BuildingWorld::SetUp();
        world->AddArmyType("AHSW", 0);
        ArmyTypeRecord& sword = GetTypeTablesState().armies.types.back();
        sword.SetI16(ArmyField::CombatValue, 4);
        sword.SetI16(ArmyField::MaxHitPoints, 30);
        sword.SetI16(ArmyField::Damage, 6);
        sword.SetI16(ArmyField::Range, 5);
        world->AddArmyType("AOGR", 0);
        GetTypeTablesState().armies.types.back().SetI16(ArmyField::MaxHitPoints, 45);
        // A hero entry behind the armies whose own values must not count.
        world->AddArmyType("AHHE", 0);
        GetTypeTablesState().armies.types.back().SetI16(ArmyField::MaxHitPoints, 999);
        // Only the first two entries count as armies, which leaves "AHHE" at index 2, just past
        // them.
        GetTypeTablesState().armies.typeCount = 2;
    }
};

TEST_F(WorldBuildingRecords, UnitRecordsFromArmiesHeroesAndUnknownCodes) {
    UnitRecord r;
    // The same record is filled three times without being cleared, so each call must overwrite
    // what the one before it left.
    InitUnitStats(2, FourCC("AOGR"), r);
    EXPECT_EQ(r.I16(ur::ArmyTypeIndex), 1);
    EXPECT_EQ(r.I16(ur::MaxHitPoints), 45);
    EXPECT_EQ(r.I16(ur::HitPoints), 45);
    EXPECT_EQ(r.I16(ur::Owner), 2);
    EXPECT_EQ(r.U8(114), 1);

    // A hero gets fixed starting values, 200 hit points among them, and not the 999 of its table
    // entry; the index still points at that entry.
    InitUnitStats(0, FourCC("AHHE"), r);
    EXPECT_EQ(r.I16(ur::ArmyTypeIndex), 2);
    EXPECT_EQ(r.I16(ur::MaxHitPoints), 200);
    EXPECT_EQ(r.I16(ur::CombatValue), 15);
    EXPECT_EQ(r.I16(ur::Damage), 30);
    EXPECT_EQ(r.I16(84), 3);
    EXPECT_EQ(r.U8(114), 0);

    // A code found nowhere falls back to entry 0, so the record gets the 30 hit points of "AHSW".
    InitUnitStats(0, FourCC("AZZZ"), r);
    EXPECT_EQ(r.I16(ur::ArmyTypeIndex), 0);
    EXPECT_EQ(r.I16(ur::MaxHitPoints), 30);
}

TEST_F(WorldBuildingRecords, CampaignDifficultyIllusionsAndBonuses) {
    struct Case {
        int difficulty;
        int16_t hp, expected;
    };
    // Difficulty 0 lowers hit points, 2 raises them and 1 leaves them alone, with fractions
    // dropped. A single hit point stays 1 either way: the cut may not bring it to 0, and the rise
    // is less than a whole point.
    for (const Case c :
         {Case{0, 10, 7}, Case{2, 10, 12}, Case{0, 1, 1}, Case{2, 1, 1}, Case{1, 10, 10}}) {
        UnitRecord r;
        r.SetI16(ur::MaxHitPoints, c.hp);
        r.SetI16(ur::HitPoints, c.hp);
        ApplyCampaignDifficulty(c.difficulty, r);
        EXPECT_EQ(r.I16(ur::MaxHitPoints), c.expected) << c.difficulty << " " << c.hp;
        EXPECT_EQ(r.I16(ur::HitPoints), c.expected);
    }

    UnitRecord illusion;
    InitIllusionStats(1, FourCC("AHSW"), illusion);
    // Compared with the type, 30 hit points give 7 and combat value 4 gives 1, which fits a
    // quarter rounded down; range 5 gives 2, which fits half.
    EXPECT_EQ(illusion.I16(ur::HitPoints), 7);
    EXPECT_EQ(illusion.I16(ur::CombatValue), 1);
    EXPECT_EQ(illusion.I16(ur::Range), 2);
    const int16_t levels[5] = {0, 0, 0, 4, 5};
    // The five resistance levels are 16-bit values side by side from offset 84, so damage type 4
    // is at 92.
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(illusion.I16(84 + 2 * k), levels[k]);

    SideBonusBlock block;
    block.flag = 1;
    block.values[0] = 2;   // damage
    block.values[4] = 1;   // range, not for "AADR"
    block.values[6] = 1;   // resistance to damage type 0
    block.values[10] = 2;  // ... and type 4
    UnitRecord r;
    InitUnitStats(0, FourCC("AHSW"), r);
    ApplyBonusBlock(block, FourCC("AHSW"), r);
    // The type's damage 6 and range 5 grow by 2 and 1; its resistance levels start at 0, so they
    // show the bonus alone.
    EXPECT_EQ(r.I16(ur::Damage), 8);
    EXPECT_EQ(r.I16(ur::Range), 6);
    EXPECT_EQ(r.I16(84), 1);
    EXPECT_EQ(r.I16(92), 2);
    // Applied on top of the first call, to the same record: range stays 6 because this code gets
    // no range bonus, while combat value goes from 4 to 7.
    ApplyBonusBlock(block, FourCC("AADR"), r);
    EXPECT_EQ(r.I16(ur::Range), 6);
    EXPECT_EQ(r.I16(ur::CombatValue), 7);  // + 3 for "AADR"
}

// A side whose campaign provinces give resistances makes troops with them; a side without
// campaign bonuses (every side outside a campaign) makes them as the type has them.
TEST_F(WorldBuildingRecords, CampaignResistancesGoToTheTroopsASideMakes) {
    CampaignBonusSource& source = GetCampaignBonusSource();
    // The source is global, so it is kept for restoring below. Only EXPECT checks come in between,
    // so a failed one does not leave the test early and skip the restore.
    const CampaignBonusSource saved = source;
    // Side 1 alone has a bonus, with resistances 1 to 5 for damage types 0 to 4; false means the
    // side has none.
    source.sideBonus = [](int side, CampaignSideBonus& out) {
        if (side != 1) return false;
        out = CampaignSideBonus{};
        for (int k = 0; k < 5; ++k) out.resistance[k] = static_cast<int16_t>(k + 1);
        return true;
    };
    UnitRecord plain, bonused;
    InitUnitStats(0, FourCC("AHSW"), plain);
    InitUnitStats(1, FourCC("AHSW"), bonused);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(bonused.I16(84 + 2 * k), plain.I16(84 + 2 * k) + static_cast<int>(k) + 1)
            << "damage type " << k;
    }
    EXPECT_EQ(bonused.I16(ur::CombatValue), plain.I16(ur::CombatValue));
    EXPECT_EQ(GetSideBonusBlock(0), nullptr);
    EXPECT_EQ(GetSideBonusBlock(7), nullptr);
    source = saved;
    // With the saved source back, side 1 has no bonus either.
    EXPECT_EQ(GetSideBonusBlock(1), nullptr);
}

TEST_F(WorldBuildingRecords, BuildingRecordsAndProductionOrders) {
    BuildingTypeRecord& type = AddType("BHBA", 3, 3, 150);
    type.SetI16(BuildingField::AttackStrength, 9);
    type.SetI16(BuildingField::Range, 4);
    BuildingRecord r;
    InitBuildingStats(3, FourCC("BHBA"), r);
    // The record is copied into a building because the field readers belong to Building.
    Building b;
    b.record = r;
    EXPECT_EQ(b.RecI16(building_record::MaxHitPoints), 150);
    EXPECT_EQ(b.RecI16(building_record::HitPoints), 150);
    EXPECT_EQ(b.RecI16(building_record::AttackStrength), 9);
    EXPECT_EQ(b.RecI16(building_record::Range), 4);
    EXPECT_EQ(b.RecI16(building_record::OwnerCopy), 3);
    EXPECT_EQ(b.ProductionCode(), 0u);

    Building* barracks = Make("BHBA", 0, 10, 10);
    EXPECT_FALSE(OrderProduction(0, 1999, FourCC("AHSW")));
    barracks->SetProductionCode(FourCC("AHSW"));
    // "AHSW" is already set as the product, so the choice of "AOGR" has to show up as a purchase
    // order at the head of the queue.
    EXPECT_TRUE(OnProductionChoice({3, 0, barracks->id, FourCC("AOGR")}));
    ASSERT_NE(barracks->orders.head, nullptr);
    EXPECT_EQ(barracks->orders.head->targetId, FourCC("AOGR"));
    EXPECT_EQ(barracks->orders.head->type, OrderPurchase);
    // Only the first value differs from the accepted choice above, 2 instead of 3, and that alone
    // gets it refused.
    EXPECT_FALSE(OnProductionChoice({2, 0, barracks->id, FourCC("AOGR")}));
}

// The engineering upgrade adds a quarter to a building's hit points; a strong building is held
// at the 16-bit limit instead of wrapping round to negative hit points.
TEST_F(WorldBuildingRecords, EngineeringRaisesBuildingHitPointsUpToTheLimit) {
    // The side owns the upgrade before the records are made, so the increase must come from
    // InitBuildingStats itself.
    ASSERT_TRUE(AppendOwnedCode(2, FourCC("PENG")));
    struct Case {
        const char* code;
        int16_t hp, expected;
    };
    // A quarter more, rounded down: 150 gives 187, and 26214 gives 32767, the largest result that
    // still fits. From 26215 on the sum would be 32768 or more and is held at the limit.
    for (const Case c : {Case{"BHB1", 150, 187}, Case{"BHB2", 26214, 32767},
                         Case{"BHB3", 26215, 32767}, Case{"BHB4", 32767, 32767}}) {
        AddType(c.code, 3, 3, c.hp);
        BuildingRecord r;
        InitBuildingStats(2, FourCC(c.code), r);
        Building b;
        b.record = r;
        EXPECT_EQ(b.RecI16(building_record::MaxHitPoints), c.expected) << c.hp;
        EXPECT_EQ(b.RecI16(building_record::HitPoints), c.expected) << c.hp;
    }
    // An owned upgrade left behind would raise building values for side 2 in later tests.
    ClearOwnedCodes();
}

}  // namespace

namespace {

// A scenario's objects take the loaded types' values unless they carry their own.
TEST_F(WorldBuildingRecords, ScenarioObjectsTakeTheLoadedTypeValuesUnlessTheyHaveTheirOwn) {
    UnitRecord unit;
    unit.SetI16(unit_record::CombatValue, 1);
    CopyArmyTypeData(FourCC("AHSW"), unit);
    EXPECT_EQ(unit.I16(unit_record::CombatValue),
              FindArmyType(FourCC("AHSW"))->I16(ArmyField::CombatValue));
    UnitRecord own;
    own.SetI16(unit_record::CombatValue, 1);
    own.SetU8(unit_record::CustomValues, 1);
    // Each record carries just one of the two flags, so either flag alone must keep the record's
    // own combat value.
    UnitRecord hero = own;
    hero.SetU8(unit_record::CustomValues, 0);
    hero.SetU8(unit_record::HeroFlag, 1);
    for (UnitRecord* r : {&own, &hero}) {
        CopyArmyTypeData(FourCC("AHSW"), *r);
        EXPECT_EQ(r->I16(unit_record::CombatValue), 1);
    }

    BuildingTypeRecord& type = AddType("BHBA", 3, 3, 150);
    type.SetI16(BuildingField::FireRate, 7);
    struct Case {
        uint8_t custom;
        int16_t hitPoints;   // the record's maximum is 40
        int16_t resistance;  // the record's first level
        bool copied;
    };
    // The type's values are copied only in the first case. A custom flag, hit points below the
    // maximum (30 of 40) or a first resistance level of 9 each keep the record as it was.
    for (const Case& c : {Case{0, 40, 2, true}, Case{1, 40, 2, false}, Case{0, 30, 2, false},
                          Case{0, 40, 9, false}}) {
        BuildingRecord b{};
        b.bytes[building_record::CustomValues] = c.custom;
        tess::bytes::StoreU16(b.bytes.data() + building_record::MaxHitPoints, 40);
        tess::bytes::StoreU16(b.bytes.data() + building_record::HitPoints,
                              static_cast<uint16_t>(c.hitPoints));
        tess::bytes::StoreU16(b.bytes.data() + building_record::Resistances,
                              static_cast<uint16_t>(c.resistance));
        CopyBuildingTypeData(FourCC("BHBA"), b);
        const int16_t hp =
            static_cast<int16_t>(tess::bytes::LoadU16(b.bytes.data() + building_record::HitPoints));
        const int16_t rate =
            static_cast<int16_t>(tess::bytes::LoadU16(b.bytes.data() + building_record::FireRate));
        EXPECT_EQ(hp, c.copied ? 150 : c.hitPoints) << int{c.custom} << " " << c.resistance;
        // The record starts zeroed, so a fire rate of 0 shows that nothing was copied.
        EXPECT_EQ(rate, c.copied ? 7 : 0);
    }
}

}  // namespace

namespace {

// The type's hit effect and aura radius reach the unit where the unit reads them, whichever way
// the record was filled, and the unit resists with its own levels.
TEST_F(WorldBuildingRecords, TypeHitEffectAndAuraReachTheUnitAndItsLevelsAreItsOwn) {
    ArmyTypeRecord& poisoner = GetTypeTablesState().armies.types[1];
    // Guards the index used above: the changes below must land on the type that the records are
    // made from.
    ASSERT_EQ(poisoner.Code(), FourCC("AOGR"));
    poisoner.SetI16(ArmyField::ResistanceLevels, 2);
    poisoner.SetU8(90, 4);                // hit effect strength
    poisoner.SetU8(91, HitEffectPoison);  // hit effect kind
    poisoner.SetU8(92, 3);                // aura radius
    UnitRecord fromStats;
    InitUnitStats(0, FourCC("AOGR"), fromStats);
    UnitRecord fromScenario;
    CopyArmyTypeData(FourCC("AOGR"), fromScenario);
    for (const UnitRecord* r : {&fromStats, &fromScenario}) {
        Unit* unit = world->AddUnit("AOGR", 0, 4, 4, 10);
        ASSERT_NE(unit, nullptr);
        // Replaces whatever record AddUnit gave the unit, so the checks read the one under test.
        unit->record = *r;
        EXPECT_EQ(unit->HitEffectKind(), HitEffectPoison);
        EXPECT_EQ(unit->HitEffectStrength(), 4);
        EXPECT_EQ(unit->record.U8(ur::AuraRadius), 3);
        ValueRecord levels;
        unit->FillValueRecord(&levels);
        // Level 2 and aura radius 3 differ on purpose, so reading one in place of the other fails
        // here.
        EXPECT_EQ(levels.values[0], 2) << "the aura radius is not a resistance level";
    }

    UnitRecord illusion;
    // An illusion does not take over the type's first level of 2; it gets the same fixed levels as
    // the "AHSW" illusion, and the unit must report them.
    InitIllusionStats(0, FourCC("AOGR"), illusion);
    Unit* unit = world->AddUnit("AOGR", 0, 6, 4, 10);
    ASSERT_NE(unit, nullptr);
    unit->record = illusion;
    ValueRecord levels;
    unit->FillValueRecord(&levels);
    const int16_t expected[5] = {0, 0, 0, 4, 5};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(levels.values[k], expected[k]) << k;
}

}  // namespace
