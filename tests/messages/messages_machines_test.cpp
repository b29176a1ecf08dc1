// Several machines in one process on the loopback network: joining, ordered delivery under
// loss and reordering, and a host that leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "tests/messages/messages_test_support.h"

namespace ps = platform::session;

namespace {

// Every machine holds, from every other machine, serials 0..count-1 once each and in order.
void ExpectAllInOrder(TestNetwork& net, int count, const std::vector<int>& senders) {
    for (auto& m : net.machines) {
        for (int origin : senders) {
            if (origin == m->index) continue;
            std::vector<uint32_t> serials;
            for (const Delivered& d : m->delivered) {
                if (static_cast<int>(d.origin) == origin) serials.push_back(d.serial);
            }
            ASSERT_EQ(serials.size(), static_cast<size_t>(count))
                << "machine " << m->index << " from " << origin;
            for (int i = 0; i < count; ++i) {
                ASSERT_EQ(serials[i], static_cast<uint32_t>(i))
                    << "machine " << m->index << " from " << origin;
            }
        }
    }
}

TEST(MessagesMachines, ThreeMachinesJoinAndAgreeOnTheTable) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    TestMachine& c = net.AddMachine();
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    ASSERT_TRUE(net.Join(c, "Cora"));
    for (auto* m : {&a, &b, &c}) {
        EXPECT_EQ(m->Session().GetNetPlayerCount(), 3);
        EXPECT_EQ(m->Session().GetPlayerEntry(0).id, a.Id());
        EXPECT_EQ(m->Session().GetPlayerEntry(1).id, b.Id());
        EXPECT_EQ(m->Session().GetPlayerEntry(2).id, c.Id());
        EXPECT_STREQ(m->Session().GetPlayerEntry(2).name, "Cora");
        EXPECT_EQ(m->Session().GetHostId(), a.Id());
    }
    EXPECT_EQ(a.Session().GetLocalPlayerSlot(), 0);
    EXPECT_EQ(b.Session().GetLocalPlayerSlot(), 1);
    EXPECT_EQ(c.Session().GetLocalPlayerSlot(), 2);
    EXPECT_TRUE(a.Session().IsHosting());
    EXPECT_FALSE(b.Session().IsHosting());
}

TestNetwork& JoinThree(TestNetwork& net) {
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    TestMachine& c = net.AddMachine();
    EXPECT_TRUE(net.Host(a, "Alda"));
    EXPECT_TRUE(net.Join(b, "Brin"));
    EXPECT_TRUE(net.Join(c, "Cora"));
    return net;
}

// Loss, reordering and duplication on the wire from the first datagram on, the joins
// included; every machine posts, some of it in batches.
TEST(MessagesMachines, EveryMessageArrivesOnceAndInOrderUnderLossAndReordering) {
    ps::LoopbackConditions bad;
    bad.lossPercent = 10;
    bad.reorderPercent = 10;
    bad.duplicatePercent = 5;
    bad.seed = 20240611;
    TestNetwork net(bad);
    JoinThree(net);
    constexpr int Count = 120;
    for (int serial = 0; serial < Count; ++serial) {
        for (auto& m : net.machines) {
            // The middle third goes out in batches, as during a battle.
            m->state.batchingEnabled = (serial >= Count / 3 && serial < 2 * Count / 3) ? 1 : 0;
            net.Post(*m, static_cast<uint32_t>(serial));
        }
        net.PumpAll(3, 7);
    }
    for (auto& m : net.machines) m->state.batchingEnabled = 0;
    const bool done = net.PumpUntil(
        [&] {
            for (auto& m : net.machines) {
                if (m->delivered.size() < 2u * Count) return false;
                if (m->state.reliable.KeptCount() != 0) return false;
            }
            return true;
        },
        20000, 5);
    EXPECT_TRUE(done);
    ExpectAllInOrder(net, Count, {0, 1, 2});
    EXPECT_GT(net.loopback.Stats().lost, 0u);
    EXPECT_GT(net.loopback.Stats().reordered, 0u);
    for (auto& m : net.machines) {
        EXPECT_EQ(m->state.drops.Total(), 0u) << "machine " << m->index;
        EXPECT_EQ(m->Session().GetNetPlayerCount(), 3);
    }
}

TEST(MessagesMachines, MessageForOnePlayerIsHandledOnlyThere) {
    TestNetwork net;
    JoinThree(net);
    TestMachine& a = *net.machines[0];
    TestMachine& b = *net.machines[1];
    TestMachine& c = *net.machines[2];
    net.Post(a, 7, c.Id());
    net.Post(a, 8);
    ASSERT_TRUE(net.PumpUntil([&] { return a.state.reliable.KeptCount() == 0; }, 2000));
    ASSERT_EQ(c.delivered.size(), 2u);
    EXPECT_EQ(c.delivered[0].serial, 7u);
    ASSERT_EQ(b.delivered.size(), 1u);
    EXPECT_EQ(b.delivered[0].serial, 8u);
}

// The host leaves while a message of another machine is still unacknowledged by one peer: the
// lowest id takes over on both remaining machines, and the message still reaches that peer.
TEST(MessagesMachines, HostLeavesAndPendingMessagesStillArrive) {
    TestNetwork net;
    JoinThree(net);
    TestMachine& a = *net.machines[0];
    TestMachine& b = *net.machines[1];
    TestMachine& c = *net.machines[2];
    // C hears nothing for a moment: B's message is acknowledged by A but not by C.
    net.loopback.SetIsolated(c.Session().Layer()->GetLocalAddress().port, true);
    net.Post(b, 1);
    net.PumpAll(20, 5);
    EXPECT_EQ(b.state.reliable.KeptCount(), 1);
    // The host leaves politely.
    net.On(a, [&] { a.Session().CloseNetSession(); });
    a.raw = true;
    net.loopback.SetIsolated(c.Session().Layer()->GetLocalAddress().port, false);
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            return b.Session().GetNetPlayerCount() == 2 && c.Session().GetNetPlayerCount() == 2 &&
                   b.state.reliable.KeptCount() == 0;
        },
        4000));
    const uint32_t expectedHost = std::min(b.Id(), c.Id());
    EXPECT_EQ(b.Session().GetHostId(), expectedHost);
    EXPECT_EQ(c.Session().GetHostId(), expectedHost);
    EXPECT_EQ(b.hostMigrations + c.hostMigrations, 1);
    TestMachine& newHost = b.Id() == expectedHost ? b : c;
    EXPECT_TRUE(newHost.Session().IsHosting());
    EXPECT_EQ(newHost.hostMigrations, 1);
    ASSERT_EQ(c.delivered.size(), 1u);
    EXPECT_EQ(c.delivered[0].serial, 1u);
    EXPECT_EQ(b.playersLeft, std::vector<int>{0});
    EXPECT_EQ(c.playersLeft, std::vector<int>{0});
    // Traffic goes on between the two that remain.
    for (uint32_t serial = 2; serial < 12; ++serial) {
        net.Post(b, serial);
        net.Post(c, serial);
        net.PumpAll(2, 5);
    }
    ASSERT_TRUE(
        net.PumpUntil([&] { return b.delivered.size() == 10 && c.delivered.size() == 11; }, 2000));
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(b.delivered[i].serial, i + 2);
        EXPECT_EQ(c.delivered[i + 1].serial, i + 2);
    }
}

int g_hostOnlyHandled[8] = {};

void RecordHostOnly(const NetMessageHeader&, const uint8_t*, size_t) {
    ++g_hostOnlyHandled[CurrentTestMachine()->index];
}

// A host-only message of the machine next in line for host reaches a peer before that peer
// knows the old host left (the notice was lost on the way and comes later): it waits there,
// unacknowledged, and is handled once the change is known, exactly once. Had the old host not
// left, it is refused after the departure time-out.
TEST(MessagesMachines, NewHostsMessageThatOvertakesTheDepartureIsNotLost) {
    for (bool hostLeaves : {true, false}) {
        SCOPED_TRACE(hostLeaves ? "the host leaves" : "the host stays");
        std::fill(std::begin(g_hostOnlyHandled), std::end(g_hostOnlyHandled), 0);
        TestNetwork net;
        JoinThree(net);
        TestMachine& a = *net.machines[0];
        TestMachine& b = *net.machines[1];
        TestMachine& c = *net.machines[2];
        TestMachine& next = b.Id() < c.Id() ? b : c;
        TestMachine& other = &next == &b ? c : b;
        SetNetCodeHandler(600, RecordHostOnly);
        // The message the next host sends as soon as it has taken over, arriving first.
        const uint32_t number = next.state.reliable.LastSentSequence() + 1;
        SendRaw(next, other.Id(), RawMessage(600, number, NetAllPlayers, 8));
        net.PumpAll(50, 5);
        EXPECT_EQ(g_hostOnlyHandled[other.index], 0);
        EXPECT_EQ(other.state.drops.Total(), 0u);
        if (hostLeaves) {
            net.On(a, [&] { a.Session().CloseNetSession(); });
            a.raw = true;
            ASSERT_TRUE(net.PumpUntil([&] { return g_hostOnlyHandled[other.index] == 1; }, 4000));
            net.PumpAll(200, 5);
            EXPECT_EQ(g_hostOnlyHandled[other.index], 1);
            EXPECT_EQ(other.state.drops.Total(), 0u);
            EXPECT_EQ(other.Session().GetHostId(), next.Id());
        } else {
            ASSERT_TRUE(net.PumpUntil([&] { return other.state.drops.notAllowed == 1; }, 4000));
            EXPECT_EQ(g_hostOnlyHandled[other.index], 0);
        }
        SetNetCodeHandler(600, nullptr);
    }
}

}  // namespace
