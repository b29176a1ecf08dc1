// Entering the set-up over the loopback network: the host opens the session with the limit of
// its connection kind, a joiner joins by the game's instance, waits for its slot, is admitted and
// takes the host's snapshot.

#include <gtest/gtest.h>

#include "frontend/menu/main_menu.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "tests/messages/messages_test_support.h"

namespace {

std::vector<SessionListEntry> g_found;

void Collect(const SessionListEntry& e) {
    g_found.push_back(e);
}

void Connect(TestNetwork& net, TestMachine& m, const char* name) {
    net.On(m, [&] {
        NetConnectionRecord record;
        record.address = "127.0.0.1";
        m.Session().InitNetConnection(&record, 0);
        m.Session().SetLocalPlayerName(name);
    });
}

// Enumerates until the host's game answers; its entry, or an empty one.
SessionListEntry FindGame(TestNetwork& net, TestMachine& m) {
    g_found.clear();
    net.On(m, [&] {
        if (m.Session().EnumNetSessionsWait(Collect) != 0) return;
        for (int i = 0; i < 200 && g_found.empty(); ++i) {
            NetWaitRound();
            m.Session().PumpNetMessages(DispatchNetMessage);
            NetSleep(20);
        }
    });
    return g_found.empty() ? SessionListEntry{} : g_found.front();
}

TEST(SetupEntry, AJoinerOfATwoPlayerGameIsAdmittedAndAThirdIsRefused) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    TestMachine& c = net.AddMachine();
    for (TestMachine* m : {&a, &b, &c}) Connect(net, *m, "x");

    SetupSessionInfo host;
    host.connectionKind = 1;  // two players at most
    host.sessionName = "LanTest";
    bool opened = false;
    // An earlier set-up's departure check and battle start do not carry into this one.
    a.setup->claimCheckRunning = 1;
    a.setup->claims[1] = 3;
    a.state.battleStarted = 1;
    a.state.playerSyncFlags[1] = 1;
    net.On(a, [&] { opened = EnterGameSetup(host, nullptr, false); });
    ASSERT_TRUE(opened);
    EXPECT_EQ(a.setup->claimCheckRunning, 0);
    EXPECT_EQ(a.setup->claims[1], -1);
    EXPECT_EQ(a.state.battleStarted, 0);
    EXPECT_EQ(a.state.playerSyncFlags[1], 0);
    EXPECT_EQ(a.setup->isHost, 1);
    EXPECT_EQ(a.setup->singlePlayer, 0);

    const SessionListEntry game = FindGame(net, b);
    EXPECT_STREQ(game.name, "LanTest");
    EXPECT_EQ(game.maxPlayers, 2);
    SetupSessionInfo join;
    join.connectionKind = 1;
    join.host = 0;
    join.instance = game.instance;
    net.On(b, [&] { opened = EnterGameSetup(join, nullptr, false); });
    ASSERT_TRUE(opened);
    net.PumpAll(60, 5);
    EXPECT_EQ(b.setup->localSessionSlot, 1);
    EXPECT_EQ(b.setup->awaitingAdmission, 0);
    // Past the admission the joiner takes the host's snapshot (the random map chosen at entry)
    // and is in step; its load ends the busy notice the admission raised on the host.
    EXPECT_EQ(b.setup->joinPhase, 4);
    EXPECT_EQ(b.setup->inSync, 1);
    EXPECT_EQ(b.setup->randomMapChosen, 1);
    EXPECT_EQ(a.setup->busyCount, 0);
    EXPECT_EQ(a.setup->pageEnabled, 1);

    // The game is full: the third machine's entry fails and leaves no set-up open.
    net.On(c, [&] { opened = EnterGameSetup(join, nullptr, false); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(c.setup->setupOpen, 0);
    SetGameMode(GameModeNone);
}

}  // namespace
