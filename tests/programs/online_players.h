// Two (or more) real programs on the online test service (online_test_service.h), and a player's
// way through the game's own windows from the menu to the login, the lobby list and a lobby.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/session/session.h"
#include "tests/online/online_test_service.h"
#include "tests/programs/lan_machine.h"

namespace tess_test {

// Places on the screen: the connection screen's online choice, the mode choice's open mode, the
// login window's fields and button; the lobby list (window 14): its rows and join button; the
// lobby (window 6): its player rows, chat lines and chat entry.
namespace online_screen {
inline constexpr int OnlineX = 300, OnlineY = 330;
inline constexpr Area ModeWindow{137, 57, 362, 254};
inline constexpr int OpenModeX = 318, OpenModeY = 189;
inline constexpr int SecureModeX = 318, SecureModeY = 149;
inline constexpr Area LoginWindowArea{207, 95, 362, 254};
inline constexpr int LoginNameX = 437, LoginNameY = 157;
inline constexpr int PasswordX = 437, PasswordY = 197;
inline constexpr int LoginX = 489, LoginY = 319;
inline constexpr int LobbyRowX = 230, LobbyRowY = 70, LobbyRowHeight = 20;
inline constexpr Area LobbyRows{20, 60, 420, 360};
inline constexpr int JoinLobbyX = 90, JoinLobbyY = 452;
inline constexpr Area PlayerRow0{47, 90, 110, 22};
inline constexpr int PlayerRowHeight = 22;
inline constexpr Area NewestChatLine{20, 507, 760, 18};
inline constexpr int ChatEntryX = 340, ChatEntryY = 552;
inline constexpr int LobbyBackX = 720, LobbyBackY = 552;
// The lobby's games (window 6 at (0, 0)): the first game row, the join and create buttons. The
// game creation (window 7 at (207, 95)): its name and password entries and create button. The
// game password (window 5 at (137, 55)): its entry. The game room (window 8 at (137, 55)): its
// second member row and the start button.
inline constexpr int FirstGameRowX = 580, FirstGameRowY = 103;
inline constexpr Area FirstGameRowArea{400, 90, 360, 47};
inline constexpr int JoinGameX = 470, JoinGameY = 342;
inline constexpr int CreateGameX = 610, CreateGameY = 342;
inline constexpr Area CreateGameWindow{207, 95, 362, 254};
inline constexpr int GameNameX = 437, GameNameY = 149;
inline constexpr int GamePasswordX = 437, GamePasswordY = 179;
inline constexpr int CreateGameOkX = 489, CreateGameOkY = 319;
inline constexpr Area PasswordWindow{137, 55, 362, 254};
inline constexpr int JoinPasswordX = 317, JoinPasswordY = 167;
inline constexpr Area SecondMemberRow{157, 99, 302, 21};
inline constexpr int StartGameX = 577, StartGameY = 167;
// The battle's leave dialog and the result window's continue button; after the battle its
// outcome's "click to continue", the result window's continue and the retinue page's next,
// clicked in turn until the lobby shows.
inline constexpr Area LeaveDialog{220, 110, 376, 269};
inline constexpr int LeaveX = 482, LeaveY = 303;
inline constexpr int ContinueX = 686, ContinueY = 520;
inline constexpr int AfterBattleClicks[][2] = {{400, 348}, {ContinueX, ContinueY}, {648, 559}};
}  // namespace online_screen

inline bool IsOnlineText(int r, int g, int b) {
    return r + g + b > 330;
}

struct OnlineMachine : Machine {
    std::string password;
    OnlineMachine(std::string name, std::string pass)
        : Machine(std::move(name)), password(std::move(pass)) {}

    std::string Stderr() {
        if (!game) return {};
        game->Wait(0);  // reads what the game wrote so far
        return game->Stderr();
    }
    bool WaitForStderr(const std::string& text, int seconds) {
        return WaitFor([&] { return Stderr().find(text) != std::string::npos; }, seconds);
    }
    // With all that the program wrote so far: a report made after a wait on the screen must not
    // stop at the last line a log wait read.
    std::string Diagnostics() const override {
        if (game) game->Wait(0);
        return Machine::Diagnostics();
    }
    // Started on a Game.ini that points at the test service's settings.
    ::testing::AssertionResult StartOnline(const OnlineTestService& online) {
        { std::ofstream(folders.Install() / "Data" / "Game.ini") << online.GameIni(); }
        return StartToMenu();
    }
    // From the menu through the roster and the online choice to the login window in the open or
    // the secure mode.
    ::testing::AssertionResult GoToLogin(bool secure = false) {
        using namespace online_screen;
        if (Click(MultiplayerX, MultiplayerY) != 0) return ::testing::AssertionFailure() << "xdo";
        CloseFirstVisitHelp();
        if (!WaitFor([&] { return Count(RosterPortrait, IsPortraitWhite) > 100; }, 30))
            return ::testing::AssertionFailure() << "no roster\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!ClickForChange(CornerX, CornerY, RosterPortrait))
            return ::testing::AssertionFailure() << "the roster did not start\n" << Diagnostics();
        CloseFirstVisitHelp();
        if (Click(OnlineX, OnlineY) != 0) return ::testing::AssertionFailure() << "xdo";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!ClickForChange(CornerX, CornerY, ModeWindow))
            return ::testing::AssertionFailure() << "no mode choice\n" << Diagnostics();
        if (!ClickForChange(secure ? SecureModeX : OpenModeX, secure ? SecureModeY : OpenModeY,
                            LoginWindowArea))
            return ::testing::AssertionFailure() << "no login window\n" << Diagnostics();
        return ::testing::AssertionSuccess();
    }
    // A login in the open mode with the account's name and password; ends on the lobby list with
    // its lobbies listed.
    ::testing::AssertionResult LogInToLobbyList() {
        using namespace online_screen;
        if (auto login = GoToLogin(); !login) return login;
        if (!Type(LoginNameX, LoginNameY, hero) || !Type(PasswordX, PasswordY, password))
            return ::testing::AssertionFailure() << "not typed";
        if (Click(LoginX, LoginY) != 0) return ::testing::AssertionFailure() << "xdo";
        if (!WaitForStderr("online: lobby list for " + hero, 30))
            return ::testing::AssertionFailure() << "no lobby list\n" << Diagnostics();
        // Two lobbies listed.
        const Area secondRow{LobbyRows.x, LobbyRowY + LobbyRowHeight - 10, LobbyRows.width,
                             LobbyRowHeight};
        if (!WaitFor([&] { return Count(secondRow, IsOnlineText) > 20; }, 15))
            return ::testing::AssertionFailure() << "no lobbies listed\n" << Diagnostics();
        return ::testing::AssertionSuccess();
    }
    // Chooses the row-th lobby of the list and joins it; ends in the lobby.
    ::testing::AssertionResult JoinLobby(int row, const std::string& lobbyName) {
        using namespace online_screen;
        if (Click(LobbyRowX, LobbyRowY + LobbyRowHeight * row) != 0)
            return ::testing::AssertionFailure() << "xdo";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (Click(JoinLobbyX, JoinLobbyY) != 0) return ::testing::AssertionFailure() << "xdo";
        if (!WaitForStderr("online: in lobby " + lobbyName, 20))
            return ::testing::AssertionFailure() << "not in the lobby\n" << Diagnostics();
        return ::testing::AssertionSuccess();
    }
    // Types a line into the lobby's chat entry and sends it with Enter.
    bool SayInLobby(const std::string& text) {
        using namespace online_screen;
        if (!Type(ChatEntryX, ChatEntryY, text)) return false;
        Key("Return");
        return true;
    }
};

}  // namespace tess_test
