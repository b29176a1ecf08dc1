// The login as a person goes through it: the game started on a copy of the sample content whose
// Game.ini points at a loopback HTTP server serving the service settings, which name the lobby
// tests' service (router, wait module, lobby server) and an IRC server, all on ports the test
// chose. From the menu's multiplayer choice through the roster to the connection screen, the
// online choice, the open mode and the login window: a wrong password shows the service's refusal
// in the message box, the right one ends on the lobby list. The
// game is quit and started again: the login window shows the remembered name, and another name
// typed after a click into it replaces it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/lobby/fake_service.h"
#include "tests/lobby/ngircd_server.h"
#include "tests/online/loopback_http_server.h"
#include "tests/programs/lan_machine.h"

namespace {

using namespace tess_test;

// The connection screen's online choice; the mode choice (window 18 at (137, 57)) and its open
// mode; the login window (3 at (207, 95)): its fields and login button; the message box (4 at
// (219, 160)) and its OK; the status window's box.
constexpr int OnlineX = 300, OnlineY = 330;
constexpr Area ModeWindow{137, 57, 362, 254};
constexpr int OpenModeX = 318, OpenModeY = 189;
constexpr Area LoginWindowArea{207, 95, 362, 254};
constexpr int NameX = 437, NameY = 157;
constexpr Area NameField{327, 145, 220, 24};
constexpr int PasswordX = 437, PasswordY = 197;
constexpr int LoginX = 489, LoginY = 319;
constexpr Area MessageBoxArea{219, 160, 362, 254};
constexpr int MessageOkX = 400, MessageOkY = 372;
constexpr Area StatusBoxTop{150, 260, 500, 1};

bool IsText(int r, int g, int b) {
    return r + g + b > 330;
}

struct OnlinePlayer : Machine {
    OnlinePlayer() : Machine("Ann") {}
    std::string Stderr() {
        if (!game) return {};
        game->Wait(0);  // reads what the game wrote so far
        return game->Stderr();
    }
    bool WaitForStderr(const std::string& text, int seconds) {
        return WaitFor([&] { return Stderr().find(text) != std::string::npos; }, seconds);
    }
    // From the menu to the login window.
    ::testing::AssertionResult GoToLogin() {
        if (Click(MultiplayerX, MultiplayerY) != 0) return ::testing::AssertionFailure() << "xdo";
        CloseFirstVisitHelp();
        if (!WaitFor([&] { return Count(RosterPortrait, IsPortraitWhite) > 100; }, 30))
            return ::testing::AssertionFailure() << "no roster\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!ClickForChange(CornerX, CornerY, RosterPortrait))
            return ::testing::AssertionFailure() << "the roster did not start\n" << Diagnostics();
        CloseFirstVisitHelp();
        // The choice is remembered from the last visit: a click on it keeps it chosen.
        if (Click(OnlineX, OnlineY) != 0) return ::testing::AssertionFailure() << "xdo";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!ClickForChange(CornerX, CornerY, ModeWindow))
            return ::testing::AssertionFailure() << "no mode choice\n" << Diagnostics();
        Screenshot("online_mode_choice");
        if (!ClickForChange(OpenModeX, OpenModeY, LoginWindowArea))
            return ::testing::AssertionFailure() << "no login window\n" << Diagnostics();
        return ::testing::AssertionSuccess();
    }
};

std::string GameIni(uint16_t httpPort) {
    return "[HelpScreens]\nMainMenu=0\n[Ravelnet]\nVersion=1.0\nOrvIniFile=http://127.0.0.1:" +
           std::to_string(httpPort) +
           "/svc/%s/%s.ini\nOrvIniLocal=orvsvc.ini\nOptionsKey=Sample0ptionsKey18\n";
}

TEST(ProgramOnlineLogin, AWrongPasswordIsRefusedTheRightOneConnectsAndTheNameIsRemembered) {
    if (!CanRunTwoMachines()) GTEST_SKIP() << "no X server or xdotool";
    lobbytest::NgircdServer chat;
    if (!chat.Start()) GTEST_SKIP() << "no IRC server for the chat";
    lobbytest::FakeOnlineService service;
    service.AddAccount(
        "Ann",
        {"right", {"Ann", "0", "Ann Marlow", "ann.marlow@example.org", "GB", "34", "ann_chat"}});
    service.AddAccount("Bryn", {"other",
                                {"Bryn", "0", "Bryn Kessler", "bryn.kessler@example.org", "DE",
                                 "27", "bryn_chat"}});
    service.AddLobbyServer(5);
    service.AddLobbyGroup({2, 5, "Main Lobby", true});
    ASSERT_TRUE(service.Start());
    onlinetest::LoopbackHttpServer http(
        onlinetest::ServerMode::AnswerAndClose,
        "[Servers]\nRouterIP0=127.0.0.1\nRouterPort0=" + std::to_string(service.RouterPort()) +
            "\nIRCIP0=127.0.0.1\nIRCPort0=" + std::to_string(chat.Port()) + "\n",
        true);

    OnlinePlayer player;
    { std::ofstream(player.folders.Install() / "Data" / "Game.ini") << GameIni(http.Port()); }
    ASSERT_TRUE(player.StartToMenu()) << player.Diagnostics();
    ASSERT_TRUE(player.GoToLogin());
    // Nothing remembered yet: the name field is empty and has the focus.
    const uint64_t emptyName = player.ParkedHash(NameField);
    ASSERT_TRUE(player.Type(NameX, NameY, "Ann"));
    ASSERT_TRUE(player.Type(PasswordX, PasswordY, "righ"));
    player.Screenshot("online_login_window");
    const uint64_t noBox = player.ParkedHash(MessageBoxArea);
    ASSERT_EQ(player.Click(LoginX, LoginY), 0);
    ASSERT_TRUE(player.WaitForStderr("online message 0: Wrong name or password.", 30))
        << player.Stderr();
    ASSERT_TRUE(player.WaitFor([&] { return player.ParkedHash(MessageBoxArea) != noBox; }, 10));
    player.Screenshot("online_login_refused");
    ASSERT_TRUE(player.ClickForChange(MessageOkX, MessageOkY, MessageBoxArea));

    // The right password: the field keeps what was typed, one more letter completes it.
    ASSERT_TRUE(player.Type(PasswordX, PasswordY, "t"));
    ASSERT_EQ(player.Click(LoginX, LoginY), 0);
    ASSERT_TRUE(player.WaitForStderr("online: logged in as Ann", 30)) << player.Diagnostics();
    // The login windows close and the lobby list takes the screen; the status window is gone.
    ASSERT_TRUE(player.WaitForStderr("online: lobby list for Ann", 10)) << player.Diagnostics();
    ASSERT_TRUE(player.WaitFor([&] { return player.Count(StatusBoxTop, IsGold) < 450; }, 10));
    player.Screenshot("online_logged_in");

    // The name is in the options file, private to the user, and no password with it.
    const fs::path options = player.UserFolder() / "RavelnetOptions.dat";
    struct stat st {};
    ASSERT_EQ(::stat(options.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::file_size(options), 129u);
    player.Close();

    // Started again on the same folders (the hero is stored already).
    ASSERT_TRUE(player.LaunchGame({"LOG"}, std::nullopt));
    ASSERT_TRUE(player.SkipVideosToMenu()) << player.Diagnostics();
    player.CloseFirstVisitHelp();
    ASSERT_TRUE(player.GoToLogin());
    EXPECT_TRUE(player.WaitFor([&] { return player.ParkedHash(NameField) != emptyName; }, 10))
        << "the name is not shown";
    player.Screenshot("online_login_remembered");
    // Another player at the same machine clicks into the remembered name and types his own,
    // the first letter with Shift: his name replaces it (it was added to it: "AnnBryn").
    ASSERT_TRUE(player.Type(NameX, NameY, "Bryn"));
    ASSERT_TRUE(player.Type(PasswordX, PasswordY, "other"));
    ASSERT_EQ(player.Click(LoginX, LoginY), 0);
    EXPECT_TRUE(player.WaitForStderr("online: logged in as Bryn", 30)) << player.Diagnostics();
    player.Close();
}

}  // namespace
