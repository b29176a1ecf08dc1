// A battle begins the same whatever ran before it in the program: played for a while, it is the
// same battle fresh, after another battle with upgrades and a long clock, and loaded from a save
// taken at its start while another battle ran, also a save of a battle with other sides, another
// map size and other rules.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sound/audio_state.h"
#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "battlescreen/battle_screen_state.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "frame/system/random_numbers.h"
#include "heroes/archive/hero_archive.h"
#include "map/fog/fog_of_war.h"
#include "map/view/map_view.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/sound/null_sound_device.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "records/game_setup_record.h"
#include "records/player_sides.h"
#include "scenario/battle/battle_world.h"
#include "scenario/saved_games/saved_games.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/scenario/battle_digest.h"
#include "tests/scenario/battle_fixture.h"
#include "world/conversion/group_effects.h"
#include "world/handlers/world_handlers.h"
#include "world/sides/resource_flow.h"
#include "world/technology/tech_records.h"
#include "world/upgrades/upgrade_effects.h"
#include "worldmessages/object_creation.h"

namespace {

using tess::bytes::FourCC;

constexpr int PlayedTicks = 400;  // 16 s: four income periods

class BattleRestart : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        InstallWorldHandlers();
        GetCurrentHeroRecord() = herotest::HeroArray(herotest::MakeHero("Ann", 0));
    }
    // The end of a battle closes the session; the main menu would open a fresh offline one.
    void ReopenSession() {
        if (GetNetSession() == nullptr) OpenSinglePlaySession();
    }
    // Greenfield as the menu starts it, with the same dice each time.
    void StartGreenfield() {
        ReopenSession();
        GetFrameState().random = RandomState{};
        SeedGameRandom(1234);
        ASSERT_TRUE(StartScenarioGame("Greenfield")) << GetBattleState().lastError;
        CreatePendingObjects();
    }
    // Three Fords as a set-up of three sides with its own rules starts it: a larger map, two
    // computer players, no fog and no shroud, the technology held at level 2.
    void StartThreeFords() {
        ReopenSession();
        ApplySinglePlayerSetup(3);
        auto& rules = GetBattleGameRules();
        rules[game_rules::Fog] = 0;
        rules[game_rules::Shroud] = 0;
        rules[game_rules::TechnologyLimit] = 2;
        GetBattleState().setupRules = rules;
        GetFrameState().random = RandomState{};
        SeedGameRandom(99);
        ASSERT_TRUE(StartScenarioGame("ThreeFords")) << GetBattleState().lastError;
        CreatePendingObjects();
    }
    // Another battle that leaves all it can behind: upgrades, income on its way, a clock an
    // hour on, resource flows not yet reported.
    void PlayAnotherBattle() {
        ReopenSession();
        ASSERT_TRUE(StartScenarioGame("Greenfield")) << GetBattleState().lastError;
        CreatePendingObjects();
        for (const char* code : {"PIB2", "PHL1", "PSIE", "PFOR", "PRA0", "PNOP"}) {
            AcquireCode(0, FourCC(code));
            AcquireCode(1, FourCC(code));
        }
        battletest::PlayBattleTicks(50);
        SetGameClock(3600000);
        battletest::PlayBattleTicks(5);
        int16_t gift[4] = {5, 5, 5, 5};
        AddPlayerResources(0, gift);
    }
};

TEST_F(BattleRestart, ABattleAfterAnotherAndALoadedOneStartAsAFreshOne) {
    StartGreenfield();
    std::vector<uint8_t> save;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), save));
    battletest::PlayBattleTicks(PlayedTicks);
    const std::string fresh = battletest::BattleDigest();
    EndBattle(0, 0, 1);

    PlayAnotherBattle();
    EndBattle(0, 0, 1);
    StartGreenfield();
    battletest::PlayBattleTicks(PlayedTicks);
    EXPECT_EQ(battletest::BattleDigest(), fresh) << "after another battle";
    EndBattle(0, 0, 1);

    PlayAnotherBattle();
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(save, "Greenfield", error)) << error;
    GetFrameState().random = RandomState{};
    SeedGameRandom(1234);
    battletest::PlayBattleTicks(PlayedTicks);
    EXPECT_EQ(battletest::BattleDigest(), fresh) << "loaded";
    EndBattle(0, 0, 1);
}

// A save of Three Fords loaded inside a running Greenfield is the battle that the hero screens
// load where no battle runs: its sides with their computer players, its map, fog and rules, its
// play time, and the battle screen's tick counters at their start.
TEST_F(BattleRestart, ASaveOfAnotherBattleLoadedInsideABattleIsThatBattleLoadedFresh) {
    StartThreeFords();
    battletest::PlayBattleTicks(100);
    GetBattleState().battlePlayTime = 123456;
    std::vector<uint8_t> save;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), save));
    const auto savedRules = GetBattleGameRules();
    EndBattle(0, 0, 1);

    ReopenSession();
    std::string error;
    ASSERT_TRUE(EnterSavedBattle(save, "ThreeFords", error)) << error;
    GetFrameState().random = RandomState{};
    SeedGameRandom(1234);
    battletest::PlayBattleTicks(PlayedTicks);
    const std::string fresh = battletest::BattleDigest();
    EndBattle(0, 0, 1);

    PlayAnotherBattle();
    // Ticks of Greenfield's screen that a load must not carry into Three Fords.
    BattleScreenState& screen = GetBattleScreenState();
    screen.aiStepCounter = 7;
    screen.spritePassPhase = 3;
    screen.cutSceneSpritePhase = 2;
    screen.statsBroadcastRounds = 2;
    screen.occupancyCheckTicks = 150;
    screen.victoryCounterRefreshTime = 99;
    // A mode and a local player that are not the saved battle's.
    SetGameMode(2);
    GetGameSetupRecord().localPlayerIndex = 3;
    ASSERT_TRUE(IsFogOfWarOn());
    ASSERT_TRUE(LoadSavedGameContent(save, "ThreeFords", error)) << error;
    EXPECT_EQ(GetGameMode(), 0);
    EXPECT_EQ(GetLocalPlayerIndex(), 0);
    EXPECT_EQ(screen.aiStepCounter, 0);
    EXPECT_EQ(screen.spritePassPhase, 0);
    EXPECT_EQ(screen.cutSceneSpritePhase, 0);
    EXPECT_EQ(screen.statsBroadcastRounds, 0);
    EXPECT_EQ(screen.occupancyCheckTicks, 0);
    EXPECT_EQ(screen.victoryCounterRefreshTime, 0u);
    EXPECT_EQ(GetMapView()->mapWidth, 128);
    EXPECT_FALSE(IsFogOfWarOn());
    EXPECT_FALSE(IsShroudOn());
    EXPECT_EQ(GetBattleGameRules(), savedRules);
    EXPECT_EQ(GetBattleState().setupRules, savedRules);
    EXPECT_EQ(GetBattleState().battlePlayTime, 123456u);
    GetFrameState().random = RandomState{};
    SeedGameRandom(1234);
    battletest::PlayBattleTicks(PlayedTicks);
    EXPECT_EQ(battletest::BattleDigest(), fresh);
    EndBattle(0, 0, 1);
}

// What the last battle left of its own per-battle records is gone when the next one is prepared
// or a game is loaded, the end of the local side's game among them.
TEST_F(BattleRestart, TheNextBattleAndALoadResetIncomeUpgradesAndFlows) {
    StartGreenfield();
    std::vector<uint8_t> save;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), save));
    EndBattle(0, 0, 1);
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "load" : "next battle");
        PlayAnotherBattle();
        const SideResourcesState& res = GetSidesState().resources;
        ASSERT_NE(res.periodTimer, 0u);
        ASSERT_GT(PlayerOwnsCode(0, FourCC("PIBX")), 0);
        GetMessagesState().localGameOver = 1;
        if (load) {
            std::string error;
            ASSERT_TRUE(LoadSavedGameContent(save, "Greenfield", error)) << error;
        } else {
            EndBattle(0, 0, 1);
            StartGreenfield();
        }
        EXPECT_EQ(res.periodTimer, 0u);
        EXPECT_EQ(res.transfersPending, 0);
        EXPECT_EQ(res.caps[0][0], DefaultResourceCap);
        EXPECT_EQ(PlayerOwnsCode(0, FourCC("PIBX")), 0);
        EXPECT_EQ(GetSidesState().technology.sightBonus[0], 0);
        EXPECT_FALSE(HasUpgradeFlag(0, FlagPNOP));
        EXPECT_EQ(GetMessagesState().localGameOver, 0);
        EndBattle(0, 0, 1);
    }
}

}  // namespace

// A battle loaded from the hero screens starts as any other battle does: the menus' sounds give
// up their kept channels, which would otherwise hold most of the battle's channels.
TEST_F(BattleRestart, ALoadedBattleFreesTheMenusSoundsAsAStartedOneDoes) {
    GetAudioState().sound =
        std::make_unique<SoundSystem>(16, 1, std::make_unique<tess::sound::NullSoundDevice>());
    ASSERT_EQ(GetAudioState().sound->OpenSoundOutput(0, -1, nullptr), 0);
    StartGreenfield();
    std::vector<uint8_t> save;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), save));
    EndBattle(0, 0, 1);

    LoadInterfaceSounds(1);
    LoadSliderSound();
    ASSERT_EQ(GetAudioState().sets.interfaceLoaded, 1);
    ASSERT_EQ(GetAudioState().sets.sliderLoaded, 1);
    ReopenSession();
    std::string error;
    ASSERT_TRUE(EnterSavedBattle(save, "Greenfield", error)) << error;
    EXPECT_EQ(GetAudioState().sets.interfaceLoaded, 0);
    EXPECT_EQ(GetAudioState().sets.sliderLoaded, 0);
    EndBattle(0, 0, 1);
    ResetAudioState();
}
