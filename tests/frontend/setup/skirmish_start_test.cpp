// A skirmish on one machine: the set-up opens on the local session, the player takes a slot,
// the player menu gives slot 1 to the computer, and Start builds the battle on the sample install.

#include <gtest/gtest.h>

#include "frontend/menu/main_menu.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "heroes/creation/new_hero.h"
#include "interface/program_links.h"
#include "records/front_end_returns.h"
#include "records/hero_record.h"
#include "records/options_record.h"
#include "sample/scenario/sample_scenarios.h"
#include "tests/scenario/battle_fixture.h"
#include "world/sides/side_records.h"

namespace {

class SkirmishStart : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        previous_ = SetCurrentGameSetupState(&setup_);
    }
    void TearDown() override {
        // A start makes the set-up's advanced options the program's; the main menu clears the
        // fixed hero level again.
        GetProgramOptions().advanced.fixedHeroLevelOn = 0;
        SetCurrentGameSetupState(previous_);
        SetGameMode(GameModeNone);
        BattleTest::TearDown();
    }
    static HeroRecordBytes Hero() {
        HeroRecord hero;
        hero.name = "Tessa";
        hero.race = 0;
        hero.level = 7;
        const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
        HeroRecordBytes out{};
        std::copy(bytes.begin(), bytes.end(), out.begin());
        return out;
    }
    GameSetupState setup_;
    GameSetupState* previous_ = nullptr;
};

TEST_F(SkirmishStart, TheComputerTakesSlotOneAndStartBuildsTheBattle) {
    const HeroRecordBytes hero = Hero();
    SetupSessionInfo info;  // connection kind 4, hosting
    ASSERT_TRUE(EnterGameSetup(info, &hero, false));
    EXPECT_TRUE(IsGameSetupOpen());
    EXPECT_EQ(setup_.singlePlayer, 1);
    EXPECT_EQ(setup_.localPlayerName, "Tessa");
    EXPECT_EQ(GetGameMode(), 0);

    // The player's own name heads the player menu of an open slot; below it the levels 1-6.
    ASSERT_EQ(PlayerMenuLines(0).front(), "Tessa");
    OnSlotKindChosen(0, 0);
    EXPECT_EQ(setup_.localSetupSlot, 0);
    EXPECT_EQ(setup_.slots[0].name, "Tessa");
    EXPECT_FALSE(CanStartSetupGame());
    OnSlotKindChosen(3, 1);  // no name line now: line 3 is level 4
    EXPECT_TRUE(IsComputerSlot(1));
    EXPECT_EQ(setup_.computerLevel[1], 4);
    EXPECT_TRUE(CanStartSetupGame());

    SetScenarioChoice(std::string(DefaultSampleMap));
    PressSetupStart();
    EXPECT_FALSE(IsGameSetupOpen());
    EXPECT_TRUE(GetBattleState().lastError.empty()) << GetBattleState().lastError;
    EXPECT_EQ(GetBattleState().currentScenarioName, std::string(DefaultSampleMap));
    ASSERT_NE(GetSideRecord(1), nullptr);
    EXPECT_EQ(GetSideRecord(0)->present, 1);
    EXPECT_EQ(GetSideRecord(1)->present, 1);
    EXPECT_EQ(GetSideRecord(2)->present, 0);
    EXPECT_EQ(GetSideRecord(1)->aiLevel, 4);
    EXPECT_TRUE(IsSideComputerControlled(1));
    EXPECT_FALSE(IsSideComputerControlled(0));
    EXPECT_EQ(GetSideOfPlayerIndex(GetLocalPlayerIndex()), 0);
    EXPECT_EQ(GetPlayerIndexOfSide(1), -1);
    // The hero went into its battle: its counters rose by one.
    HeroRecord after;
    std::string error;
    ASSERT_TRUE(HeroRecordFromBytes(setup_.hero.data(), setup_.hero.size(), after, &error));
    EXPECT_EQ(after.battlesPlayed, 1u);
    EXPECT_EQ(after.battlesByRace[GetSideRecord(0)->race], 1);
}

// With the fixed hero level, Start makes every player create a hero at that level before the
// battle: the set-up closes into the race page of a set-up creation and no battle is built yet.
TEST_F(SkirmishStart, AFixedHeroLevelSendsThePlayerToMakeAHeroBeforeTheBattle) {
    const HeroRecordBytes hero = Hero();
    ASSERT_TRUE(EnterGameSetup(SetupSessionInfo{}, &hero, false));
    setup_.advanced.fixedHeroLevelOn = 1;
    setup_.advanced.fixedHeroLevel = 12;
    OnSlotKindChosen(0, 0);
    OnSlotKindChosen(3, 1);
    SetScenarioChoice(std::string(DefaultSampleMap));
    GetHeroCreationState().setupCreation = 0;
    // Start holds the wait cursor against hovering; the start message lets hovering change it.
    static std::vector<bool> hover;
    hover.clear();
    ProgramLinks& links = GetProgramLinks();
    const ProgramLinks saved = links;
    links.setHoverCursorsEnabled = [](bool on) { hover.push_back(on); };
    PressSetupStart();
    links = saved;
    EXPECT_EQ(hover, (std::vector<bool>{false, true}));
    EXPECT_FALSE(IsGameSetupOpen());
    EXPECT_EQ(GetBattleState().gameInProgress, 0);
    EXPECT_TRUE(GetBattleState().currentScenarioName.empty());
    EXPECT_EQ(GetHeroCreationState().setupCreation, 1);
    EXPECT_EQ(GetHeroCreationState().multiplayer, 0);
    for (int32_t level : setup_.heroLevel) EXPECT_EQ(level, 12);
    EXPECT_EQ(GetBattleState().localHeroLevel, 12u);
}

// A scenario damaged after its map is refused at the start; the player is back on the set-up,
// not the main menu, with the same scenario and hero, and the hero played no battle.
TEST_F(SkirmishStart, AStartOnADamagedScenarioGoesBackToTheSetUp) {
    std::vector<uint8_t> bytes =
        samplescenario::BuildScenarioFile(samplescenario::Scenarios().front());
    bytes.resize(bytes.size() - 8);  // no end chunk
    std::filesystem::create_directories(UserScenario("Damaged").parent_path());
    WriteBytes(UserScenario("Damaged"), bytes);

    int menuEntries = 0;
    static int* entries = nullptr;
    entries = &menuEntries;
    FrontEndReturns& returns = GetFrontEndReturns();
    const FrontEndReturns before = returns;
    returns.enterMainMenu = [] { ++*entries; };

    const HeroRecordBytes hero = Hero();
    ASSERT_TRUE(EnterGameSetup(SetupSessionInfo{}, &hero, false));
    OnSlotKindChosen(0, 0);
    OnSlotKindChosen(3, 1);
    SetScenarioChoice("Damaged");
    PressSetupStart();

    EXPECT_NE(GetBattleState().lastError.find("end chunk"), std::string::npos)
        << GetBattleState().lastError;
    EXPECT_EQ(GetBattleState().gameInProgress, 0);
    EXPECT_EQ(menuEntries, 0);
    EXPECT_TRUE(IsGameSetupOpen());
    EXPECT_EQ(setup_.scenarioFile, "Damaged");
    EXPECT_EQ(setup_.localPlayerName, "Tessa");
    HeroRecord after;
    std::string error;
    ASSERT_TRUE(HeroRecordFromBytes(setup_.hero.data(), setup_.hero.size(), after, &error));
    EXPECT_EQ(after.battlesPlayed, 0u);
    EXPECT_EQ(returns.afterFailedStart, nullptr);

    // From the set-up reopened, a whole scenario starts.
    OnSlotKindChosen(0, 0);
    OnSlotKindChosen(3, 1);
    SetScenarioChoice(std::string(DefaultSampleMap));
    PressSetupStart();
    EXPECT_FALSE(IsGameSetupOpen());
    EXPECT_TRUE(GetBattleState().lastError.empty()) << GetBattleState().lastError;
    returns = before;
}

}  // namespace
