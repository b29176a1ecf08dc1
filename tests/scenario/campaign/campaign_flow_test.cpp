// The campaign's flow: turns with their gate and expansion, events, the results of a won battle,
// the battle level and the saved games' campaign block.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/system/random_numbers.h"
#include "records/game_mode.h"
#include "records/item_record.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/battle_level.h"
#include "scenario/campaign/event_text.h"
#include "tests/scenario/campaign/campaign_fixture.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/sides/side_records.h"
#include "world/types/item_tables.h"
#include "world/types/type_tables_state.h"

namespace campaign_test {
namespace {

class CampaignFlow : public CampaignFiles {
protected:
    uint32_t now = 5000;
    void SetUp() override {
        CampaignFiles::SetUp();
        SetCampaignClock([this] { return now; });
    }
    void Owners(std::vector<uint16_t> owners) {
        std::filesystem::remove(ProfileFile());
        auto provinces = RowOfProvinces(static_cast<int>(owners.size()));
        for (size_t i = 0; i < owners.size(); ++i) provinces[i].owner = owners[i];
        WriteCampaign(provinces);
        ASSERT_TRUE(Load());
    }
    static std::vector<uint16_t> CurrentOwners() {
        std::vector<uint16_t> out;
        for (const ProvinceRecord& p : GetProvinceTable().provinces) out.push_back(p.owner);
        return out;
    }
};

TEST_F(CampaignFlow, ClockComparesAcrossTheWrap) {
    EXPECT_TRUE(ClockPassed(10, 5));
    EXPECT_FALSE(ClockPassed(5, 5));
    EXPECT_FALSE(ClockPassed(5, 10));
    EXPECT_TRUE(ClockPassed(3, 0xFFFFFF00u));
    EXPECT_FALSE(ClockPassed(0xFFFFFF00u, 3));
}

TEST_F(CampaignFlow, OneOtherRaceAlwaysExpandsAndASecondTurnWaits) {
    constexpr uint16_t None = 65535;
    // Hero race 0 holds province 0; race 5 holds province 4, which borders province 3.
    Owners({0, None, None, None, 5});
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(seed);
        SeedGameRandom(seed);
        Owners({0, None, None, None, 5});
        GetCampaignFlow().nextEventTime = 0;
        CampaignTurn();
        EXPECT_EQ(CurrentOwners(), (std::vector<uint16_t>{0, None, None, 5, 5}));
    }
    // Within 20 minutes nothing changes, even when the clock wraps in between.
    const auto before = CurrentOwners();
    now = GetCampaignFlow().nextEventTime - 1;
    EXPECT_FALSE(CampaignTurn());
    EXPECT_EQ(CurrentOwners(), before);
    now = 0xFFFFFFF0u;
    GetCampaignFlow().nextEventTime = 100;  // due 116 ms later, after the wrap
    EXPECT_FALSE(CampaignTurn());
    EXPECT_EQ(CurrentOwners(), before);
    now = 200;
    CampaignTurn();
    EXPECT_EQ(CurrentOwners(), (std::vector<uint16_t>{0, None, 5, 5, 5}));
    // The conquest is in the profile at once.
    ASSERT_TRUE(Load());
    EXPECT_EQ(CurrentOwners(), (std::vector<uint16_t>{0, None, 5, 5, 5}));
}

// The offers that the turn tried, in order, and whether each opens its window.
std::vector<char> offersTried;
bool offersOpen = false;

TEST_F(CampaignFlow, TheTurnTriesTheItemThenTheRetinueThenTheMercenariesUntilOneOpens) {
    constexpr uint16_t None = 65535;
    const CampaignFlowCalls saved = GetCampaignFlowCalls();
    GetCampaignFlowCalls().offerItem = [] {
        offersTried.push_back('i');
        return offersOpen;
    };
    GetCampaignFlowCalls().offerRetinue = [] {
        offersTried.push_back('r');
        return offersOpen;
    };
    GetCampaignFlowCalls().offerMercenary = [] {
        offersTried.push_back('m');
        return offersOpen;
    };
    std::set<std::string> seen;
    Owners({0, None, None, None, 5});
    for (bool open : {false, true}) {
        offersOpen = open;
        for (uint32_t seed = 1; seed <= 80; ++seed) {
            SCOPED_TRACE(seed);
            // The turn's expansion is undone in memory: reading the files again is slow.
            for (size_t i = 0; i < 5; ++i)
                GetProvinceTable().provinces[i].owner = i == 0 ? 0 : i == 4 ? 5 : None;
            GetCampaignFlow().nextEventTime = 0;
            offersTried.clear();
            SeedGameRandom(seed);
            const bool opened = CampaignTurn();
            const std::string tried(offersTried.begin(), offersTried.end());
            // Each offer at most once, in the order item, retinue, mercenaries.
            size_t from = 0;
            for (char offer : tried) {
                from = std::string("irm").find(offer, from);
                ASSERT_NE(from, std::string::npos) << tried;
                ++from;
            }
            // An offer that opened ends the turn: no second window over it.
            EXPECT_EQ(opened, open && !tried.empty());
            if (open) {
                EXPECT_LE(tried.size(), 1u) << tried;
            }
            seen.insert(tried);
        }
    }
    // Over the seeds each offer is reached on its own, and every one is tried in a turn.
    for (const char* tried : {"i", "r", "m", "irm", ""}) EXPECT_TRUE(seen.count(tried)) << tried;
    GetCampaignFlowCalls() = saved;
}

TEST_F(CampaignFlow, ARaceBesideOnlyTheHerosLandTakesNothing) {
    Owners({0, 5, 0});
    SeedGameRandom(4);
    CampaignTurn();
    EXPECT_EQ(CurrentOwners(), (std::vector<uint16_t>{0, 5, 0}));
}

TEST_F(CampaignFlow, EventsNameARaceAsOpponent) {
    // Hero race 3 holds provinces 0 and 1; province 1 has nobody living in it, so it has no
    // claimant; province 2 of race 6 borders the hero's land.
    auto provinces = RowOfProvinces(3);
    provinces[0].owner = 3;
    provinces[1].owner = 3;
    provinces[2].owner = 6;
    provinces[0].racePresence[3] = 1;
    WriteCampaign(provinces);
    ASSERT_TRUE(Load());
    SetHero("Aldric", 3);
    SetHeroWord(46, 8);  // level 8: item quests too
    std::array<int, 4> seen{};
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SeedGameRandom(seed);
        CampaignState state;
        ASSERT_TRUE(GenerateCampaignEvent(3, state));
        ASSERT_LT(state.eventKind, 4);
        ++seen[state.eventKind];
        EXPECT_LT(state.eventOpponent, 12);
        EXPECT_NE(state.eventKind, 2);
        EXPECT_EQ(state.eventBattle.playerCount, 2);
        EXPECT_EQ(state.eventBattle.slots[1].race, state.eventOpponent);
        if (state.eventKind == 1) {
            EXPECT_EQ(state.eventOpponent, 6);
            EXPECT_EQ(state.eventProvince, 1);
            EXPECT_EQ(state.eventOutcome, 1);
            EXPECT_EQ(state.eventBattle.armyPoints, 50);
        }
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[3], 0);
}

// An item quest promises a treasure the hero does not carry; with no treasure left to give it
// promises an ordinary item.
TEST_F(CampaignFlow, AnItemQuestPromisesATreasureWhileOneIsLeft) {
    auto provinces = RowOfProvinces(3);
    provinces[0].owner = 3;
    provinces[1].owner = 3;
    provinces[2].owner = 6;
    WriteCampaign(provinces);
    ASSERT_TRUE(Load());
    SetHero("Aldric", 3);
    SetHeroWord(46, 8);  // level 8: item quests too
    ItemTables& tables = GetTypeTablesState().items;
    const ItemTables kept = tables;
    for (const bool treasures : {true, false}) {
        tables = ItemTables{};
        for (int t = 0; treasures && t < 3; ++t) {
            TreasureRecord r;
            r.name = "Crown " + std::to_string(t);
            tables.treasures.push_back(r);
        }
        int quests = 0;
        for (uint32_t seed = 1; seed <= 80 && quests < 3; ++seed) {
            SeedGameRandom(seed);
            CampaignState state;
            ASSERT_TRUE(GenerateCampaignEvent(3, state));
            if (state.eventKind != 3) continue;
            ++quests;
            tess::bytes::ByteReader r(state.eventItem.data(), state.eventItem.size());
            const ItemRecord item = ReadItemRecord(r, false);
            EXPECT_EQ(item.partType[0] >= TreasurePartBase, treasures) << "seed " << seed;
            EXPECT_EQ(item.slotInUse, 1);
        }
        EXPECT_EQ(quests, 3);
    }
    tables = kept;
}

TEST_F(CampaignFlow, EventTextIsNeverAFormat) {
    EXPECT_EQ(ComposeEventText({"The %s", "falls", "today"}, "Fen", 513), "The Fen falls today");
    EXPECT_EQ(ComposeEventText({"%n%x 100%% %s %s %d"}, "Fen", 513), "%n%x 100% Fen %s %d");
    EXPECT_EQ(ComposeEventText({"%s"}, std::string(600, 'a'), 513).size(), 513u);
}

TEST_F(CampaignFlow, DecliningABorderAttackCostsTheProvince) {
    Owners({0, 0, 6});
    CampaignFlowState& flow = GetCampaignFlow();
    flow.state.eventOutcome = 1;
    flow.state.eventProvince = 1;
    flow.state.eventOpponent = 6;
    ResolveCampaignEvent(false);
    EXPECT_EQ(CurrentOwners(), (std::vector<uint16_t>{0, 6, 6}));
    EXPECT_EQ(flow.state.eventActive, 0);
    // A raid declined changes nothing.
    flow.state.eventOutcome = 3;
    flow.state.eventProvince = 0;
    ResolveCampaignEvent(false);
    EXPECT_EQ(CurrentOwners(), (std::vector<uint16_t>{0, 6, 6}));
    ResolveCampaignEvent(true);
    EXPECT_EQ(flow.state.eventActive, 1);
}

TEST_F(CampaignFlow, AWonBattleConquersTheProvinceAndPaysIncome) {
    constexpr uint16_t None = 65535;
    Owners({0, None, 4});
    CampaignFlowState& flow = GetCampaignFlow();
    flow.selectedProvince = 1;
    ApplyCampaignVictory();
    EXPECT_EQ(flow.lastWonProvince, 1);
    EXPECT_EQ(GetCampaignPoints(), 20);
    EXPECT_EQ(AddProvinceIncome(), 1 + 2);
    EXPECT_EQ(GetCampaignPoints(), 23);
    ASSERT_TRUE(Load());
    EXPECT_EQ(CurrentOwners(), (std::vector<uint16_t>{0, 0, 4}));
    ProvinceRecord p;
    EXPECT_TRUE(GetCurrentProvince(p));
    EXPECT_EQ(p.owner, 0);

    // An event battle of a border attack: twice the value, the province stays as it is.
    flow.state.eventActive = 1;
    flow.state.eventOutcome = 1;
    flow.state.eventProvince = 2;
    ApplyCampaignVictory();
    EXPECT_EQ(GetCampaignPoints(), 23 + 60);
    EXPECT_EQ(CurrentOwners(), (std::vector<uint16_t>{0, 0, 4}));
    EXPECT_FALSE(GetCurrentProvince(p));

    flow.state.eventActive = 0;
    flow.selectedProvince = 9;
    ApplyCampaignVictory();
    EXPECT_EQ(flow.lastWonProvince, -1);
}

TEST_F(CampaignFlow, BattleLevel) {
    struct Case {
        int difficulty, danger, won, fought, heroLevel;
        bool event;
        int expected;
    } cases[] = {
        {1, 1, 10, 12, 1, false, 2},   // 2 + 0
        {3, 3, 80, 90, 25, false, 5},  // 4 + 2 + 1 + 2, clamped to 5
        {0, 3, 80, 90, 25, false, 2},  // difficulty 0 caps at 2
        {1, 3, 80, 90, 25, false, 3},  // difficulty 1 caps at 3
        {2, 3, 80, 90, 25, false, 4},  // difficulty 2 caps at 4
        {3, 0, 0, 0, 1, false, 0},     // never won: 0
        {3, 3, 0, 40, 30, false, 0},   // never won with the race: 0, and the record lowers it
        {2, 0, 2, 2, 1, false, 1},     // 3 - 1, fewer than 3 won - 1
        {2, 2, 10, 30, 1, false, 2},   // 3 + 1 - 1 (10 <= 20) - 1 (10 <= 11)
        {2, 0, 10, 10, 1, true, 4},    // event: 3 + 1
        {1, 0, 10, 10, 1, true, 2},    // event below difficulty 2 adds nothing
    };
    auto provinces = RowOfProvinces(2);
    WriteCampaign(provinces);
    ASSERT_TRUE(Load());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.danger << " " << c.won << " "
                                        << c.fought << " " << c.heroLevel << " " << c.event);
        GetProvinceTable().provinces[1].danger = static_cast<uint16_t>(c.danger);
        SetHeroWord(5196, static_cast<uint16_t>(c.difficulty));
        SetHeroWord(5202 + 2 * 4, static_cast<uint16_t>(c.won));
        SetHeroWord(5226 + 2 * 4, static_cast<uint16_t>(c.fought));
        SetHeroWord(46, static_cast<uint16_t>(c.heroLevel));
        GetCampaignFlow().state.eventActive = c.event ? 1 : 0;
        EXPECT_EQ(ComputeBattleLevel(1, 4), c.expected);
    }
    EXPECT_EQ(ComputeBattleLevel(7, 4), 2);
    EXPECT_EQ(ComputeBattleLevel(-1, 4), 2);
    EXPECT_EQ(AILevelForBattleLevel(0), 1);
    EXPECT_EQ(AILevelForBattleLevel(5), 6);
    for (int i = 0; i < 20; ++i) {
        const int race = CampaignRaceToGameRace(12);
        EXPECT_GE(race, 0);
        EXPECT_LT(race, 12);
    }
    EXPECT_EQ(CampaignRaceToGameRace(2), 6);
    EXPECT_EQ(CampaignRaceToGameRace(13), -1);
}

TEST_F(CampaignFlow, SavedGameBlockKeepsTheStateAndRefusesAShortBody) {
    CampaignFlowState& flow = GetCampaignFlow();
    flow.state.eventActive = 1;
    flow.state.eventKind = 2;
    flow.state.eventProvince = 3;
    flow.state.eventTitle = "Claim";
    flow.state.eventBattle.scenarioName = "Ford.SCN";
    flow.fieldedRace = 4;
    flow.selectedProvince = 7;
    flow.chosenBattle = 1;
    MemorySavedGameStream out;
    ASSERT_TRUE(WriteCampaignChunk(out));
    ASSERT_EQ(out.Written().size(), 1724u);
    EXPECT_EQ(std::string(out.Written().begin(), out.Written().begin() + 4), "SGCC");
    EXPECT_EQ(tess::bytes::LoadU32(out.Written().data() + 4), 1724u);

    ResetCampaignFlow();
    MemorySavedGameStream in(out.Written().data() + 8, 1716);
    ASSERT_TRUE(ReadCampaignChunk(in));
    EXPECT_EQ(flow.state.eventActive, 1);
    EXPECT_EQ(flow.state.eventKind, 2);
    EXPECT_EQ(flow.state.eventProvince, 3);
    EXPECT_EQ(flow.state.eventTitle, "Claim");
    EXPECT_EQ(flow.state.eventBattle.scenarioName, "Ford.SCN");
    EXPECT_EQ(flow.fieldedRace, 4);
    EXPECT_EQ(flow.selectedProvince, 7);
    EXPECT_EQ(flow.chosenBattle, 1);

    MemorySavedGameStream shortBody(out.Written().data() + 8, 1000);
    EXPECT_FALSE(ReadCampaignChunk(shortBody));
}

}  // namespace
}  // namespace campaign_test

void InstallCampaignQueries();

namespace campaign_test {
namespace {

TEST_F(CampaignFlow, SidesGetTheBonusesOfTheirRacesProvinces) {
    auto provinces = RowOfProvinces(4);
    provinces[0].owner = 0;
    provinces[0].bonusKind = 1;  // combat
    provinces[0].bonusValue = 3;
    provinces[1].owner = 0;
    provinces[1].bonusKind = 18;  // resistance to damage type 1 (the third of the five stored)
    provinces[1].bonusValue = 2;
    provinces[2].owner = 5;
    provinces[2].bonusKind = 14;  // extra troops
    provinces[2].bonusValue = 4;
    provinces[3].owner = 5;
    provinces[3].bonusKind = 15;  // unit experience
    provinces[3].bonusValue = 40000;
    WriteCampaign(provinces);
    ASSERT_TRUE(Load());
    InstallCampaignQueries();
    SetSideComputerControlled(0, false);
    SetSideComputerControlled(1, true);
    GetSideRecord(1)->race = 5;

    // Outside the campaign no side has a bonus.
    SetGameMode(0);
    PrepareSideProvinceBonuses(0);
    EXPECT_EQ(CampaignCombatBonus(0), 0);

    SetGameMode(2);
    GetCampaignFlow().selectedProvince = 1;  // the hero's own province: the orcs get nothing
    for (int side = 0; side < 7; ++side) PrepareSideProvinceBonuses(side);
    EXPECT_EQ(CampaignCombatBonus(0), 3);
    CampaignHeroBonus hero;
    ASSERT_TRUE(GetCampaignHeroBonus(0, hero));
    EXPECT_EQ(hero.resistance[1], 2);
    EXPECT_EQ(hero.resistance[2], 0);
    EXPECT_FALSE(GetCampaignHeroBonus(1, hero));

    GetCampaignFlow().selectedProvince = 2;  // the orcs' province
    for (int side = 0; side < 7; ++side) PrepareSideProvinceBonuses(side);
    ASSERT_TRUE(GetCampaignHeroBonus(1, hero));
    EXPECT_EQ(hero.extraTroops, 4);
    EXPECT_EQ(CampaignUnitBonus(1), 32767);  // saturates, never wraps to a penalty
    EXPECT_EQ(CampaignCombatBonus(1), 0);
    SetGameMode(0);
}

TEST_F(CampaignFlow, SlotHeroesOfTheBattleBeingFought) {
    auto provinces = RowOfProvinces(2);
    CampaignBattle& b = provinces[1].battles[0];
    provinces[1].battleCount = 1;
    b.heroes[1] = {1, 0, 2, 7, 12, {}};   // campaign race 2 is the game's race 6
    b.heroes[2] = {1, 0, 12, 25, 3, {}};  // race number 12 names no race; kind past the table
    b.heroes[3] = {1, 0, -1, -4, 5, {}};
    WriteCampaign(provinces);
    ASSERT_TRUE(Load());
    SetGameMode(2);
    GetCampaignFlow().selectedProvince = 1;
    GetCampaignFlow().chosenBattle = 0;
    CampaignSlotHero hero;
    ASSERT_TRUE(GetCampaignSlotHero(1, hero));
    EXPECT_EQ(hero.race, 6);
    EXPECT_EQ(hero.type, 3);
    EXPECT_EQ(hero.level, 12);
    ASSERT_TRUE(GetCampaignSlotHero(2, hero));
    EXPECT_GE(hero.race, 0);
    EXPECT_LT(hero.race, 12);
    EXPECT_EQ(hero.type, -1);
    ASSERT_TRUE(GetCampaignSlotHero(3, hero));
    EXPECT_EQ(hero.race, -1);
    EXPECT_EQ(hero.type, -1);
    EXPECT_FALSE(GetCampaignSlotHero(0, hero));
    EXPECT_FALSE(GetCampaignSlotHero(7, hero));
    GetCampaignFlow().chosenBattle = 4;
    EXPECT_FALSE(GetCampaignSlotHero(1, hero));
    SetGameMode(0);
    EXPECT_FALSE(GetCampaignSlotHero(1, hero));
    EXPECT_EQ(hero.present, 0);
}

}  // namespace
}  // namespace campaign_test
