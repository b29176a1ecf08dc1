// Two players on the test service through the game's own windows: both log in, see the lobby
// list, enter the same lobby and see each other in its player list; a chat line typed by one
// shows on the other's screen; one goes back to the lobby list and leaves the other's players.
#include <gtest/gtest.h>

#include "tests/programs/online_players.h"

namespace {

using namespace tess_test;

TEST(ProgramOnlineLobby, TwoPlayersMeetInALobbyAndChat) {
    if (!CanRunTwoMachines()) GTEST_SKIP() << "no X server or xdotool";
    OnlineTestService online;
    if (!online.Start({{"Ann", "right"}, {"Bryn", "other"}}))
        GTEST_SKIP() << "no IRC server for the chat";

    OnlineMachine ann("Ann", "right");
    OnlineMachine bryn("Bryn", "other");
    ASSERT_TRUE(ann.StartOnline(online)) << ann.Diagnostics();
    ASSERT_TRUE(bryn.StartOnline(online)) << bryn.Diagnostics();
    ASSERT_TRUE(ann.LogInToLobbyList());
    ann.Screenshot("online_lobby_list");
    ASSERT_TRUE(bryn.LogInToLobbyList());

    ASSERT_TRUE(ann.JoinLobby(0, "Arena"));
    ASSERT_TRUE(bryn.JoinLobby(0, "Arena"));
    // Each sees the other: two players listed.
    const Area secondPlayer{online_screen::PlayerRow0.x,
                            online_screen::PlayerRow0.y + online_screen::PlayerRowHeight,
                            online_screen::PlayerRow0.width, online_screen::PlayerRow0.height};
    for (OnlineMachine* m : {&ann, &bryn}) {
        EXPECT_TRUE(m->WaitFor([&] { return m->Count(secondPlayer, IsOnlineText) > 20; }, 20))
            << m->Diagnostics();
    }

    // Ann's line reaches Bryn's chat through the lobby's channel.
    const uint64_t before = bryn.ParkedHash(online_screen::NewestChatLine);
    ASSERT_TRUE(ann.WaitForStderr("online: in lobby chat", 20)) << ann.Diagnostics();
    ASSERT_TRUE(bryn.WaitForStderr("online: in lobby chat", 20)) << bryn.Diagnostics();
    ASSERT_TRUE(ann.SayInLobby("hello from Ann"));
    EXPECT_TRUE(bryn.WaitForStderr("online: lobby chat line: Ann: hello from Ann", 20))
        << bryn.Diagnostics();
    EXPECT_TRUE(
        bryn.WaitFor([&] { return bryn.ParkedHash(online_screen::NewestChatLine) != before; }, 10));
    ann.Screenshot("online_lobby_chat_sent");
    bryn.Screenshot("online_lobby_chat_received");

    // Bryn goes back to the lobby list, which asks for the lobbies again; Ann's list of players
    // loses him.
    const auto listings = [&] {
        const std::string log = bryn.Stderr();
        int n = 0;
        for (size_t at = log.find("online: lobby list for Bryn"); at != std::string::npos;
             at = log.find("online: lobby list for Bryn", at + 1)) {
            ++n;
        }
        return n;
    };
    ASSERT_EQ(listings(), 1);
    ASSERT_EQ(bryn.Click(online_screen::LobbyBackX, online_screen::LobbyBackY), 0);
    EXPECT_TRUE(bryn.WaitFor([&] { return listings() == 2; }, 20)) << bryn.Diagnostics();
    EXPECT_TRUE(ann.WaitFor([&] { return ann.Count(secondPlayer, IsOnlineText) < 5; }, 20))
        << ann.Diagnostics();
    // The lobby list's rows are back on Bryn's screen.
    const Area secondLobby{online_screen::LobbyRows.x,
                           online_screen::LobbyRowY + online_screen::LobbyRowHeight - 10,
                           online_screen::LobbyRows.width, online_screen::LobbyRowHeight};
    EXPECT_TRUE(bryn.WaitFor([&] { return bryn.Count(secondLobby, IsOnlineText) > 20; }, 20));
    bryn.Screenshot("online_lobby_list_again");
    ann.Screenshot("online_lobby_left");
    ann.Close();
    bryn.Close();
}

}  // namespace
