// The retinue after a battle: which units come back and which become candidates, the recruit, the
// hall of the fallen, and the checks of the choices another machine sends before the start.

#include "heroes/retinue/retinue_collect.h"

#include <gtest/gtest.h>

#include <memory>

#include "frame/frame_state.h"
#include "frame/system/random_numbers.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/retinue/retinue_state.h"
#include "heroes/retinue/retinue_sync.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/world/world_builder.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/types/army_types.h"
#include "world/types/type_tables_state.h"

namespace {

using tess::bytes::FourCC;
namespace ur = unit_record;

// Byte offset of the record flag that lets a troop become a candidate: Troop sets it to 1, and one
// test clears it again to shut a troop out.
constexpr size_t RetinueEligible = 114;

UnitRecord Slot(int level, int combat) {
    UnitRecord r;
    r.SetI16(ur::Rank, static_cast<int16_t>(level));
    r.SetI16(ur::CombatValue, static_cast<int16_t>(combat));
    return r;
}

// Stored slots and the candidate are weighed differently: a slot of level 2 and combat 20 is worth
// 30, while a level 3 candidate gets 9 on top of its combat. The cases give 29, 30 and 31, so a
// tie at 30 must fail and only 31 replaces.
TEST(RetinueCandidates, ANinthCandidateReplacesTheWeakestSlotOnlyWhenStronger) {
    struct Case {
        int level, combat;
        bool replaces;
    };
    // The weakest slots are 4 and 6 (level 2, combat 20: 30); the candidate counts 3 x level.
    const Case cases[] = {{3, 20, false}, {3, 21, false}, {3, 22, true}};
    for (const Case& c : cases) {
        CollectedUnitSlots slots;
        int16_t count = 0;
        // Until eight are stored even the weak records are taken, so the two weak ones land at the
        // indexes read below.
        for (int i = 0; i < CollectedUnitCount; ++i) {
            const bool weak = i == 4 || i == 6;
            ASSERT_TRUE(StoreRetinueCandidate(slots, count, weak ? Slot(2, 20) : Slot(5, 30)));
        }
        ASSERT_EQ(count, 8);
        // The count goes in by reference and stays at 8: a replacement overwrites a slot and adds
        // none.
        EXPECT_EQ(StoreRetinueCandidate(slots, count, Slot(c.level, c.combat)), c.replaces)
            << c.combat;
        EXPECT_EQ(count, 8);
        EXPECT_EQ(slots[4].I16(ur::CombatValue), c.replaces ? c.combat : 20);
        EXPECT_EQ(slots[6].I16(ur::CombatValue), 20);  // only the first of equal slots
    }
    // Slots worth 1000 or more are never the weakest.
    CollectedUnitSlots strong;
    int16_t count = 0;
    for (int i = 0; i < CollectedUnitCount; ++i)
        StoreRetinueCandidate(strong, count, Slot(0, 1000));
    // Combat 2000 would beat a stored 1000, so the refusal can only come from finding no slot that
    // may be replaced.
    EXPECT_FALSE(StoreRetinueCandidate(strong, count, Slot(7, 2000)));
}

// Nine earlier battles is a number no moved unit in these tests reaches, so an overwritten entry
// can be told from a kept one. Level 0 adds nothing to the value: combat 10 counts 5 x 10 = 50.
FallenRetinueEntry UsedHallEntry(uint16_t age, int combat) {
    FallenRetinueEntry e = EmptyFallenEntry();
    e.used = 1;
    e.age = age;
    e.battles = 9;
    UnitRecord r = Slot(0, combat);
    std::copy(r.bytes.begin(), r.bytes.end(), e.unit.begin());
    return e;
}

// Killer type and player are filled in just for a fallen unit; a living one has -1 in both, as a
// cleared entry does.
RetinueEntry InUse(uint32_t code, uint16_t battles, bool fell) {
    RetinueEntry e;
    e.inUse = 1;
    e.fell = fell ? 1 : 0;
    e.battlesSurvived = battles;
    e.unitCode = code;
    e.killerType = fell ? 7 : -1;
    e.killerPlayer = fell ? 1 : -1;
    UnitRecord r = Slot(2, 5);
    std::copy(r.bytes.begin(), r.bytes.end(), e.unit.begin());
    return e;
}

UnitRecord RecordOf(const std::array<uint8_t, HeroUnitRecordSize>& bytes) {
    UnitRecord r;
    std::copy(bytes.begin(), bytes.end(), r.bytes.begin());
    return r;
}

// One call has two jobs here: entry 0 fell after 4 battles and moves into the hall with 4 + 1 = 5,
// while entry 1 survived and goes from 2 to 3 in its place.
TEST(RetinueHall, AFallenUnitTakesAFreeEntryWithOneMoreBattleAndItsSlotIsCleared) {
    HeroRecord hero = herotest::MakeHero("Ann");
    for (FallenRetinueEntry& f : hero.fallen) f = EmptyFallenEntry();
    hero.retinue[0] = InUse(FourCC("AHKX"), 4, true);
    hero.retinue[1] = InUse(FourCC("AHSX"), 2, false);
    MoveFallenIntoHall(hero, "Greenfield");

    const FallenRetinueEntry& hall = hero.fallen[0];
    EXPECT_EQ(hall.used, 1);
    EXPECT_EQ(hall.battles, 5);
    EXPECT_EQ(hall.killerType, 7);
    EXPECT_EQ(hall.unitCode, FourCC("AHKX"));
    EXPECT_EQ(hall.battlefield, "Greenfield");
    EXPECT_EQ(hall.age, 1);  // 0 when it came in, then this collection's battle
    EXPECT_EQ(RecordOf(hall.unit).I16(ur::Rank), 2);
    for (int i = 1; i < FallenRetinueEntryCount; ++i) EXPECT_EQ(hero.fallen[i].used, 0);

    const RetinueEntry& cleared = hero.retinue[0];
    EXPECT_EQ(cleared.inUse, 0);
    EXPECT_EQ(cleared.fell, 0);
    EXPECT_EQ(cleared.battlesSurvived, 0);
    EXPECT_EQ(cleared.unitCode, 0xFFFFFFFFu);
    EXPECT_EQ(cleared.killerType, -1);
    EXPECT_EQ(cleared.killerPlayer, -1);
    // A cleared unit is not a block of zeros: some fields go to -1 and three others to 2, 1 and 1,
    // so wiping the entry with zeros would fail here.
    const UnitRecord blank = RecordOf(cleared.unit);
    EXPECT_EQ(blank.I16(ur::ArmyTypeIndex), -1);
    EXPECT_EQ(blank.I16(ur::HitPoints), -1);
    EXPECT_EQ(blank.I16(ur::Owner), -1);
    EXPECT_EQ(blank.I16(8), 2);
    EXPECT_EQ(blank.U8(62), 1);
    EXPECT_EQ(blank.U8(64), 1);
    EXPECT_EQ(blank.I16(ur::CombatValue), 0);

    EXPECT_EQ(hero.retinue[1].battlesSurvived, 3);  // survived: one battle more
    EXPECT_EQ(hero.retinue[2].battlesSurvived, 0);  // not in use
}

// With no free entry the greatest age decides, and of the two entries of age 9 the first is taken.
// Ageing comes after the move, which is why the newcomer already stands at 1.
TEST(RetinueHall, AFullHallOverwritesItsOldestFirstEntryAndKeepsTheBattles) {
    HeroRecord hero = herotest::MakeHero("Ann");
    const uint16_t ages[FallenRetinueEntryCount] = {4, 9, 9, 1, 2, 3, 5, 6, 7, 8, 0};
    // Entry 0 is worth 5 x 30 = 150 against 50 for the others and 5 x (2 x 2 + 5) = 45 for the
    // newcomer. It keeps the lead, so no exchange hides which entry was overwritten.
    for (int i = 0; i < FallenRetinueEntryCount; ++i)
        hero.fallen[i] = UsedHallEntry(ages[i], i == 0 ? 30 : 10);
    hero.retinue[3] = InUse(FourCC("AHKX"), 4, true);
    MoveFallenIntoHall(hero, "Field");

    EXPECT_EQ(hero.fallen[1].unitCode, FourCC("AHKX"));
    // Overwriting takes over the 4 battles as they stand, whereas a free entry gets one more.
    EXPECT_EQ(hero.fallen[1].battles, 4);
    EXPECT_EQ(hero.fallen[1].age, 1);
    EXPECT_EQ(hero.fallen[2].age, 10);  // the second of age 9 stays, one battle older
    EXPECT_EQ(hero.fallen[0].age, 5);
}

TEST(RetinueHall, TheMostValuableEntryLeadsTheHall) {
    // value = 5 x (2 x level + combat) + experience: slot 3 leads and moves into a free slot 0.
    HeroRecord hero = herotest::MakeHero("Ann");
    for (FallenRetinueEntry& f : hero.fallen) f = EmptyFallenEntry();
    hero.fallen[2] = UsedHallEntry(3, 10);
    hero.fallen[3] = UsedHallEntry(2, 25);
    MoveFallenIntoHall(hero, "Field");
    EXPECT_EQ(RecordOf(hero.fallen[0].unit).I16(ur::CombatValue), 25);
    // The slot the leader left must read as free again, or the same unit would stand in the hall
    // twice.
    EXPECT_EQ(hero.fallen[3].used, 0);
    EXPECT_EQ(hero.fallen[3].age, 0xFFFF);
    EXPECT_EQ(hero.fallen[3].unitCode, 0xFFFFFFFFu);
    EXPECT_EQ(hero.fallen[2].used, 1);

    // A used slot 0 changes places with the better one.
    hero.fallen[5] = UsedHallEntry(0, 29);
    // Now 5 x 29 = 145 beats the 125 in slot 0. The old leader has to land in slot 5, or the
    // exchange would lose it.
    MoveFallenIntoHall(hero, "Field");
    EXPECT_EQ(RecordOf(hero.fallen[0].unit).I16(ur::CombatValue), 29);
    EXPECT_EQ(RecordOf(hero.fallen[5].unit).I16(ur::CombatValue), 25);
}

// A battle world with a few troop types of the Humans, a current hero of race 0 and side 0
// played here.
class RetinueCollect : public ::testing::Test {
protected:
    void SetUp() override { Build(); }
    // A fresh world with the types, the battle's words and the current hero.
    void Build() {
        // The old world is destroyed first. Assignment alone would construct the new one while the
        // old still lived, and both work on the same global tables.
        world.reset();
        world = std::make_unique<world_test::WorldBuilder>();
        placed = 0;
        ResetHeroesState();
        ResetSidesState();
        ResetBattleState();
        // The rules buffer is global too; without this the victory condition written for one case
        // would carry over into the next.
        GetBattleGameRules().fill(0);
        AddType("AHKX", 14, true);
        AddType("AHPX", 2, true);
        AddType("AHGR", 12, true);
        AddType("AHGW", 12, true);
        AddType("AHGB", 12, true);
        AddType("AHSX", 9, false);
        AddType("ABLK", 12, true, 0x4000);
        GetBattleState().mapSettings.SetName("Greenfield");
        hero = herotest::MakeHero("Ann", 0);
        // Slot 2 is a survivor with 3 battles and slot 5 a fallen unit with 2, so a collection
        // should leave 4 in the first and put 3 into the hall.
        hero.retinue[2] = InUse(FourCC("AHKX"), 3, false);
        hero.retinue[5] = InUse(FourCC("AHKX"), 2, true);
        for (FallenRetinueEntry& f : hero.fallen) f = EmptyFallenEntry();
        // The collection works on the global hero bytes, so the finished record has to be written
        // there; later changes to the member alone would have no effect.
        Store(hero);
    }
    void TearDown() override {
        world.reset();
        ResetHeroesState();
        ResetBattleState();
        GetBattleGameRules().fill(0);
    }
    // Fills both halves of the army tables: the world builder adds the type, whose values are
    // completed here, and a config record with the same code and the class flags is appended
    // beside it.
    void AddType(const char* code, int16_t combat, bool retinue, uint32_t flags = 0) {
        world->AddArmyType(code, 0);
        ArmyTables& armies = GetTypeTablesState().armies;
        ArmyTypeRecord& type = armies.types.back();
        type.SetI16(ArmyField::CombatValue, combat);
        type.SetI16(ArmyField::MaxHitPoints, 100);
        type.SetU8(ArmyField::RetinueAllowed, retinue ? 1 : 0);
        ArmyCfgRecord record;
        record.code = FourCC(code);
        record.codeText = code;
        record.classFlags = flags;
        armies.records.push_back(record);
        // The count is kept apart from the vector and has to be set again after each added record.
        armies.armyCount = static_cast<uint16_t>(armies.records.size());
    }
    static void Store(const HeroRecord& h) { GetCurrentHeroRecord() = herotest::HeroArray(h); }
    // Decodes the global hero afresh. The fixture's own member is the state before the collection
    // and does not show its results.
    static HeroRecord Current() {
        HeroRecord h;
        const HeroRecordBytes& bytes = GetCurrentHeroRecord();
        EXPECT_TRUE(HeroRecordFromBytes(bytes.data(), bytes.size(), h, nullptr));
        return h;
    }
    // A surviving troop of side 0 that may become a candidate.
    Unit* Troop(const char* code, int level, int combat, int hitPoints = 40) {
        // Twenty troops fill a row before the next one starts, so no two share a place: the first
        // stands at 3, 3 and the twenty-second, with placed at 21, at 4, 4.
        Unit* unit = world->AddUnit(code, 0, 3 + placed % 20, 3 + placed / 20, 100);
        ++placed;
        unit->record.SetI16(ur::Rank, static_cast<int16_t>(level));
        unit->record.SetI16(ur::CombatValue, static_cast<int16_t>(combat));
        unit->record.SetI16(ur::HitPoints, static_cast<int16_t>(hitPoints));
        unit->record.SetI16(ur::ArmyTypeIndex,
                            static_cast<int16_t>(FindArmyCfgIndex(FourCC(code))));
        unit->record.SetU8(RetinueEligible, 1);
        return unit;
    }
    // Advances the dice until the recruit's roll (the collection's first) is one of first..last
    // (1..10).
    static void SetRecruitRoll(int first, int last) {
        // Each try saves the random state, rolls, and puts the state back when the roll fits, so
        // the next roll repeats the wanted number. Nothing may roll between this call and the
        // collection.
        for (int tries = 0; tries < 1000; ++tries) {
            const RandomState before = GetFrameState().random;
            const int roll = RollDice(1, 10, 0);
            if (roll >= first && roll <= last) {
                GetFrameState().random = before;
                return;
            }
        }
        // FAIL leaves just this helper; the calling test is marked as failed but runs on.
        FAIL() << "no roll " << first << ".." << last;
    }
    std::unique_ptr<world_test::WorldBuilder> world;
    HeroRecord hero;
    int placed = 0;
};

// Nine troops stand on the map and a single one may become a candidate; each of the others breaks
// one rule or already belongs to the retinue.
TEST_F(RetinueCollect, RetinueUnitsComeBackNormalisedAndOnlyEligibleTroopsBecomeCandidates) {
    // Combat 99 does not fit the type at level 3. It shows that the value is worked out again on
    // the way back, while the 55 hit points are kept.
    Unit* retinueUnit = Troop("AHKX", 3, 99, 55);
    retinueUnit->retinue = 1;
    retinueUnit->retinueSlot = 2;
    Unit* fallen = Troop("AHKX", 3, 20);  // its entry fell: it is not stored back
    fallen->retinue = 1;
    fallen->retinueSlot = 5;
    Unit* bought = Troop("AHKX", 2, 16);  // a bought troop (retinue index -1) may stay on
    bought->retinue = 1;
    bought->retinueSlot = 0xFFFF;
    Troop("AHKX", 1, 16);                                    // level below 2
    Troop("AHPX", 4, 7);                                     // combat value below 8
    Troop("AHSX", 3, 12);                                    // its type keeps no retinue
    Troop("ABLK", 3, 12);                                    // army flag 0x4000
    Troop("AHKX", 3, 18, 0);                                 // dying
    Troop("AHKX", 2, 15)->record.SetU8(RetinueEligible, 0);  // a new troop of the start
    // Without this a recruit could take a slot as well, and the expected count of 1 would depend
    // on the dice.
    GetBattleState().shortBattle = 1;                        // no recruit

    CollectedUnitSlots out;
    ClearCollectedUnits(out);
    ASSERT_EQ(CollectRetinue(0, out), 1);
    const UnitRecord& candidate = out[0];
    // Its values come from the type raised to its level again: 14 + 1 + 1.
    EXPECT_EQ(candidate.I16(ur::CombatValue), 16);
    EXPECT_EQ(candidate.I16(ur::Rank), 2);
    EXPECT_FALSE(candidate.Name().empty());
    EXPECT_EQ(out[1].I16(ur::ArmyTypeIndex), -1);

    const HeroRecord after = Current();
    const UnitRecord back = RecordOf(after.retinue[2].unit);
    EXPECT_EQ(back.I16(ur::CombatValue), 17);  // 14 raised three times, not the 99 it had
    EXPECT_EQ(back.I16(ur::Rank), 3);
    EXPECT_EQ(back.I16(ur::HitPoints), 55);
    EXPECT_EQ(after.retinue[2].battlesSurvived, 4);
    // The fallen entry went into the hall with the map's name.
    EXPECT_EQ(after.retinue[5].inUse, 0);
    EXPECT_EQ(after.fallen[0].used, 1);
    EXPECT_EQ(after.fallen[0].battles, 3);
    EXPECT_EQ(after.fallen[0].battlefield, "Greenfield");
}

TEST_F(RetinueCollect, TheRecruitComesUnlessALeaderSurvivesOrTheBattleWasShort) {
    struct Case {
        const char* leader;  // a surviving eligible troop, or null
        uint8_t shortBattle;
        uint16_t victoryCondition;
        bool recruit;
    };
    // A leader costs the recruit but is a candidate itself, so its rows expect 1 + 0. A short
    // battle brings no recruit under condition 0 and brings one under condition 11.
    const Case cases[] = {
        {nullptr, 0, 0, true},  {"AHGR", 0, 0, false},  {"AHGW", 0, 0, false},
        {nullptr, 1, 0, false}, {nullptr, 1, 11, true},
    };
    for (const Case& c : cases) {
        // A collection changes the hero and the troops stay on the map, so each case needs a new
        // world.
        Build();
        if (c.leader != nullptr) Troop(c.leader, 2, 12);
        GetBattleState().shortBattle = c.shortBattle;
        tess::bytes::StoreU16(GetBattleGameRules().data() + game_rules::GameType,
                              c.victoryCondition);
        // Set last, after the world and the troops are in place, so that the collection makes the
        // very next roll.
        SetRecruitRoll(1, 2);  // AHGR for race 0
        CollectedUnitSlots out;
        ClearCollectedUnits(out);
        const int leaders = c.leader != nullptr ? 1 : 0;
        ASSERT_EQ(CollectRetinue(0, out), leaders + (c.recruit ? 1 : 0))
            << (c.leader ? c.leader : "-") << " " << int{c.shortBattle};
        if (c.recruit) {
            const UnitRecord& recruit = out[static_cast<size_t>(leaders)];
            EXPECT_EQ(GetArmyCode(recruit.I16(ur::ArmyTypeIndex)), FourCC("AHGR"));
            EXPECT_EQ(tess::bytes::LoadU32(&recruit.bytes[ur::Experience]), 1u);
            EXPECT_FALSE(recruit.Name().empty());
        }
    }
}

// The roll picks a code that no AddType call registered. The slot must keep its empty mark of -1
// and the count must stay 0.
TEST_F(RetinueCollect, ARecruitOfATypeTheTableLacksIsNotMadeUp) {
    SetRecruitRoll(6, 10);  // AAAR, ADGX ...: not army types here
    CollectedUnitSlots out;
    ClearCollectedUnits(out);
    EXPECT_EQ(CollectRetinue(0, out), 0);
    EXPECT_EQ(out[0].I16(ur::ArmyTypeIndex), -1);
}

// The loss is written straight into the current hero when the unit dies, through its retinueSlot;
// a later collection finds the entry marked as fallen.
TEST_F(RetinueCollect, AKilledRetinueUnitMarksItsEntryWithTheKiller) {
    Unit* unit = Troop("AHKX", 2, 16);
    unit->retinue = 1;
    unit->retinueSlot = 2;
    Unit* killer = world->AddUnit("AHSX", 1, 10, 10);
    killer->record.SetI16(ur::ArmyTypeIndex, 5);
    unit->RecordRetinueLoss(killer);
    const HeroRecord after = Current();
    const RetinueEntry& entry = after.retinue[2];
    EXPECT_EQ(entry.fell, 1);
    EXPECT_EQ(entry.killerType, 5);
    EXPECT_EQ(entry.killerPlayer, 1);
    // An unreadable current hero is left as it is.
    GetCurrentHeroRecord().fill(0xFF);
    // Bytes of 0xFF do not decode as a hero, so nothing may be written back. The second byte of
    // entry 3 is looked at to see that it was left alone, and the killer is null this time.
    unit->retinueSlot = 3;
    unit->RecordRetinueLoss(nullptr);
    EXPECT_EQ(GetCurrentHeroRecord()[hero_offset::Retinue + 3 * RetinueEntrySize + 1], 0xFF);
}

TEST(RetinueNaming, NamingSetsByCodeAndByArmyFlags) {
    world_test::WorldBuilder world;
    struct Case {
        const char* code;
        uint32_t flags;
        int set;
    };
    // The first four are settled by their code, AFGX in spite of its flag. The rest show which
    // flag wins: 0x06 gives 1 where 0x02 alone gives 8, so 0x04 comes before 0x02, and 0x41 gives
    // 12 where 0x01 alone gives 4, so 0x40 comes before 0x01.
    const Case cases[] = {{"AWGX", 0, 15},   {"AFGX", 0x100, 11},  {"AADE", 0, 1},
                          {"AHEX", 0, 2},    {"AXA1", 0x104, 1},   {"AXA2", 0x28, 6},
                          {"AXA3", 0x06, 1}, {"AXA4", 0x02, 8},    {"AXA5", 0x41, 12},
                          {"AXA6", 0x01, 4}, {"AXA7", 0x4000, -1}, {"AXA8", 0, 0}};
    ArmyTables& armies = GetTypeTablesState().armies;
    for (const Case& c : cases) {
        ArmyCfgRecord record;
        record.code = FourCC(c.code);
        record.classFlags = c.flags;
        armies.records.push_back(record);
    }
    for (const Case& c : cases) EXPECT_EQ(GetRetinueNamingSet(FourCC(c.code)), c.set) << c.code;
    // The records were pushed into the global tables and would otherwise be found by later tests.
    ResetTypeTablesState();
}

// What another machine sends before the start: its side's purchase is checked against what its
// race is offered and the army points.
TEST_F(RetinueCollect, ARemotePurchaseOutsideTheOffersOrAboveTheArmyPointsIsDropped) {
    AddType("AHBX", 6, true);
    AddType("AOBX", 6, true);
    AddType("AHJX", 6, true);
    ArmyTables& armies = GetTypeTablesState().armies;
    // One price for all types makes the sums easy: 20 troops cost 80 and still pass, 21 cost 84
    // and do not.
    for (ArmyTypeRecord& type : armies.types) type.SetI16(ArmyField::ArmyPointCost, 4);
    GetSideRecord(1)->race = 0;
    const auto entry = [](const char* code, int count) {
        // A purchase entry packs the type index into the upper 16 bits and the count into the
        // lower 16.
        return (static_cast<uint32_t>(FindArmyCfgIndex(FourCC(code))) << 16) |
               static_cast<uint32_t>(count);
    };
    struct Case {
        uint32_t first, second;
        uint32_t storedFirst, storedSecond;
    };
    const uint32_t none = 0xFFFF0000u;
    // A type that is not offered or does not exist loses just its own entry and costs nothing, but
    // a sum above the points empties the whole purchase. In the last case 65535 x 4 = 262140,
    // which would wrap to -4 in 16 bits and seem affordable.
    const Case cases[] = {
        {entry("AHBX", 3), entry("AHJX", 2), entry("AHBX", 3), entry("AHJX", 2)},
        {entry("AHBX", 3), entry("AOBX", 2), entry("AHBX", 3), none},  // an orc troop
        {entry("AHBX", 20), entry("AHJX", 1), none, none},             // 84 points
        {entry("AHBX", 20), 0x7FFF0003u, entry("AHBX", 20), none},     // no such type
        {entry("AHBX", 0xFFFF), none, none, none},
    };
    for (const Case& c : cases) {
        const uint8_t selection[8] = {1, 0, 0, 1, 0, 0, 0, 0};
        uint32_t entries[ArmyPurchaseEntries];
        std::fill(std::begin(entries), std::end(entries), none);
        // Entry 2 is an offered row and entry 7 the first extra, so both kinds pass through the
        // check.
        entries[2] = c.first;
        entries[7] = c.second;
        SetSideRetinueSyncData(1, selection, entries);
        const auto& stored = GetRetinueState().remotePurchase[1];
        EXPECT_EQ(stored[2], c.storedFirst) << std::hex << c.first << " " << c.second;
        EXPECT_EQ(stored[7], c.storedSecond) << std::hex << c.first << " " << c.second;
        // The selection is stored in every case, even when the purchase beside it is dropped.
        EXPECT_EQ(GetRetinueState().remoteSelection[1][3], 1);
    }
    SetSideRetinueSyncData(7, nullptr, nullptr);  // no such side: nothing is read

    // The local side's choice goes out as it stands.
    GetRetinueState().selection[4] = 1;
    GetRetinueState().purchase.offeredType[1] = 12;
    GetRetinueState().purchase.bought[1] = 2;
    uint8_t selection[8];
    uint32_t entries[ArmyPurchaseEntries];
    GetLocalRetinueSyncData(selection, entries);
    EXPECT_EQ(selection[4], 1);
    EXPECT_EQ(entries[1], (12u << 16) | 2u);
    // Index -1 gives -1 instead of a price. With the type's cost at 4, the second argument 7 makes
    // it 6.
    EXPECT_EQ(GetRetinueUnitCost(-1, 0), -1);
    EXPECT_EQ(GetRetinueUnitCost(FindArmyCfgIndex(FourCC("AHBX")), 7), 6);
}

}  // namespace
