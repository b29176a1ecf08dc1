// A campaign battle started through the set-up on the sample campaign: the hero's side and the
// computer's, their races and levels come from the province's battle; a battle whose scenario
// cannot be read is refused before anything changes.

#include <gtest/gtest.h>

#include "frontend/setup/campaign_battle.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/setup_messages.h"
#include "heroes/archive/hero_archive.h"
#include "messages/dispatch/net_message.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "sample/scenario/trial_scenario.h"
#include "scenario/campaign/battle_level.h"
#include "scenario/campaign/battle_start_link.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_table.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/scenario/battle_fixture.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "worldmessages/object_creation.h"

namespace {

int mapClosed = 0;

class CampaignBattleStart : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        // A program that went straight to the campaign never opened the skirmish's set-up, which
        // installs the set-up's message handlers.
        SetNetCodeHandler(SetupStartGame, nullptr);
        GetCurrentHeroRecord() = herotest::HeroArray(herotest::MakeHero("Ann", 0));
        SetGameMode(2);
        ResetCampaignFlow();
        ASSERT_TRUE(LoadCampaign()) << GetProvinceTable().lastError;
        mapClosed = 0;
        GetCampaignBattleStartCalls().closeMap = [] { ++mapClosed; };
    }
    void TearDown() override {
        GetCampaignBattleStartCalls().closeMap = nullptr;
        FreeCampaignProvinces();
        ResetCampaignFlow();
        SetGameMode(0);
        BattleTest::TearDown();
    }
    static CampaignBattle BattleOf(int province, int k) {
        ProvinceRecord p;
        EXPECT_TRUE(GetProvince(static_cast<int16_t>(province), p));
        GetCampaignFlow().selectedProvince = province;
        GetCampaignFlow().chosenBattle = k;
        return p.battles[static_cast<size_t>(k)];
    }
};

TEST_F(CampaignBattleStart, AScenarioBattleSetsUpTheHeroAndTheComputer) {
    // Stonereach (province 2) is the orcs' and offers the Greenfield scenario.
    const CampaignBattle battle = BattleOf(2, 0);
    ASSERT_EQ(battle.isRandomMap, 0);
    ASSERT_TRUE(StartCampaignBattle(0, battle)) << GetBattleState().lastError;
    EXPECT_EQ(mapClosed, 1);
    EXPECT_EQ(GetCampaignFlow().battleFlag, 1);
    const SideRecord* hero = GetSideRecord(0);
    const SideRecord* orcs = GetSideRecord(1);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(orcs, nullptr);
    EXPECT_EQ(hero->present, 1);
    EXPECT_EQ(hero->race, 0);
    EXPECT_FALSE(IsSideComputerControlled(0));
    EXPECT_EQ(orcs->present, 1);
    EXPECT_EQ(orcs->race, 5);
    EXPECT_TRUE(IsSideComputerControlled(1));
    // A hero that never won with its race fights at battle level 0.
    EXPECT_EQ(orcs->aiLevel, AILevelForBattleLevel(0));
    EXPECT_EQ(tess::bytes::LoadU16(GetBattleGameRules().data() + game_rules::GameType),
              battle.gameType);
}

// Harrowfen (province 1) offers the scripted Trial: the battle world holds both sides with their
// troops, and the scenario's events, whose countdown ends the battle, are armed.
TEST_F(CampaignBattleStart, AScenarioBattleHoldsItsSidesTroopsAndEvents) {
    const CampaignBattle battle = BattleOf(1, 0);
    ASSERT_EQ(battle.scenarioName, std::string(samplescenario::TrialName) + ".SCN");
    // Coming from the campaign map, no side of an earlier battle is present.
    for (int side = 0; side < SideRecordCount; ++side) GetSideRecord(side)->present = 0;
    ASSERT_TRUE(StartCampaignBattle(0, battle)) << GetBattleState().lastError;
    EXPECT_EQ(GetBattleState().worldPrepared, 1);
    CreatePendingObjects();
    ASSERT_NE(GetObjectRegistry(), nullptr);
    EXPECT_EQ(GetSideRecord(NeutralSide)->present, 1);
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(GetSideRecord(side)->present, 1);
        int objects = 0;
        for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext)
            ++objects;
        EXPECT_GT(objects, 0) << "the side has nothing on the map";
    }
    const EventTable& table = GetEventTable();
    EXPECT_GE(table.count, static_cast<int16_t>(samplescenario::TrialEvents().size()))
        << "the scenario's events were not loaded";
}

TEST_F(CampaignBattleStart, ARandomMapBattleStarts) {
    // Ashdale (province 3) offers a random map for two players.
    const CampaignBattle battle = BattleOf(3, 0);
    ASSERT_NE(battle.isRandomMap, 0);
    ASSERT_TRUE(StartCampaignBattle(0, battle)) << GetBattleState().lastError;
    EXPECT_EQ(GetSideRecord(0)->present, 1);
    EXPECT_EQ(GetSideRecord(1)->present, 1);
    EXPECT_LT(GetSideRecord(1)->race, 12);
    EXPECT_EQ(GetSideRecord(2)->present, 0);
}

TEST_F(CampaignBattleStart, AnUnreadableScenarioIsRefusedBeforeAnythingChanges) {
    CampaignBattle battle = BattleOf(2, 0);
    for (const char* name : {"Missing.SCN", "..\\Scenario\\Greenfield.SCN", "Greenfield", ""}) {
        SCOPED_TRACE(name);
        battle.scenarioName = name;
        EXPECT_FALSE(StartCampaignBattle(0, battle));
        EXPECT_EQ(mapClosed, 0);
        EXPECT_EQ(GetCampaignFlow().battleFlag, 0);
    }
    battle = BattleOf(2, 0);
    battle.heroSlot = 5;
    EXPECT_FALSE(StartCampaignBattle(0, battle));
    EXPECT_EQ(mapClosed, 0);
}

}  // namespace
