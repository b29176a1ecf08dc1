// Two players on the test service through the game's own windows: one creates a game with a
// password in the lobby, the other sees it, is refused with a wrong password (the service's text
// shows) and joins with the right one; both meet in the game room; the host starts, both reach
// the pre-game set-up and the battle; the host leaves the battle and both are back in the lobby,
// in the game's room. The host starts again from there: the same two programs play a second
// battle, which starts as the first did.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <thread>

#include "tests/programs/online_players.h"
#include "tests/programs/program_network.h"
#include "tests/programs/setup_screens.h"

namespace {

using namespace tess_test;
using namespace tess_test::online_screen;

// A network of its own: the host has the session port and the test service its ports to itself.
[[maybe_unused]] const bool privateNetwork = UsePrivateNetwork(false);

// How often `text` stands in `log`.
int Occurrences(const std::string& log, const std::string& text) {
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

// Waits until the program's error output holds `text` at least `times` times.
bool WaitForStderrCount(OnlineMachine& m, const std::string& text, int times, int seconds) {
    return m.WaitFor([&] { return Occurrences(m.Stderr(), text) >= times; }, seconds);
}

// Waits until the battle's first frame has been logged `times` times.
bool WaitForBattle(OnlineMachine& m, int times) {
    return m.WaitFor(
        [&] {
            return Occurrences(ReadFile(m.folders.StartupLog()), "The battle's first frame") >=
                   times;
        },
        120);
}

// Ann creates the game `name` with the password "sesame"; Bryn sees it in the games list and
// picks it. He is refused with a wrong password (the service's text shows); with the right one
// both are in the game room, and each sees two members.
void MeetInGameRoom(OnlineMachine& ann, OnlineMachine& bryn, const std::string& name) {
    const uint64_t noGame = bryn.ParkedHash(FirstGameRowArea);
    ASSERT_TRUE(ann.ClickForChange(CreateGameX, CreateGameY, CreateGameWindow))
        << ann.Diagnostics();
    ASSERT_TRUE(ann.Type(GameNameX, GameNameY, name));
    ASSERT_TRUE(ann.Type(GamePasswordX, GamePasswordY, "sesame"));
    ann.Screenshot("online_games_create_" + name);
    ASSERT_EQ(ann.Click(CreateGameOkX, CreateGameOkY), 0);
    ASSERT_TRUE(ann.WaitForStderr("online: in game room " + name + " as host", 20))
        << ann.Diagnostics();

    ASSERT_TRUE(bryn.WaitFor([&] { return bryn.ParkedHash(FirstGameRowArea) != noGame; }, 20))
        << "no game listed\n"
        << bryn.Diagnostics();
    ASSERT_EQ(bryn.Click(FirstGameRowX, FirstGameRowY), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    bryn.Screenshot("online_games_listed_" + name);

    // A wrong password is refused with the service's text.
    ASSERT_TRUE(bryn.ClickForChange(JoinGameX, JoinGameY, PasswordWindow)) << bryn.Diagnostics();
    ASSERT_TRUE(bryn.Type(JoinPasswordX, JoinPasswordY, "open"));
    bryn.Key("Return");
    ASSERT_TRUE(bryn.WaitForStderr("online message 0: The password of the game is wrong.", 20))
        << bryn.Diagnostics();
    bryn.Screenshot("online_games_wrong_password");
    bryn.Key("Return");  // the message box's OK

    // The right one lets him in. (A message box may take a moment to go on a loaded machine: the
    // row is picked again until Join opens the password window.)
    ASSERT_TRUE(bryn.WaitFor(
        [&] {
            if (bryn.Click(FirstGameRowX, FirstGameRowY) != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return bryn.ClickForChange(JoinGameX, JoinGameY, PasswordWindow);
        },
        60))
        << bryn.Diagnostics();
    ASSERT_TRUE(bryn.Type(JoinPasswordX, JoinPasswordY, "sesame"));
    bryn.Key("Return");
    ASSERT_TRUE(bryn.WaitForStderr("online: in game room " + name + " as member", 20))
        << bryn.Diagnostics();
    for (OnlineMachine* m : {&ann, &bryn}) {
        EXPECT_TRUE(m->WaitFor([&] { return m->Count(SecondMemberRow, IsOnlineText) > 20; }, 20))
            << m->Diagnostics();
    }
    ann.Screenshot("online_games_room_host_" + name);
    bryn.Screenshot("online_games_room_member_" + name);
}

// Ann starts game number `game` of the evening: both reach the pre-game set-up of its session,
// take a slot, mark it ready, and Ann starts the battle, which begins on both.
void StartBattle(OnlineMachine& ann, OnlineMachine& bryn, int game) {
    ASSERT_TRUE(SessionPortTurn::WaitUntilFree(300)) << "another program keeps the session port";
    ASSERT_EQ(ann.Click(StartGameX, StartGameY), 0);
    ASSERT_TRUE(WaitForStderrCount(ann, "online: the game starts, hosting its session", game, 20))
        << ann.Diagnostics();
    if (!ann.WaitForSetup()) {
        ann.Screenshot("online_games_no_setup_host_" + std::to_string(game));
        FAIL() << "the host's set-up did not show\n" << ann.Diagnostics();
    }
    ASSERT_TRUE(WaitForStderrCount(bryn, "online: found the host's session", game, 40))
        << bryn.Diagnostics();
    ASSERT_TRUE(bryn.WaitForSetup()) << bryn.Diagnostics();
    ann.Screenshot("online_games_setup_host_" + std::to_string(game));
    bryn.Screenshot("online_games_setup_member_" + std::to_string(game));

    ASSERT_NO_FATAL_FAILURE(TakeSlots(ann, bryn));
    ASSERT_NO_FATAL_FAILURE(MarkReadyAndStart(ann, bryn));
    for (OnlineMachine* m : {&ann, &bryn}) {
        ASSERT_TRUE(WaitForBattle(*m, game)) << "battle " << game << " did not begin\n"
                                             << m->Diagnostics();
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ann.Screenshot("online_games_battle_host_" + std::to_string(game));
    bryn.Screenshot("online_games_battle_member_" + std::to_string(game));
}

// Ann leaves the battle; from her result window she is back in the lobby, in the game's room,
// and so is Bryn from his, for the `game`-th time.
void LeaveToLobby(OnlineMachine& ann, OnlineMachine& bryn, int game) {
    ASSERT_EQ(ann.Click(400, 348), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t field = ann.ParkedHash(LeaveDialog);
    ann.Key("alt+r");
    ASSERT_TRUE(ann.WaitFor([&] { return ann.ParkedHash(LeaveDialog) != field; }, 10))
        << "no leave dialog\n"
        << ann.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(ann.Click(LeaveX, LeaveY), 0);
    for (OnlineMachine* m : {&ann, &bryn}) {
        // The result window's continue, clicked now and then until the lobby shows.
        auto lastClick = std::chrono::steady_clock::now();
        size_t next = 0;
        const bool back = m->WaitFor(
            [&] {
                if (Occurrences(m->Stderr(), "online: back in lobby Arena") >= game) return true;
                if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(2)) {
                    const auto& at = AfterBattleClicks[next++ % std::size(AfterBattleClicks)];
                    m->Click(at[0], at[1]);
                    lastClick = std::chrono::steady_clock::now();
                }
                return false;
            },
            120);
        ASSERT_TRUE(back) << m->Diagnostics();
    }
    ann.Screenshot("online_games_back_in_lobby_host_" + std::to_string(game));
    bryn.Screenshot("online_games_back_in_lobby_member_" + std::to_string(game));
}

// When the host's set-up page does not come after its log says "the game starts, hosting its
// session", the host's window is kept as "online_games_no_setup_host_<n>".
TEST(ProgramOnlineGames, APasswordGameIsCreatedJoinedStartedAndLeftBackToTheLobbyTwice) {
    if (!CanRunTwoMachines()) GTEST_SKIP() << "no X server or xdotool";
    // Ann's program hosts both battles' sessions.
    const SessionPortTurn port;
    OnlineTestService online;
    if (!online.Start({{"Ann", "right"}, {"Bryn", "other"}}))
        GTEST_SKIP() << "no IRC server for the chat";
    OnlineMachine ann("Ann", "right");
    OnlineMachine bryn("Bryn", "other");
    ASSERT_TRUE(ann.StartOnline(online)) << ann.Diagnostics();
    ASSERT_TRUE(bryn.StartOnline(online)) << bryn.Diagnostics();
    ASSERT_TRUE(ann.LogInToLobbyList());
    ASSERT_TRUE(bryn.LogInToLobbyList());
    ASSERT_TRUE(ann.JoinLobby(0, "Arena"));
    ASSERT_TRUE(bryn.JoinLobby(0, "Arena"));

    ASSERT_NO_FATAL_FAILURE(MeetInGameRoom(ann, bryn, "Duel"));
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        ASSERT_NO_FATAL_FAILURE(StartBattle(ann, bryn, game));
        ASSERT_NO_FATAL_FAILURE(LeaveToLobby(ann, bryn, game));
    }
    ann.Close();
    bryn.Close();
}

}  // namespace
