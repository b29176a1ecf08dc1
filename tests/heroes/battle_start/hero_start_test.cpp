// The heroes and starting troops of a battle start: the hero unit's values from its record, the
// battle start on the sample scenario, the announcements the other machines read, and the
// computer sides' armies.

#include "heroes/battle_start/hero_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "frame/system/naming_sets.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/battle_start/troop_start.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/hero_battle.h"
#include "heroes/retinue/retinue_collect.h"
#include "heroes/retinue/retinue_state.h"
#include "heroes/retinue/retinue_sync.h"
#include "map/map_state.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/computer_heroes.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "terrain/terrain_state.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/scenario/battle_fixture.h"
#include "world/combat/combat_records.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_registry.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"
#include "worldmessages/object_creation.h"

namespace {

using tess::bytes::FourCC;
namespace ur = unit_record;

HeroRecord TestHero(int16_t race, int16_t profession, int16_t heroClass) {
    HeroRecord h = herotest::MakeHero("Ann", race);
    h.profession = profession;
    h.heroClass = heroClass;
    h.level = 7;
    h.attributes[0].current = 6;
    h.skills[0].current = 14;
    h.skills[1].current = 10;
    h.skills[2].current = 9;
    h.skills[3].current = 8;
    return h;
}

int16_t Resistance(const UnitRecord& r, int type) {
    return r.I16(84 + 2 * static_cast<size_t>(type));
}

TEST(HeroUnitRecord, ValuesComeFromTheRecordAndTheWornItems) {
    HeroRecord hero = TestHero(7, 19, 1);
    UnitRecord r = BuildHeroUnitRecord(hero, 2, ItemHitPointBonus(hero));
    EXPECT_EQ(r.I16(ur::MaxHitPoints), 300);
    EXPECT_EQ(r.I16(ur::HitPoints), 300);
    EXPECT_EQ(r.I16(ur::CombatValue), 14);
    EXPECT_EQ(r.I16(ur::Speed), 9);
    EXPECT_EQ(r.I16(ur::Resistance), 8);
    EXPECT_EQ(r.I16(ur::Damage), 6 + 14 + 5);
    EXPECT_EQ(r.I16(ur::SightClass), 8);
    EXPECT_EQ(r.I16(ur::MissileKind), 0);
    EXPECT_EQ(r.I16(ur::Range), 0);
    EXPECT_EQ(r.I16(ur::ArmyTypeIndex), GetArmyCount() + 7);
    EXPECT_EQ(r.U8(ur::HeroFlag), 1);
    EXPECT_EQ(r.U8(ur::CustomValues), 1);
    EXPECT_EQ(r.I16(ur::Owner), 2);
    EXPECT_EQ(r.Name(), "Ann");
    const int16_t expected[5] = {3, 1, 3, 3, 2};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Resistance(r, k), expected[k]) << k;

    // A worn item whose second part adds hit points; a pack item (slot 8) and a part of another
    // type add nothing.
    hero.items[3].slotInUse = 1;
    hero.items[3].partType = {5, 2, -1};
    hero.items[3].bonus = {3, 4, 0};
    hero.items[8].slotInUse = 1;
    hero.items[8].partType = {2, -1, -1};
    hero.items[8].bonus = {5, 0, 0};
    EXPECT_EQ(ItemHitPointBonus(hero), 4);
    EXPECT_EQ(BuildHeroUnitRecord(hero, 2, ItemHitPointBonus(hero)).I16(ur::MaxHitPoints), 380);
}

TEST(HeroUnitRecord, SpecialitiesOfTheSideRaiseResistanceDamageAndSight) {
    ResetHeroBlocks();
    // Side 2's hero holds "Ice Armor" (effect 95), "Firestarter" (effect 69) and "Scouting"
    // (effect 13).
    GetHeroBlocksState().specialities[2][0] = {1, 113};
    GetHeroBlocksState().specialities[2][1] = {1, 89};
    GetHeroBlocksState().specialities[2][2] = {1, 13};
    const UnitRecord r = BuildHeroUnitRecord(TestHero(7, 19, 1), 2, 0);
    const int16_t expected[5] = {4, 2, 4, 9, 3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Resistance(r, k), expected[k]) << k;
    EXPECT_EQ(r.I16(ur::Damage), 25 + 10);
    EXPECT_EQ(r.I16(ur::SightClass), 15);
    // A slot that is not taken counts for nothing.
    GetHeroBlocksState().specialities[2][0].taken = 0;
    EXPECT_EQ(Resistance(BuildHeroUnitRecord(TestHero(7, 19, 1), 2, 0), 3), 3);
    ResetHeroBlocks();
}

TEST(HeroUnitRecord, RaceAndProfessionTablesAndTheirEdges) {
    EXPECT_EQ(GetHeroUnitCode(7), FourCC("AWHX"));
    EXPECT_EQ(GetHeroMissileKind(7), 0);
    EXPECT_EQ(GetHeroUnitCode(1), FourCC("ADHX"));
    EXPECT_EQ(GetHeroMissileKind(10), 1);
    EXPECT_EQ(GetHeroUnitCode(12), FourCC("AHHX"));
    EXPECT_EQ(GetHeroUnitCode(-1), FourCC("AHHX"));
    int16_t levels[5];
    GetProfessionResistances(20, levels);
    for (int16_t level : levels) EXPECT_EQ(level, 1);
    GetProfessionResistances(3, levels);
    EXPECT_EQ(levels[3], 4);
    // A race outside the table strikes with the fixed value.
    EXPECT_EQ(BuildHeroUnitRecord(TestHero(12, 8, 0), 0, 0).I16(ur::Damage), 15);
}

TEST(ComputerArmy, SizeLevelAndTheFiftyCodeLimit) {
    EXPECT_EQ(DrawComputerArmyCodes(0, 3, 1), std::vector<uint32_t>{FourCC("AHBX")});
    EXPECT_TRUE(DrawComputerArmyCodes(0, 3, 0).empty());

    auto groupCodes = [](int race, int n) {
        std::set<uint32_t> all;
        for (int v = 0; v < 4; ++v)
            for (uint32_t c : GetComputerArmyGroup(race, n, v)) all.insert(c);
        return all;
    };
    for (int round = 0; round < 20; ++round) {
        // Level 1 halves what follows the basic unit: 9 gives one group drawn for four.
        std::vector<uint32_t> codes = DrawComputerArmyCodes(5, 1, 9);
        ASSERT_GE(codes.size(), 2u);
        ASSERT_LE(codes.size(), 5u);
        EXPECT_EQ(codes[0], GetRaceBasicUnit(5));
        const std::set<uint32_t> four = groupCodes(5, 4);
        for (size_t i = 1; i < codes.size(); ++i) EXPECT_TRUE(four.count(codes[i]));
        // Another level draws the group for eight.
        codes = DrawComputerArmyCodes(5, 3, 9);
        const std::set<uint32_t> eight = groupCodes(5, 8);
        for (size_t i = 1; i < codes.size(); ++i) EXPECT_TRUE(eight.count(codes[i]));
    }
    EXPECT_EQ(DrawComputerArmyCodes(0, 3, 500).size(), 50u);
    EXPECT_EQ(
        GetComputerArmyGroup(8, 8, 2),
        (std::vector<uint32_t>{FourCC("AKGX"), FourCC("AUIX"), FourCC("AUIX"), FourCC("AEBX")}));
    EXPECT_TRUE(GetComputerArmyGroup(0, 9, 0).empty());
    EXPECT_EQ(GetHeroSubstituteCode(0), FourCC("AHGR"));
    EXPECT_EQ(GetHeroSubstituteCode(11), FourCC("AVGX"));
}

TEST(HeroAnnouncement, TheNameEndsInsideItsFieldAndTheBlockCrossesMachines) {
    ResetHeroBlocks();
    uint8_t announce[HeroAnnouncePayloadSize];
    std::fill(std::begin(announce), std::end(announce), 'x');
    tess::bytes::StoreU16(announce + 20, 3);
    tess::bytes::StoreU16(announce + 22, 0xFFFE);
    HandleHeroAnnounced({}, announce, sizeof announce);
    EXPECT_EQ(GetPlayerHeroName(3), std::string(19, 'x'));
    EXPECT_EQ(GetPlayerHeroBlock(3)->identity, -2);  // the identity word, sign and all

    // The block of another machine's side: its values are taken, an index outside its table
    // is not.
    uint8_t payload[HeroBlockPayloadSize] = {};
    tess::bytes::StoreU16(payload, 4);
    tess::bytes::StoreU16(payload + 2 + 2 * 8, 10);  // value 9: skill 1
    tess::bytes::StoreU16(payload + 24, 6);          // the highest school level
    payload[46] = 1;
    tess::bytes::StoreU16(payload + 47, 500);  // no such speciality
    payload[49] = 1;
    tess::bytes::StoreU16(payload + 50, 44);
    tess::bytes::StoreU16(payload + 70, 60);  // a level beyond the last is held to it
    tess::bytes::StoreU16(payload + 76, 2);
    payload[81 + 2] = 1;
    HandleHeroBlock({}, payload, sizeof payload);
    const PlayerHeroBlock& block = *GetPlayerHeroBlock(4);
    EXPECT_EQ(GetHeroBlockStat(4, 9), 10);
    EXPECT_EQ(GetHeroBlockSkill(4, 0), 6);
    EXPECT_EQ(block.level, HeroMaxLevel);
    EXPECT_EQ(block.heroClass, 2);
    EXPECT_EQ(GetPlayerFlagTable(2, 4), 1);
    EXPECT_EQ(GetHeroBlocksState().specialities[4][1].index, 44);
    EXPECT_EQ(GetHeroBlocksState().specialities[4][0].index, -1);
}

class HeroStart : public battletest::BattleTest {};

TEST_F(HeroStart, TheLocalHeroStandsAtItsStartWithItsValuesInTheBlock) {
    HeroRecord hero = TestHero(7, 19, 1);
    hero.schools[1].current = 3;  // a low school level counts as 6
    GetCurrentHeroRecord() = herotest::HeroArray(hero);
    InstallHeroStartHandlers();  // the announcements run here as on every machine
    ASSERT_TRUE(StartScenarioGame("Greenfield"));
    CreatePendingObjects();

    const Unit* unit = GetSideHeroUnit(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Code(), FourCC("AWHX"));
    EXPECT_EQ(unit->record.I16(ur::MaxHitPoints), 300);
    // It sees as far as sight class 8 reaches, hits in close combat and leads its selection by
    // that damage.
    ASSERT_NE(unit->sprite, nullptr);
    EXPECT_EQ(unit->sprite->sightRadius, 10);
    StatusRecord attack;
    FillUnitStatusRecord(unit, &attack, 0);
    EXPECT_EQ(attack.values[0], 25);
    EXPECT_EQ(attack.values[2], 0);
    EXPECT_EQ(unit->OrderingValue(), 25);
    EXPECT_EQ(GetPlayerHeroName(0), "Ann");
    const PlayerHeroBlock& block = *GetPlayerHeroBlock(0);
    EXPECT_EQ(block.identity, HeroAnnounceIdentity);  // as every hero announcement carries it
    EXPECT_EQ(block.heroUnitId, unit->id);
    EXPECT_EQ(block.heroClass, 1);
    EXPECT_EQ(block.level, 7);
    EXPECT_EQ(block.schools[0], 6);
    EXPECT_EQ(block.schools[2], 3);
    EXPECT_EQ(block.values[0], 6);
    EXPECT_EQ(block.values[8], 10);  // skill 1, fifth of the seven skills
    EXPECT_GT(block.maxMana, 0);
    EXPECT_EQ(block.mana, block.maxMana);
    for (const ItemRecord& item : block.items) EXPECT_TRUE(item.IsEmpty());
    // Side 1 is played by the computer: it gets a hero made up for the battle.
    const Unit* computer = GetSideHeroUnit(1);
    ASSERT_NE(computer, nullptr);
    const PlayerHeroBlock& computerBlock = *GetPlayerHeroBlock(1);
    EXPECT_EQ(computerBlock.heroUnitId, computer->id);
    EXPECT_GE(computerBlock.level, 3);
    EXPECT_LE(computerBlock.level, HeroMaxLevel);
    EXPECT_FALSE(GetPlayerHeroName(1).empty());
    EXPECT_EQ(computerBlock.identity, HeroAnnounceIdentity);
}

TEST_F(HeroStart, NoFreeCellLeavesTheSideWithoutAHero) {
    GetCurrentHeroRecord() = herotest::HeroArray(TestHero(0, 8, 0));
    ASSERT_TRUE(StartScenarioGame("Greenfield"));
    CreatePendingObjects();
    ASSERT_NE(GetSideHeroUnit(0), nullptr);
    // With every cell of the map blocked there is no place for the hero.
    GetTerrainState().terrainClass.fill(BlockedClass);
    CreatePlayerHeroes(0);
    EXPECT_EQ(GetPlayerHeroBlock(0)->heroMissing, 1);
}

// The computer's hero casts at power 1 from level 9 and 2 from level 16, on every machine alike
// (the block that goes out carries it).
TEST_F(HeroStart, AComputerHerosSpellPowerFollowsItsLevel) {
    GetCurrentHeroRecord() = herotest::HeroArray(TestHero(0, 8, 0));
    ASSERT_TRUE(StartScenarioGame("Greenfield"));
    CreatePendingObjects();
    ASSERT_TRUE(IsSideComputerControlled(1));
    for (auto [level, power] :
         {std::pair{8, 0}, std::pair{9, 1}, std::pair{15, 1}, std::pair{16, 2}, std::pair{40, 2}}) {
        GetComputerHeroSettings()[1].level = static_cast<int16_t>(level);
        CreatePlayerHeroes(1);
        EXPECT_EQ(GetPlayerHeroBlock(1)->level, level);
        EXPECT_EQ(GetSpellPowerLevel(1), power) << "level " << level;
    }
    ResetComputerHeroSettings();
}

TEST_F(HeroStart, AnUnreadableCurrentHeroLeadsNoSide) {
    HeroRecordBytes& bytes = GetCurrentHeroRecord();
    bytes.fill(0xFF);
    ASSERT_TRUE(StartScenarioGame("Greenfield"));
    CreatePendingObjects();
    EXPECT_EQ(GetSideHeroUnit(0), nullptr);
}

}  // namespace

namespace {

TEST_F(HeroStart, TheWornItemsOfALivingHeroAddTheirStatBonuses) {
    GetCurrentHeroRecord() = herotest::HeroArray(TestHero(0, 8, 0));
    ASSERT_TRUE(StartScenarioGame("Greenfield"));
    EXPECT_EQ(SumHeroItemBonus(0, 9), 0);  // no hero unit yet
    CreatePendingObjects();
    ASSERT_NE(GetSideHeroUnit(0), nullptr);
    PlayerHeroBlock& block = *GetPlayerHeroBlock(0);
    block.items[2].slotInUse = 1;
    block.items[2].partType = {3, 9, 9};
    block.items[2].bonus = {2, 4, 5};  // only the first part of a type counts
    block.items[5].slotInUse = 1;
    block.items[5].partType = {9, -1, -1};
    block.items[5].bonus = {-1, 0, 0};
    block.items[8].slotInUse = 1;  // the pack adds nothing
    block.items[8].partType = {9, -1, -1};
    block.items[8].bonus = {7, 0, 0};
    EXPECT_EQ(SumHeroItemBonus(0, 9), 3);
    EXPECT_EQ(SumHeroItemBonus(0, 3), 2);
    EXPECT_EQ(SumHeroItemBonus(0, 4), 0);
    EXPECT_EQ(SumHeroItemBonus(1, 9), 0);
}

}  // namespace

namespace {

// The sample's army table holds every Human and Orc troop that the start's tables name, and each
// naming set of the sample gives names.
TEST_F(HeroStart, TheSampleHoldsTheStartTablesHumanAndOrcTroopsAndEveryNamingSet) {
    ASSERT_TRUE(StartScenarioGame("Greenfield"));
    std::set<uint32_t> named;
    for (int race : {0, 5}) {
        named.insert(GetHeroSubstituteCode(race));
        for (int row = 0; row < 7; ++row) named.insert(GetArmyOfferCode(race, row));
        for (int roll = 0; roll < 10; ++roll) named.insert(GetRetinueGiftCode(race, roll));
        for (int size = 1; size <= 8; ++size)
            for (int variant = 0; variant < 4; ++variant)
                for (uint32_t code : GetComputerArmyGroup(race, size, variant)) named.insert(code);
    }
    named.insert(FourCC("AHJX"));
    named.insert(FourCC("AOOX"));
    int checked = 0;
    for (uint32_t code : named) {
        const std::string text = tess::bytes::FourCCText(code);
        if (text.rfind("AH", 0) != 0 && text.rfind("AO", 0) != 0 && text != "AAEG") continue;
        EXPECT_NE(FindArmyType(code), nullptr) << text;
        ++checked;
    }
    EXPECT_GE(checked, 18);
    for (int16_t set = 0; set < NamingSetCount; ++set) {
        const std::string name = GenerateName(set);
        EXPECT_FALSE(name.empty()) << set;
        EXPECT_NE(name, "Sirian") << set;
    }
}

}  // namespace

namespace {

// The codes of the living units of a side, in the order the side's list holds them.
std::multiset<uint32_t> SideUnitCodes(int side) {
    std::multiset<uint32_t> codes;
    const ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return codes;
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->GetKind() == ObjectKindUnit) codes.insert(static_cast<Unit*>(o)->Code());
    }
    return codes;
}

size_t CountCode(const std::multiset<uint32_t>& codes, const char* code) {
    return codes.count(FourCC(code));
}

// The rules block's no-heroes flag: no side gets a hero, and each side gets its race's
// substitute and two basic troops instead (the human side's after its own troops, the computer
// side's before its army).
TEST_F(HeroStart, ABattleWithoutHeroesGivesEverySideThreeSubstitutes) {
    struct Case {
        uint8_t noHeroes;
        bool heroes;
        size_t humanSubstitutes, humanBasics, orcSubstitutes, orcBasics;
    };
    for (const Case& c : {Case{0, true, 0, 0, 0, 0}, Case{1, false, 1, 2, 1, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.noHeroes));
        FreeBattleWorld(true);
        ResetState();
        ApplySinglePlayerSetup(2);
        GetCurrentHeroRecord() = herotest::HeroArray(TestHero(0, 8, 0));
        GetBattleGameRules()[game_rules::NoHeroes] = c.noHeroes;
        ASSERT_TRUE(StartScenarioGame("Greenfield"));
        CreatePendingObjects();
        EXPECT_EQ(GetSideHeroUnit(0) != nullptr, c.heroes);
        EXPECT_EQ(GetSideHeroUnit(1) != nullptr, c.heroes);
        const std::multiset<uint32_t> human = SideUnitCodes(0);
        const std::multiset<uint32_t> orc = SideUnitCodes(1);
        EXPECT_EQ(CountCode(human, "AHGR"), c.humanSubstitutes);
        EXPECT_EQ(CountCode(human, "AHBX"), c.humanBasics);
        EXPECT_EQ(CountCode(orc, "AOGX"), c.orcSubstitutes);
        EXPECT_EQ(CountCode(orc, "AOBX"), c.orcBasics);
    }
}

// A campaign hero of great strength always calls up four more troops for a computer side in a
// province that a race holds; the province the campaign map last selected outlives the
// campaign, and a skirmish must not be strengthened by it.
TEST_F(HeroStart, OnlyACampaignBattleRollsTheCampaignHerosReinforcements) {
    HeroRecord hero = TestHero(0, 8, 0);
    hero.campaignStrength = 9;  // 1d10 < 13: the four always come
    GetCurrentHeroRecord() = herotest::HeroArray(hero);
    ASSERT_TRUE(StartScenarioGame("Greenfield"));
    CreatePendingObjects();
    HeroCampaignQueries& queries = GetHeroCampaignQueries();
    const HeroCampaignQueries savedQueries = queries;
    queries.currentProvince = [](CampaignProvinceInfo& out) {
        out.owner = 1;
        out.name = "Vale";
        return true;
    };
    HeroBattle& battle = GetHeroBattle();
    const auto savedPoints = battle.armyPoints;
    // One point is the race's basic troop alone; the four more make a group besides.
    battle.armyPoints = [] { return int16_t{1}; };
    SetGameMode(0);
    size_t before = SideUnitCodes(1).size();
    PlaceComputerArmy(1);
    CreatePendingObjects();
    EXPECT_EQ(SideUnitCodes(1).size() - before, 1u) << "a skirmish";
    SetGameMode(2);
    before = SideUnitCodes(1).size();
    PlaceComputerArmy(1);
    CreatePendingObjects();
    EXPECT_GT(SideUnitCodes(1).size() - before, 1u) << "a campaign battle";
    SetGameMode(0);
    battle.armyPoints = savedPoints;
    queries = savedQueries;
}

// In a network game the placing routines wait after each unit they post, and longer after every
// twelfth, so that the host's ids keep up; the substitutes and computer armies wait only then,
// and the single-player placement never does.
TEST_F(HeroStart, NetworkPlacementWaitsBetweenUnits) {
    GetCurrentHeroRecord() = herotest::HeroArray(TestHero(0, 8, 0));
    ASSERT_TRUE(StartScenarioGame("Greenfield"));
    CreatePendingObjects();
    const int basic = FindArmyTypeIndex(FourCC("AHBX"));
    ASSERT_GE(basic, 0);
    struct Case {
        uint16_t gameMode;
        int routine;  // 0 PlaceRetinueUnits with 13 bought troops, 1 PlaceHeroSubstitutes (1)
        uint32_t waitedMs;
        size_t placed;
    };
    const Case cases[] = {
        {1, 0, 13 * 5 + 50, 13},
        {1, 1, 3 * 5, 3},
        {0, 1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gameMode << " " << c.routine);
        ResetRetinueState();
        GetRetinueState().remotePurchase[0][0] = 13u | (static_cast<uint32_t>(basic) << 16);
        const int side = c.routine == 0 ? 0 : 1;
        const size_t before = SideUnitCodes(side).size();
        tess::clock::ManualClock clock(1000);
        tess::clock::InstallClock(&clock);
        SetGameMode(c.gameMode);
        if (c.routine == 0) {
            PlaceRetinueUnits();
        } else {
            PlaceHeroSubstitutes(1);
        }
        SetGameMode(0);
        tess::clock::InstallClock(nullptr);
        EXPECT_EQ(clock.NowMs() - 1000, c.waitedMs);
        CreatePendingObjects();
        EXPECT_EQ(SideUnitCodes(side).size() - before, c.placed);
    }
    ResetRetinueState();
}

}  // namespace
