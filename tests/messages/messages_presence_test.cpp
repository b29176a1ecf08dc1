// Players leaving before and during a battle, and the host changing mid-battle.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/texts/string_table.h"
#include "frontend/setup/setup_state.h"
#include "heroes/hero_screen/hero_screen.h"
#include "map/map_state.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "messages/presence/player_presence.h"
#include "messages/screen_messages.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "terrain/terrain_state.h"
#include "tests/messages/messages_test_support.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"

namespace {

void OpenOffline(TestNetwork& net, TestMachine& m) {
    net.On(m, [&] {
        m.Session().InitNetConnection(nullptr, 1);
        m.Session().OpenNetSession("Solo", 1, DispatchNetMessage);
    });
}

// The game's own reaction to a departure, in place of the test machines' recorder.
void UseRealPresence(TestMachine& m) {
    m.state.hooks.onPlayerLeft = OnPlayerLeft;
    m.state.hooks.onHostMigrated = OnHostMigrated;
}

// Side 1's player leaves while this machine waits for it: nobody waits any longer.
TEST(MessagesPresence, ClientLeavingDuringTheWaitDoesNotBlockTheStart) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    UseRealPresence(m);
    m.sideActive[1] = true;
    OpenOffline(net, m);
    net.On(m, [&] {
        ResetReadyFlags();
        ShowWaitForPlayers();
    });
    ASSERT_EQ(m.battlesPrepared, 0);
    net.On(m, [&] { OnPlayerLeft(1, "Brin"); });
    EXPECT_EQ(m.battlesPrepared, 1);
    EXPECT_EQ(m.droppedSides, std::vector<int>{1});
    EXPECT_FALSE(m.state.startSync.tearDownWindowOpen);
}

// The host leaves while the others wait: the game is torn down, and the next game starts.
TEST(MessagesPresence, HostLeavingDuringTheWaitTearsDownAndTheNextGameStarts) {
    ResetMapState();
    GetTerrainState().view = std::make_unique<MapView>();
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    UseRealPresence(m);
    m.localSide = 1;
    m.sideActive[0] = m.sideActive[1] = true;
    OpenOffline(net, m);
    net.On(m, [&] {
        ResetReadyFlags();
        ShowWaitForPlayers();
        OnPlayerLeft(0, "Alda");
    });
    EXPECT_TRUE(m.state.startSync.tearDownWindowOpen);
    EXPECT_EQ(m.battlesPrepared, 0);
    net.On(m, [&] { OnTearDownMessageEvent(2, 1); });
    m.sideActive[0] = false;
    net.On(m, [&] {
        if (!m.state.session) {
            platform::session::SessionOptions options;
            options.transports = &net.loopback;
            CreateNetSession(platform::session::SessionGuid{}, options);
        }
        m.Session().InitNetConnection(nullptr, 1);
        m.Session().OpenNetSession("Solo", 1, DispatchNetMessage);
        ResetReadyFlags();
        ShowWaitForPlayers();
    });
    EXPECT_EQ(m.battlesPrepared, 1);
}

int g_removed = 0;
int g_transferred = 0;

// Mid-battle the host leaves; this machine takes over: it counts the next ids past every id in
// use, and the objects of a side whose player is gone leave the map.
TEST(MessagesPresence, NewHostRecountsIdsAndReleasesSidesOutOfTheGame) {
    world_test::WorldBuilder world;
    world.AddArmyType("AHSX", 0);
    ASSERT_NE(world.AddUnit("AHSX", 2, 3, 3), nullptr);
    ASSERT_NE(world.AddBuilding("BHQX", 2, 10, 10), nullptr);
    ASSERT_NE(world.AddUnit("AHSX", 1, 5, 5), nullptr);
    GetObjectRegistry()->MarkObjectDead(1077, 1);
    SetNetCodeHandler(507, [](const NetMessageHeader&, const uint8_t*, size_t) { ++g_removed; });
    SetNetCodeHandler(260,
                      [](const NetMessageHeader&, const uint8_t*, size_t) { ++g_transferred; });
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    UseRealPresence(m);
    m.localSide = 1;
    m.sideActive[1] = true;  // side 2's player is gone and no computer took it
    m.gameInProgress = true;
    OpenOffline(net, m);
    net.On(m, [&] {
        OnHostMigrated();
        EXPECT_GE(GetObjectRegistry()->nextIds[1], 1078);
        uint8_t payload[4];
        tess::bytes::StoreU32(payload, static_cast<uint32_t>(m.Session().GetLocalPlayerSlot()));
        HandleHostChanged(NetMessageHeader{}, payload, sizeof payload);
    });
    EXPECT_EQ(g_removed, 1);
    EXPECT_EQ(g_transferred, 1);
    EXPECT_TRUE(IsSideOut(2));
    EXPECT_FALSE(IsSideOut(1));
    SetNetCodeHandler(507, nullptr);
    SetNetCodeHandler(260, nullptr);
    SetSideOut(2, false);
}

// The battle starts once every player's battle view is ready; a player leaving before it is
// ready does not hold the others.
TEST(MessagesPresence, BattleStartsWhenTheRemainingPlayersAreReady) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    TestMachine& c = net.AddMachine();
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    ASSERT_TRUE(net.Join(c, "Cora"));
    for (TestMachine* m : {&a, &b, &c}) net.On(*m, [] { ClearPlayerSyncFlags(); });
    for (TestMachine* m : {&a, &b}) {
        net.On(*m, [&] {
            uint8_t payload[2];
            tess::bytes::StoreU16(payload,
                                  static_cast<uint16_t>(m->Session().GetLocalPlayerSlot()));
            SendNetMessage(0, NetCodePlayerReady, payload, sizeof payload, DispatchNetMessage,
                           false, false, true);
        });
    }
    net.PumpAll(100, 5);
    net.On(a, [] { EXPECT_FALSE(HasBattleStarted()); });
    // C leaves before its battle view is ready.
    UseRealPresence(a);
    UseRealPresence(b);
    net.On(c, [&] { c.Session().CloseNetSession(); });
    ASSERT_TRUE(
        net.PumpUntil([&] { return a.state.battleStarted && b.state.battleStarted; }, 2000));
    EXPECT_EQ(a.droppedSides, std::vector<int>{2});
}

// Players 0, 1 and 2 of a session play sides 3, 1 and 4; this machine is player 2.
void SetIndexTables() {
    GameSetupState& s = GetGameSetupState();
    s.sideOfPlayer = {3, 1, 4, -1, -1, -1, -1};
    s.playerOfSide = {-1, 1, -1, 0, 2, -1, -1};
    s.localPlayerIndex = 2;
}

// Player 1 leaves: once the session is closed to new players the game's tables close up behind
// it as the session's own table does, and its side keeps no player; before that they stay.
TEST(MessagesPresence, DepartureClosesUpTheIndexTablesOfAClosedSession) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        TestNetwork net;
        TestMachine& m = net.AddMachine();
        UseRealPresence(m);
        m.sideActive[1] = true;
        OpenOffline(net, m);
        net.On(m, [&] {
            SetIndexTables();
            if (closed) m.Session().DisableNewPlayers();
            OnPlayerLeft(1, "Brin");
            const GameSetupState& s = GetGameSetupState();
            using Table = std::array<int16_t, 7>;
            const Table sides =
                closed ? Table{3, 4, -1, -1, -1, -1, -1} : Table{3, 1, 4, -1, -1, -1, -1};
            const Table players =
                closed ? Table{-1, -1, -1, 0, 1, -1, -1} : Table{-1, 1, -1, 0, 2, -1, -1};
            EXPECT_EQ(s.sideOfPlayer, sides);
            EXPECT_EQ(s.playerOfSide, players);
            EXPECT_EQ(s.localPlayerIndex, closed ? 1 : 2);
        });
    }
}

// The new host's side becomes the side of player 0, whose entry the session gave the new host.
TEST(MessagesPresence, HostChangeGivesPlayerZeroTheNewHostsSide) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    m.gameInProgress = true;
    OpenOffline(net, m);
    net.On(m, [&] {
        SetIndexTables();
        uint8_t payload[4];
        tess::bytes::StoreU32(payload, 2);
        HandleHostChanged(NetMessageHeader{}, payload, sizeof payload);
        EXPECT_EQ(GetGameSetupState().sideOfPlayer[0], 4);
        EXPECT_EQ(GetGameSetupState().playerOfSide[4], 0);
    });
}

// The host leaves during a game: with the hero screen open the network game is to be torn down
// (as while waiting for the start); with it closed the host's side goes on as a computer side.
TEST(MessagesPresence, HostLeavingWhileTheHeroScreenIsOpenTearsDown) {
    for (const bool heroScreen : {false, true}) {
        SCOPED_TRACE(heroScreen ? "hero screen open" : "hero screen closed");
        TestNetwork net;
        TestMachine& m = net.AddMachine();
        UseRealPresence(m);
        m.localSide = 1;
        m.sideActive[0] = m.sideActive[1] = true;
        m.gameInProgress = true;
        OpenOffline(net, m);
        GetHeroScreenState().open = heroScreen ? 1 : 0;
        net.On(m, [&] {
            SetSideComputerControlled(0, false);
            OnPlayerLeft(0, "Alda");
            EXPECT_EQ(m.state.startSync.tearDownRequested, heroScreen ? 1 : 0);
            EXPECT_EQ(IsSideComputerControlled(0), !heroScreen);
            m.state.startSync.tearDownRequested = 0;
        });
        GetHeroScreenState().open = 0;
        net.On(m, [] { SetSideComputerControlled(0, false); });
    }
}

// What the battle view was asked to show: the last text set and how it was shown.
struct ShownMessage {
    std::string text;
    int32_t placement = -1, duration = 0, colour = 0, line = 0;
};
ShownMessage g_shown;

// A player leaves a running game once the session is closed: the others read that the player
// left, in the player's colour, for 4 s, whichever side the player had; the side plays on as a
// computer side.
TEST(MessagesPresence, APlayerLeavingARunningGameIsAnnounced) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("presence-" + std::to_string(::getpid()));
    fs::create_directories(folder / "English");
    std::ofstream(folder / "English" / "GAME.TXT") << "300\n[0237] %s has left the game.\n";
    // The string table is read from the working folder's language folder.
    const fs::path previousFolder = fs::current_path();
    fs::current_path(folder);
    const bool loaded = LoadStringTable();
    fs::current_path(previousFolder);
    ASSERT_TRUE(loaded);
    ScreenMessages& screen = GetScreenMessages();
    const ScreenMessages savedScreen = screen;
    screen.setText = [](const char* text, int32_t) { g_shown.text = text; };
    screen.show = [](int32_t placement, int32_t duration, int32_t colour, int32_t line) {
        g_shown.placement = placement;
        g_shown.duration = duration;
        g_shown.colour = colour;
        g_shown.line = line;
    };
    for (const int side : {1, 5}) {
        SCOPED_TRACE(::testing::Message() << "side " << side);
        g_shown = ShownMessage{};
        TestNetwork net;
        TestMachine& m = net.AddMachine();
        UseRealPresence(m);
        m.sideActive[0] = m.sideActive[side] = true;
        m.gameInProgress = true;
        OpenOffline(net, m);
        net.On(m, [&] {
            SetSideComputerControlled(side, false);
            m.Session().DisableNewPlayers();
            // The test machines give player index i side i.
            OnPlayerLeft(side, "Brin");
            EXPECT_EQ(g_shown.text, "Brin has left the game.");
            EXPECT_EQ(g_shown.duration, 4);
            EXPECT_EQ(g_shown.colour, GetSideColour(side));
            // The main message, in one of its four placements.
            EXPECT_LT(g_shown.line, 0);
            EXPECT_GE(g_shown.placement, 0);
            EXPECT_LE(g_shown.placement, 3);
            EXPECT_TRUE(IsSideComputerControlled(side));
            SetSideComputerControlled(side, false);
        });
    }
    screen = savedScreen;
    FreeStringTable();
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
