// The built rsq program run as a person would: copied into a temporary folder with its files,
// started from another current directory, its standard error and exit status checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/archivetool/archive_fixture.h"

// Tests the built executable as a separate process. The fixture puts a copy beside an archive, its
// list and a replacement file; Run then starts it in another directory with standard error sent to
// a file, waits for it and returns the exit status with that file's text. The tests afterwards
// look in the folder for what was or wasn't written. The declaration is here because posix_spawn
// is handed the environment explicitly and POSIX leaves it to the program to declare this
// variable.
extern char** environ;

namespace {

struct ProgramResult {
    // Stays -1 when the program could not be started or was ended by a signal; a real exit status
    // is 0 to 255.
    int exitStatus = -1;
    std::string standardError;
};

class RsqProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(RSQ_BINARY_PATH, folder.PathOf("rsq"));
        std::filesystem::permissions(folder.PathOf("rsq"), std::filesystem::perms::owner_all);
        ASSERT_EQ(::mkdir(folder.PathOf("elsewhere").c_str(), 0755), 0);
        folder.Write("Game.rsq", rsqtest::BuildArchive({{"Hero.hro", "old hero", "", ""},
                                                        {"Faces.bmp", "faces", "", ""}}));
        // The list says HERO.HRO and the archive Hero.hro, so the replacement depends on matching
        // without regard to case.
        folder.Write("Game.xxx", "1\r\nHERO.HRO\r\n");
        folder.Write("HERO.HRO", "a new and longer hero");
    }

    // Starts the copied program in the folder "elsewhere", so that names relative to the
    // current directory would miss every file.
    ProgramResult Run(const std::vector<std::string>& arguments) {
        std::vector<std::string> argvText = {folder.PathOf("rsq")};
        argvText.insert(argvText.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers lead into argvText's own strings, so they are collected only once that
        // vector has its final size; adding to it later could move the strings.
        for (std::string& text : argvText) argv.push_back(text.data());
        argv.push_back(nullptr);
        const std::string errorFile = folder.PathOf("elsewhere/stderr.txt");

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions take effect in the child alone; the test keeps its own current directory
        // and standard error.
        posix_spawn_file_actions_addchdir_np(&actions, folder.PathOf("elsewhere").c_str());
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        ProgramResult result;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return result;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Read only after waitpid has returned, when the child can write no more.
        result.standardError = folder.Read("elsewhere/stderr.txt");
        return result;
    }

    rsqtest::TempFolder folder;
};

TEST_F(RsqProgram, RebuildsTheArchiveInItsOwnFolderSilently) {
    const ProgramResult result = Run({"New.rsq", "Game.rsq"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    rsqtest::ParsedArchive archive;
    ASSERT_TRUE(rsqtest::ParseArchive(folder.Read("New.rsq"), archive));
    ASSERT_EQ(archive.count, 2u);
    EXPECT_EQ(archive.members[0].name, "Hero.hro");
    EXPECT_EQ(archive.members[0].data, "a new and longer hero");
    EXPECT_EQ(archive.members[1].data, "faces");
    EXPECT_FALSE(folder.Exists("elsewhere/New.rsq"));
}

TEST_F(RsqProgram, ReportsOnStandardErrorWithTheExitStatus) {
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string standardError;
    };
    // The messages end in a line feed here, though the one RunRsq returns holds none. In the last
    // case both Other.rsq and Other.xxx are missing and the list is the one reported, so it is
    // opened first.
    const std::vector<Case> cases = {
        {{}, 0, ""},
        {{"a", "b", "c"}, 1, "Počet předaných parametrů na příkazové řádce musí být 2.\n"},
        {{"New.rsq", "Other.rsq"},
         1,
         "Chyba:2 Popis:No such file or directory: cannot open the list file \"Other.xxx\" "
         "Soubor:Other.rsq\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        EXPECT_EQ(result.standardError, c.standardError);
    }
    EXPECT_FALSE(folder.Exists("New.rsq"));
}

}  // namespace
