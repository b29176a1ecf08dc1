// A damaged install folder ends the game at start-up with its reason on standard error and in
// the start-up log, never silently.
#include <gtest/gtest.h>

#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

// Cuts a file of the install folder to half its length.
void Halve(const fs::path& file) {
    const auto size = fs::file_size(file);
    fs::resize_file(file, size / 2);
}

TEST(ProgramStartupFailure, ADamagedStartupFileEndsTheGameWithItsReason) {
    struct Case {
        const char* file;
        const char* reported;  // what the report must name
    };
    const Case cases[] = {
        {"Vor4Gfx.rsg", "Vor4Gfx.rsg"},
        {"Vor4Int.rsf", "Vor4Int.rsf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameFolders folders;
        Halve(folders.Install() / c.file);
        // No display: the report goes to standard error as well as to the log.
        Child game({ProgramPath()}, folders.Install(), HeadlessEnvironment(folders), true);
        ASSERT_TRUE(game.Started());
        const std::optional<int> status = game.Wait(60);
        ASSERT_TRUE(status.has_value()) << "the game did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << game.Stderr();
        EXPECT_NE(WEXITSTATUS(*status), 0);
        EXPECT_NE(game.Stderr().find(c.reported), std::string::npos) << game.Stderr();
        // The reason is the log's last line.
        std::string log = ReadFile(folders.StartupLog());
        while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
        const std::string last = log.substr(log.rfind('\n') + 1);
        EXPECT_NE(last.find(c.reported), std::string::npos) << log;
    }
}

// A documents folder that cannot be written (here a file stands where the folder should be, which
// holds for every user) is reported at start-up, and the game goes on without saving.
TEST(ProgramStartupFailure, AnUnwritableUserFolderIsReportedAndTheGameGoesOn) {
    GameFolders folders;
    std::ofstream(folders.Home() / "Documents") << "not a folder";
    Child game({ProgramPath()}, folders.Install(), HeadlessEnvironment(folders), true);
    ASSERT_TRUE(game.Started());
    const std::string report =
        "cannot be written: options, heroes and saved games will not be kept";
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (game.Stderr().find(report) == std::string::npos && Clock::now() < end) {
        EXPECT_FALSE(game.Wait(0).has_value()) << "the game ended: " << game.Stderr();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(game.Stderr().find(report), std::string::npos) << game.Stderr();
    EXPECT_NE(game.Stderr().find("Documents"), std::string::npos);
    // Still running a while later: it went on.
    EXPECT_FALSE(game.Wait(3).has_value()) << game.Stderr();
}

}  // namespace
