// Waiting for every machine before the battle starts, the tear-down when the host leaves during
// loading, and the per-side map counters.

#include <gtest/gtest.h>

#include <memory>

#include "map/map_state.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "messages/session/held_messages.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "terrain/terrain_state.h"
#include "tests/messages/messages_test_support.h"

namespace {

void OpenOffline(TestNetwork& net, TestMachine& m) {
    net.On(m, [&] {
        m.Session().InitNetConnection(nullptr, 1);
        m.Session().OpenNetSession("Solo", 1, DispatchNetMessage);
    });
}

void PostRound(TestNetwork& net, TestMachine& m, int16_t code, int side) {
    std::vector<uint8_t> payload(code == NetCodeStartRound2 ? NetStartRound2Size : 4, 0);
    tess::bytes::StoreU16(payload.data(), 1);
    tess::bytes::StoreU16(payload.data() + 2, static_cast<uint16_t>(side));
    net.On(m, [&] {
        SendNetMessage(0, code, payload.data(), payload.size(), DispatchNetMessage, false, false,
                       true);
    });
}

TEST(MessagesStartSync, ComputerAndEmptySidesNeverHoldUpASinglePlayerStart) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    m.sideActive[3] = true;
    m.sideComputer[3] = true;
    OpenOffline(net, m);
    net.On(m, [&] {
        ResetReadyFlags();
        ShowWaitForPlayers();
    });
    EXPECT_EQ(m.battlesPrepared, 1);
    EXPECT_FALSE(m.state.startSync.waiting);
}

// Side 1 is played on a machine that never reports; when it leaves, nobody waits for it, and
// its late messages do not start the battle a second time.
TEST(MessagesStartSync, PlayerLeavingDuringTheWaitDoesNotBlockTheOthers) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    m.sideActive[1] = true;
    OpenOffline(net, m);
    net.On(m, [&] {
        ResetReadyFlags();
        ShowWaitForPlayers();
    });
    EXPECT_TRUE(m.state.startSync.waiting);
    EXPECT_EQ(m.state.startSync.ready[0][0], 1);
    EXPECT_EQ(m.state.startSync.ready[0][1], 0);
    EXPECT_EQ(m.battlesPrepared, 0);
    net.On(m, [&] { SetPlayerReady(1); });
    EXPECT_EQ(m.battlesPrepared, 1);
    EXPECT_FALSE(m.state.startSync.waiting);
    for (int16_t code : {NetCodeStartRound1, NetCodeStartRound2, NetCodeStartRound3}) {
        PostRound(net, m, code, 1);
    }
    EXPECT_EQ(m.battlesPrepared, 1);
}

// Two machines each play a side; whichever reaches the wait first waits for the other, and both
// start once.
TEST(MessagesStartSync, TwoMachinesStartTogetherOnce) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    for (TestMachine* m : {&a, &b}) {
        m->sideActive[0] = m->sideActive[1] = true;
        net.On(*m, [&] { ResetReadyFlags(); });
    }
    net.On(a, [&] { ShowWaitForPlayers(); });
    net.PumpAll(100, 5);
    EXPECT_EQ(a.battlesPrepared, 0);
    EXPECT_TRUE(a.state.startSync.waiting);
    // B is still loading: what A sent is held until B's world exists.
    net.On(b, [&] { HoldMessagesDuringLoad(); });
    net.PumpAll(20, 5);
    net.On(b, [&] {
        StopHoldingNetMessages();
        ShowWaitForPlayers();
    });
    ASSERT_TRUE(
        net.PumpUntil([&] { return a.battlesPrepared == 1 && b.battlesPrepared == 1; }, 2000));
    net.PumpAll(100, 5);
    EXPECT_EQ(a.battlesPrepared, 1);
    EXPECT_EQ(b.battlesPrepared, 1);
    EXPECT_EQ(a.state.drops.Total() + b.state.drops.Total(), 0u);
}

// The host changes between the start of loading and the start of play: the game is torn down,
// but only once this machine reaches the wait, and the battle world goes with it.
TEST(MessagesStartSync, HostChangeDuringLoadingTearsDownAtTheWait) {
    ResetMapState();
    GetTerrainState().view = std::make_unique<MapView>();
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    auto sendHostChanged = [&] {
        net.On(a, [&] {
            SendNetMessage(0, NetCodeHostChanged, nullptr, 0, DispatchNetMessage, true, false,
                           false);
        });
    };
    // Before the game was started (new players still welcome) a host change belongs to the
    // set-up, whether or not its screen is the one shown.
    sendHostChanged();
    net.PumpAll(50, 5);
    EXPECT_EQ(b.state.startSync.tearDownRequested, 0);
    for (TestMachine* m : {&a, &b}) net.On(*m, [&] { m->Session().DisableNewPlayers(); });
    net.On(b, [&] {
        ResetReadyFlags();
        HoldMessagesDuringLoad();
    });
    sendHostChanged();
    ASSERT_TRUE(net.PumpUntil([&] { return b.state.startSync.tearDownRequested != 0; }, 200));
    EXPECT_FALSE(b.state.startSync.tearDownWindowOpen);
    EXPECT_TRUE(b.Session().IsConnectionInitialised());
    net.On(b, [&] {
        StopHoldingNetMessages();
        ShowWaitForPlayers();
    });
    EXPECT_TRUE(b.state.startSync.tearDownWindowOpen);
    EXPECT_FALSE(b.Session().IsConnectionInitialised());
    EXPECT_EQ(b.battlesPrepared, 0);
    EXPECT_EQ(GetMapView(), nullptr) << "the battle's map view is freed and deleted";
    net.On(b, [&] { OnTearDownMessageEvent(2, 1); });
    EXPECT_FALSE(b.state.startSync.tearDownWindowOpen);
    // The tear-down is over: the next game, a single-player one that never resets the ready
    // flags of a network start, reaches its battle.
    b.sideActive[1] = false;
    net.On(b, [&] {
        if (!b.state.session) {
            platform::session::SessionOptions options;
            options.transports = &net.loopback;
            CreateNetSession(platform::session::SessionGuid{}, options);
        }
        b.Session().InitNetConnection(nullptr, 1);
        b.Session().OpenNetSession("Solo", 1, DispatchNetMessage);
        ShowWaitForPlayers();
    });
    EXPECT_FALSE(b.state.startSync.tearDownWindowOpen);
    EXPECT_EQ(b.battlesPrepared, 1);
}

// A tear-down asked for while no wait began is forgotten by the next set-up.
TEST(MessagesStartSync, ResetReadyFlagsForgetsAnUnfinishedTearDown) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    OpenOffline(net, m);
    net.On(m, [&] {
        TearDownNetworkGame();
        ResetReadyFlags();
        ShowWaitForPlayers();
    });
    EXPECT_FALSE(m.state.startSync.tearDownWindowOpen);
    EXPECT_EQ(m.battlesPrepared, 1);
}

TEST(MessagesStartSync, SideCounterChangesOnlyActiveSides) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    m.sideActive[2] = true;
    OpenOffline(net, m);
    struct Step {
        int side, operation, value;
        uint8_t shown;
        uint16_t counter;
    };
    const Step steps[] = {
        {2, 1, 0, 1, 0},    // show
        {2, 3, 40, 1, 40},  // set
        {2, 2, -5, 1, 35},  // add
        {2, 0, 0, 0, 35},   // hide
        {4, 3, 99, 0, 0},   // an inactive side: nothing
        {2, 7, 1, 0, 35},   // an operation out of range: dropped
        {2, 1, 0, 1, 35},   // shown again, then hidden for a side out of the game below
    };
    for (const Step& s : steps) {
        uint8_t payload[6];
        tess::bytes::StoreU16(payload, static_cast<uint16_t>(s.side));
        tess::bytes::StoreU16(payload + 2, static_cast<uint16_t>(s.operation));
        tess::bytes::StoreU16(payload + 4, static_cast<uint16_t>(s.value));
        net.On(m, [&] {
            SendNetMessage(0, NetCodeSideCounter, payload, sizeof payload, DispatchNetMessage,
                           false, false, true);
        });
        const SideMapCounter& counter = m.state.startSync.mapCounters[s.side];
        EXPECT_EQ(counter.shown, s.shown) << "side " << s.side << " op " << s.operation;
        EXPECT_EQ(counter.value, s.counter) << "side " << s.side << " op " << s.operation;
    }
    net.On(m, [] { HideSideMapCounter(2); });
    EXPECT_EQ(m.state.startSync.mapCounters[2].shown, 0);
}

}  // namespace
