// The campaign's flow: turns with their gate and expansion, events, the results of a won battle,
// the battle level and the saved games' campaign block.

#include <gtest/gtest.h>

#include "frame/system/random_numbers.h"
#include "records/game_mode.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/battle_level.h"
#include "scenario/campaign/event_text.h"
#include "tests/scenario/campaign/campaign_fixture.h"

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
