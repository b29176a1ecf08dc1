// The sample battle's road in the real program: with TESSARUND_SAMPLE_MAP set, the menu's
// skirmish choice walks the skirmish set-up (the map from its list, the player in slot 0, the
// computer in slot 1, Start) into the battle, and the set-up's start is in the multiplayer log.
#include <gtest/gtest.h>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

fs::path UserFolder(const BattleRun& run) {
    return run.folders.Home() / "Documents" / "Vornhalt Tessarund II";
}

// The text of the multiplayer log the "LOG" word asks for (the first of its numbered names).
std::string MultiplayerLog(const BattleRun& run) {
    return ReadFile(UserFolder(run) / "Tessarund_Multiplayer_000.log");
}

TEST(ProgramSampleRoad, TheSkirmishChoiceGoesThroughTheSetupIntoTheBattleAgainstTheComputer) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    run.arguments = {"LOG"};
    ASSERT_TRUE(run.StartBattle());
    const std::string startup = ReadFile(run.folders.StartupLog());
    EXPECT_NE(startup.find("The sample battle's set-up: Greenfield, side 0 the player, side 1 the "
                           "computer at level 3."),
              std::string::npos)
        << run.Diagnostics();

    // The set-up's start: the seed, the map and its values, and the side table, where side 1
    // is played by no person (player -1) at the computer's level.
    const std::string log = MultiplayerLog(run);
    const size_t start = log.find("Game start: seed ");
    ASSERT_NE(start, std::string::npos) << log;
    EXPECT_NE(log.find(", map Greenfield, placements ", start), std::string::npos) << log;
    EXPECT_NE(log.find("Side 0: race 0 colour 0 team 0 level ", start), std::string::npos) << log;
    EXPECT_NE(log.find("Side 1: race 5 colour 1 team 1 level 3 player -1", start),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Side 2:", start), std::string::npos) << log;
    run.CloseAndExpectCleanExit();
}

}  // namespace
