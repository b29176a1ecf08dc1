#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "scenario/saved_games/save_scrambling.h"
#include "scenario/saved_games/saved_game_walk.h"
#include "scenario/saved_games/saved_games.h"
#include "tests/scenario/saved_games/saved_game_fixture.h"

namespace fs = std::filesystem;

namespace {

class SaveKill : public saved_games_test::SavedGameWorld {};

// A save killed at any moment leaves the previous saved game whole; the next save clears what
// the killed one left behind.
TEST_F(SaveKill, AKilledSaveNeverCostsTheEarlierOne) {
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(world->AddUnit("AHSW", i % 6, 1 + i % 46, 1 + i / 46), nullptr);
    GetSideRecord(0)->stocks[1] = 0;
    // The kills fall anywhere from early in a save to after several.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(SaveGame()) << GetSavedGameError();
    const auto saveTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count() +
                          1;
    const fs::path file = SavedGamesFolder() / "Aldric.ZV2";
    std::mt19937 random(7);
    int16_t highest = 0;
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves again and again, each content different, until killed.
            for (int16_t n = static_cast<int16_t>(1000 * (round + 1));; ++n) {
                GetSideRecord(0)->stocks[1] = n;
                if (!SaveGame()) ::_exit(3);
            }
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(saveTime / 4 + random() % (3 * saveTime)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own";

        std::vector<uint8_t> scrambled, plain;
        ASSERT_TRUE(tess::files::ReadWholeFile(file.string(), scrambled, MaxScrambledSaveSize));
        std::string error;
        ASSERT_TRUE(UnscrambleSaveContent(scrambled.data(), scrambled.size(), plain, 0, &error))
            << "round " << round << ": " << error;
        ASSERT_TRUE(LoadSavedGameContent(plain, file.string(), error))
            << "round " << round << ": " << error;
        const int16_t saved = GetSideRecord(0)->stocks[1];
        EXPECT_TRUE(saved == 0 || saved >= 1000) << saved;
        highest = std::max(highest, saved);
    }
    EXPECT_GT(highest, 0) << "no child finished a save";
    // Another save clears the temporary files of the killed ones.
    ASSERT_TRUE(SaveGame());
    for (const auto& e : fs::directory_iterator(SavedGamesFolder())) {
        EXPECT_EQ(e.path().filename(), "Aldric.ZV2") << e.path();
    }
}

}  // namespace
