// The strategy game as a person starts it: the real executable on a copy of the sample content,
// with a home folder of its own. Under X it opens its window, which a close request (as a window
// manager's close button sends it) ends cleanly; without a display a fatal start-up error is
// reported on standard error.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/window/window.h"
#include "tests/programs/battle_run.h"
#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

TEST(ProgramTessarund, OpensItsWindowAndClosesCleanlyOnACloseRequest) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    OwnRun run;
    ASSERT_TRUE(run.StartUp());
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(run.x, run.window, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_GE(attributes.width, 800);

    run.CloseAndExpectCleanExit();

    // A complete start-up log: every stage, then the whole shutdown.
    const std::string log = ReadFile(run.folders.StartupLog());
    for (const char* line :
         {"Starting Vornhalt Tessarund II", "Resources have been successfully initialized",
          "DirectDraw has been successfully opened", "Performing state initialization",
          "Closing game down", "Close graphics system", "Close database systems"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    const std::string ending = "Game Successfully shut down!\n" + std::string(80, '-') + "\n";
    ASSERT_GE(log.size(), ending.size());
    EXPECT_EQ(log.substr(log.size() - ending.size()), ending);
}

TEST(ProgramTessarund, WithoutItsStringTableItReportsTheFileAndFails) {
    GameFolders folders;
    fs::remove(folders.Install() / "English" / "GAME.TXT");
    // No display: the message goes to standard error.
    Child game({ProgramPath()}, folders.Install(), HeadlessEnvironment(folders), true);
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.Wait(30);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_NE(game.Stderr().find("English\\GAME.TXT"), std::string::npos) << game.Stderr();
    const std::string log = ReadFile(folders.StartupLog());
    EXPECT_NE(log.find("Initializing string library"), std::string::npos);
    EXPECT_EQ(log.find("Closing game down"), std::string::npos);
}

}  // namespace

TEST(ProgramTessarund, CrcSwitchChecksTheRunningProgramFromAnotherFolder) {
    // The program lies in the build folder and runs in the install folder; without its string
    // table it ends right after the switches are read.
    GameFolders folders;
    fs::remove(folders.Install() / "English" / "GAME.TXT");
    Child game({ProgramPath(), "CRC"}, folders.Install(), HeadlessEnvironment(folders), true);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Wait(30).has_value());
    const std::string written = ReadFile(folders.Install() / "C.TXT");
    ASSERT_FALSE(written.empty()) << game.Stderr();
    EXPECT_EQ(written.back(), '\n');
    EXPECT_NE(written, "0\n") << "the running program's own file is checked";
    EXPECT_NO_THROW((void)std::stol(written));
}

// A close request as a window manager sends it, at once when the window appears or once the log
// shows that a start-up video plays: the game ends through its normal shutdown each time.
TEST(ProgramTessarund, ACloseRequestAtAnyMomentEndsTheGameThroughItsShutdown) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    XServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server large enough for the game";
    struct Case {
        const char* when;
        const char* logLine;  // null: as soon as the window exists
    } cases[] = {
        {"at once", nullptr},
        {"during the logo video", "   Playing has started successfully"},
        {"during the intro video", "   Successfully playing VTQ2Intro.bik"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        GameFolders folders;
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        env["ALSOFT_DRIVERS"] = std::string("null");
        Display* x = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(x, nullptr);
        Child game({ProgramPath()}, folders.Install(), env, true);
        ASSERT_TRUE(game.Started());

        // The first window that a person could see, and so close.
        Window window = 0;
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (!window && Clock::now() < end && game.Running()) {
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
            XWindowAttributes attributes{};
            if (window && (!XGetWindowAttributes(x, window, &attributes) ||
                           attributes.map_state != IsViewable)) {
                window = 0;
            }
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(window, 0u) << "the game's window did not appear\n" << game.Stderr();
        if (c.logLine) {
            ASSERT_TRUE(WaitForLogLine(folders, game, c.logLine, 40))
                << ReadFile(folders.StartupLog()) << game.Stderr();
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
        }
        SendCloseRequest(x, window);
        const std::optional<int> status = game.Wait(20);
        XCloseDisplay(x);
        ASSERT_TRUE(status.has_value()) << "still running 20 s after the close request\n"
                                        << ReadFile(folders.StartupLog()) << game.Stderr();
        ASSERT_TRUE(WIFEXITED(*status)) << game.Stderr();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << game.Stderr();
        const std::string log = ReadFile(folders.StartupLog());
        EXPECT_NE(log.find("Closing game down"), std::string::npos) << log;
        const std::string ending = "Game Successfully shut down!\n" + std::string(80, '-') + "\n";
        ASSERT_GE(log.size(), ending.size()) << log;
        EXPECT_EQ(log.substr(log.size() - ending.size()), ending) << log;
    }
}

// When its display goes away under it (the X server ends, a remote session closes) the game ends
// at once with its own status, neither crashing nor waiting on the dead connection; a termination
// signal ends it through its shutdown, unasked even in a battle, where the window's close button
// asks first. In the menu and in a battle with a unit chosen.
TEST(ProgramTessarund, ItEndsAtOnceWhenItsDisplayGoesAndThroughItsShutdownOnASignal) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    const struct {
        const char* name;
        bool battle;
        bool signal;
    } cases[] = {
        {"display lost in the menu", false, false},
        {"display lost in a battle", true, false},
        {"signal in the menu", false, true},
        {"signal in a battle", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of the test's own, which it may end.
        BattleRun run(XServer::Private{true});
        if (c.battle) {
            ASSERT_TRUE(run.StartBattle());
            ASSERT_TRUE(run.CloseVictoryConditions()) << run.Diagnostics();
            ASSERT_EQ(run.Click(400, 348, 1), 0);
            ASSERT_TRUE(run.CommandShown(1)) << "the click chose nothing";
        } else {
            ASSERT_TRUE(run.StartToMenu("Greenfield"));
        }
        if (c.signal) {
            if (c.battle) {
                SendCloseRequest(run.x, run.window);
                EXPECT_FALSE(run.game->Wait(3)) << "the close button ended the battle unasked";
                run.Screenshot("battle_close_asks");
            }
            ASSERT_EQ(::kill(run.game->Pid(), SIGTERM), 0);
            run.ExpectCleanExit("the termination signal", 30);
            const std::string log = ReadFile(run.folders.StartupLog());
            EXPECT_NE(log.find("Game Successfully shut down!"), std::string::npos) << log;
            continue;
        }
        // The test's own connection goes first: its loss would end the test.
        XCloseDisplay(run.x);
        run.x = nullptr;
        run.server.Stop();
        const std::optional<int> status = run.game->Wait(10);
        ASSERT_TRUE(status.has_value()) << "still running 10 s after its display went\n"
                                        << run.game->Stderr();
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by a signal\n" << run.game->Stderr();
        EXPECT_EQ(WEXITSTATUS(*status), tess::window::DisplayLostExitCode) << run.game->Stderr();
    }
}
