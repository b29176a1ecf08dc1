// Sessions on the in-process loopback network: connection kinds, hosting, enumeration, joining,
// traffic, departures and host migration.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/platform/session/session_test_support.h"

namespace {

namespace pss = platform::session;
using session_test::App;
using session_test::CollectSession;
using session_test::Found;
using session_test::LoopbackMachines;

bool SendText(pss::Session& session, uint32_t to, const std::string& text) {
    return session.Send(session.GetLocalPlayerId(), to, 0, text.data(), text.size()) ==
           pss::Result::Ok;
}

TEST(PlatformSessionConnection, KindsFlagsAndOrder) {
    LoopbackMachines net;
    struct Case {
        pss::ProviderKind kind;
        const char* address;
        uint32_t flags;
        pss::Result expected;
    };
    const Case cases[] = {
        {pss::ProviderKind::Modem, "5551234", 0, pss::Result::Unavailable},
        {pss::ProviderKind::Ipx, "", 0, pss::Result::Unavailable},
        {static_cast<pss::ProviderKind>(7), "", 0, pss::Result::InvalidParams},
        {pss::ProviderKind::TcpIp, "", 1, pss::Result::InvalidFlags},
        {pss::ProviderKind::TcpIp, "127.0.0.1", 0, pss::Result::Ok},
        {pss::ProviderKind::TcpIp, "", 0, pss::Result::AlreadyInitialized},
    };
    pss::Session& session = net.Add();
    // Nothing works before a connection is initialised.
    pss::SessionDesc desc;
    EXPECT_EQ(session.Open(desc, 0), pss::Result::Uninitialized);
    Found found;
    EXPECT_EQ(session.EnumSessions(App(), CollectSession, &found, 0), pss::Result::Uninitialized);
    for (const Case& c : cases) {
        EXPECT_EQ(session.InitializeConnection(c.kind, c.address, c.flags), c.expected)
            << static_cast<int>(c.kind) << " " << c.address;
    }
    EXPECT_EQ(session.Open(desc, pss::OpenJoin | pss::OpenCreate), pss::Result::InvalidFlags);
    desc.maxPlayers = pss::MaxSessionPlayers + 1;
    EXPECT_EQ(session.Open(desc, 0), pss::Result::InvalidParams);
    uint32_t id = 0;
    EXPECT_EQ(session.CreatePlayer("x", id), pss::Result::CantCreatePlayer);
    EXPECT_EQ(pss::QueryLobbyLaunch(), pss::Result::NotLobbied);
}

TEST(PlatformSessionLoopback, HostEnumerateJoinAndExchange) {
    LoopbackMachines net;
    pss::Session& host = net.Add();
    pss::Session& alice = net.Add();
    pss::Session& bob = net.Add();
    const uint32_t hostId = net.Host(host, "Hostname that is far too long to fit in a name", 4);
    EXPECT_TRUE(host.IsHost());
    std::string name;
    ASSERT_EQ(host.GetPlayerName(hostId, name), pss::Result::Ok);
    EXPECT_EQ(name.size(), pss::MaxNameLength);

    // Enumeration reports the session with its name and counts, then the end of the round.
    ASSERT_EQ(alice.InitializeConnection(pss::ProviderKind::TcpIp, ""), pss::Result::Ok);
    Found found;
    ASSERT_EQ(alice.EnumSessions(App(), CollectSession, &found,
                                 pss::EnumAvailable | pss::EnumAsync | pss::EnumReturnStatus),
              pss::Result::Ok);
    EXPECT_TRUE(found.sessions.empty());  // asked just now; nothing has answered yet
    EXPECT_EQ(found.timedOut, 1);
    net.Pump();  // the reply arrives and reaches the asynchronous callback
    ASSERT_EQ(found.sessions.size(), 1u);
    EXPECT_EQ(found.sessions[0].name, "Evening battle");
    EXPECT_EQ(found.sessions[0].currentPlayers, 1u);
    EXPECT_EQ(found.sessions[0].maxPlayers, 4u);
    EXPECT_EQ(found.sessions[0].flags, 0x44u);
    net.Pump();
    EXPECT_EQ(found.sessions.size(), 1u) << "an unchanged session is reported once";
    alice.EnumSessions(App(), nullptr, nullptr, pss::EnumStopAsync);

    // Joining answers Connecting until the host has let the machine in.
    EXPECT_EQ(alice.Open(found.sessions[0], pss::OpenJoin | pss::OpenReturnStatus),
              pss::Result::Connecting);
    net.Pump();
    ASSERT_EQ(alice.Open(found.sessions[0], pss::OpenJoin | pss::OpenReturnStatus),
              pss::Result::Ok);
    uint32_t aliceId = 0;
    ASSERT_EQ(alice.CreatePlayer("Alice", aliceId), pss::Result::Ok);
    EXPECT_EQ(alice.CreatePlayer("Again", aliceId), pss::Result::CantCreatePlayer);
    net.Pump();
    const uint32_t bobId = net.Join(bob, "Bob");
    ASSERT_NE(bobId, 0u);

    // Ids are distinct, never 0 or 1, and grow in join order.
    EXPECT_GT(hostId, 1u);
    EXPECT_LT(hostId, aliceId);
    EXPECT_LT(aliceId, bobId);
    EXPECT_EQ(alice.GetHostId(), hostId);

    // The host saw both players arrive, with names and counts; Alice saw Bob; Bob sees nobody's
    // creation (they existed before him) but knows them.
    auto atHost = LoopbackMachines::Drain(host);
    ASSERT_EQ(atHost.size(), 2u);
    EXPECT_EQ(atHost[0].kind, pss::MessageKind::PlayerCreated);
    EXPECT_EQ(atHost[0].from, pss::SystemPlayerId);
    EXPECT_EQ(atHost[0].playerId, aliceId);
    EXPECT_EQ(atHost[0].playerName, "Alice");
    EXPECT_EQ(atHost[0].currentPlayers, 2u);
    EXPECT_EQ(atHost[1].playerId, bobId);
    EXPECT_EQ(atHost[1].currentPlayers, 3u);
    auto atAlice = LoopbackMachines::Drain(alice);
    ASSERT_EQ(atAlice.size(), 1u);
    EXPECT_EQ(atAlice[0].playerId, bobId);
    EXPECT_TRUE(LoopbackMachines::Drain(bob).empty());
    EXPECT_EQ(bob.GetPlayers().size(), 3u);

    // Traffic: to all reaches every other player, to one only that one; the sender is reported.
    ASSERT_TRUE(SendText(alice, pss::AllPlayers, "to all"));
    ASSERT_TRUE(SendText(bob, hostId, "to host"));
    const std::string biggest(pss::MaxMessageSize, 'x');
    ASSERT_TRUE(SendText(host, bobId, biggest));
    net.Pump();
    atHost = LoopbackMachines::Drain(host);
    ASSERT_EQ(atHost.size(), 2u);
    EXPECT_EQ(atHost[0].from, aliceId);
    EXPECT_EQ(atHost[0].to, hostId);
    EXPECT_EQ(LoopbackMachines::DataTexts(atHost), (std::vector<std::string>{"to all", "to host"}));
    EXPECT_EQ(atHost[1].from, bobId);
    const auto atBob = LoopbackMachines::Drain(bob);
    EXPECT_EQ(LoopbackMachines::DataTexts(atBob), (std::vector<std::string>{"to all", biggest}));
    EXPECT_TRUE(LoopbackMachines::Drain(alice).empty()) << "no echo to the sender";

    // Send checks its arguments.
    const std::string tooBig(pss::MaxMessageSize + 1, 'x');
    EXPECT_EQ(host.Send(hostId, 0, 0, tooBig.data(), tooBig.size()), pss::Result::InvalidParams);
    EXPECT_EQ(host.Send(hostId, 0, 0, "x", 0), pss::Result::InvalidParams);
    EXPECT_EQ(host.Send(hostId, 0, 1, "x", 1), pss::Result::InvalidFlags);
    EXPECT_EQ(host.Send(aliceId, 0, 0, "x", 1), pss::Result::InvalidPlayer);
    EXPECT_EQ(host.Send(hostId, 9999, 0, "x", 1), pss::Result::InvalidPlayer);

    std::string address;
    ASSERT_EQ(host.GetPlayerAddressText(aliceId, address), pss::Result::Ok);
    EXPECT_EQ(address, "127.0.0.1");
}

TEST(PlatformSessionLoopback, JoinRefusedWhenFullDisabledOrUnanswered) {
    LoopbackMachines net;
    pss::Session& host = net.Add();
    pss::Session& first = net.Add();
    pss::Session& second = net.Add();
    net.Host(host, "Host", 2);
    ASSERT_NE(net.Join(first, "First"), 0u);
    pss::Result outcome = pss::Result::Ok;
    EXPECT_EQ(net.Join(second, "Second", &outcome), 0u);
    EXPECT_EQ(outcome, pss::Result::NoNewPlayers) << "the session is full";

    // A client may not change the description; the host may, and then refuses newcomers.
    pss::SessionDesc desc;
    ASSERT_EQ(first.GetSessionDesc(desc), pss::Result::Ok);
    EXPECT_EQ(first.SetSessionDesc(desc), pss::Result::AccessDenied);
    ASSERT_EQ(host.GetSessionDesc(desc), pss::Result::Ok);
    desc.maxPlayers = 1;
    EXPECT_EQ(host.SetSessionDesc(desc), pss::Result::InvalidParams) << "below the player count";
    desc.maxPlayers = 4;
    desc.flags |= pss::SessionNewPlayersDisabled;
    ASSERT_EQ(host.SetSessionDesc(desc), pss::Result::Ok);
    net.Pump();
    ASSERT_EQ(first.GetSessionDesc(desc), pss::Result::Ok);
    EXPECT_NE(desc.flags & pss::SessionNewPlayersDisabled, 0u) << "members learn the change";
    EXPECT_EQ(net.Join(second, "Second", &outcome), 0u);
    EXPECT_EQ(outcome, pss::Result::NoNewPlayers);

    // Enumeration of available sessions leaves the closed one out.
    Found available;
    second.EnumSessions(App(), CollectSession, &available, pss::EnumAvailable);
    net.Pump();
    available = Found{};
    second.EnumSessions(App(), CollectSession, &available, pss::EnumAvailable);
    EXPECT_TRUE(available.sessions.empty());
    Found all;
    second.EnumSessions(App(), CollectSession, &all, 0);
    EXPECT_EQ(all.sessions.size(), 1u);

    // A join that nobody answers ends with Timeout once the join time has passed.
    pss::Session& lonely = net.Add();
    ASSERT_EQ(lonely.InitializeConnection(pss::ProviderKind::TcpIp, ""), pss::Result::Ok);
    pss::SessionDesc unknown;
    unknown.instance = pss::SessionGuid::Generate();
    unknown.application = App();
    EXPECT_EQ(lonely.Open(unknown, pss::OpenJoin | pss::OpenReturnStatus), pss::Result::Connecting);
    net.Advance(net.Options().joinTimeoutMs - 100);
    EXPECT_EQ(lonely.Open(unknown, pss::OpenJoin | pss::OpenReturnStatus), pss::Result::Connecting);
    net.Advance(200);
    EXPECT_EQ(lonely.Open(unknown, pss::OpenJoin | pss::OpenReturnStatus), pss::Result::Timeout);
    EXPECT_FALSE(lonely.IsOpen());
}

// Departures: a polite leave is seen at once; a silent machine after the time-out, and only
// then. The clock starts just below the 32-bit wrap so that every timer crosses it.
TEST(PlatformSessionLoopback, DeparturesByGoodbyeAndByTimeout) {
    LoopbackMachines net(0xFFFFFFFFu - 3000);
    pss::Session& host = net.Add();
    pss::Session& a = net.Add();
    pss::Session& b = net.Add();
    pss::Session& c = net.Add();
    const uint32_t hostId = net.Host(host);
    const uint32_t aId = net.Join(a, "A");
    const uint32_t bId = net.Join(b, "B");
    const uint32_t cId = net.Join(c, "C");
    ASSERT_TRUE(aId && bId && cId);
    for (auto& m : net.machines) LoopbackMachines::Drain(*m);

    a.Close();
    net.Pump();
    for (pss::Session* s : {&host, &b, &c}) {
        const auto messages = LoopbackMachines::Drain(*s);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, pss::MessageKind::PlayerDestroyed);
        EXPECT_EQ(messages[0].playerId, aId);
        EXPECT_EQ(messages[0].playerName, "A");
        EXPECT_EQ(messages[0].currentPlayers, 3u);
    }

    // B falls silent. Keep-alives keep the others in; B is dropped only after the time-out.
    net.network.SetIsolated(b.GetLocalAddress().port, true);
    const uint32_t timeout = net.Options().departureTimeoutMs;
    net.Advance(timeout - 500);
    EXPECT_EQ(host.GetPlayers().size(), 3u);
    EXPECT_TRUE(LoopbackMachines::Drain(c).empty());
    net.Advance(1000);
    EXPECT_EQ(host.GetPlayers().size(), 2u);
    EXPECT_EQ(LoopbackMachines::Count(LoopbackMachines::Drain(host),
                                      pss::MessageKind::PlayerDestroyed, bId),
              1);
    // C does not time B out itself; it hears of it from the host.
    EXPECT_EQ(
        LoopbackMachines::Count(LoopbackMachines::Drain(c), pss::MessageKind::PlayerDestroyed, bId),
        1);
    EXPECT_EQ(host.GetStats().departuresByTimeout, 1u);
    EXPECT_EQ(c.GetStats().departuresByTimeout, 0u);
    EXPECT_GT(host.GetStats().keepAlivesSent, 0u);
    EXPECT_EQ(c.GetHostId(), hostId);
    // Cut off long enough, B finds the host gone and is alone with itself.
    EXPECT_EQ(b.GetHostId(), bId);
    EXPECT_TRUE(b.IsHost());
}

// When the host goes, the remaining player with the lowest id becomes host on every machine, and
// only that machine is told it became host, once.
TEST(PlatformSessionLoopback, HostMigratesToLowestId) {
    for (const bool polite : {true, false}) {
        SCOPED_TRACE(polite ? "host leaves politely" : "host falls silent");
        LoopbackMachines net;
        pss::Session& host = net.Add();
        pss::Session& a = net.Add();
        pss::Session& b = net.Add();
        pss::Session& c = net.Add();
        const uint32_t hostId = net.Host(host);
        const uint32_t aId = net.Join(a, "A");
        const uint32_t bId = net.Join(b, "B");
        const uint32_t cId = net.Join(c, "C");
        ASSERT_TRUE(aId && bId && cId);
        ASSERT_LT(aId, bId);
        for (auto& m : net.machines) LoopbackMachines::Drain(*m);

        if (polite) {
            host.Close();
            net.Pump();
        } else {
            net.network.SetIsolated(host.GetLocalAddress().port, true);
            net.Advance(net.Options().departureTimeoutMs + 500);
        }
        for (pss::Session* s : {&a, &b, &c}) {
            EXPECT_EQ(s->GetHostId(), aId);
            const auto messages = LoopbackMachines::Drain(*s);
            EXPECT_EQ(LoopbackMachines::Count(messages, pss::MessageKind::PlayerDestroyed, hostId),
                      1);
            EXPECT_EQ(LoopbackMachines::Count(messages, pss::MessageKind::BecameHost, aId),
                      s == &a ? 1 : 0);
            if (s == &a) {
                // The departure comes first, then the news of being host.
                ASSERT_EQ(messages.size(), 2u);
                EXPECT_EQ(messages[0].kind, pss::MessageKind::PlayerDestroyed);
                EXPECT_EQ(messages[1].kind, pss::MessageKind::BecameHost);
            }
        }
        EXPECT_TRUE(a.IsHost());
        EXPECT_FALSE(b.IsHost());

        // The new host runs the session: traffic flows, it lets newcomers in and times out leavers.
        ASSERT_TRUE(SendText(b, pss::AllPlayers, "still here"));
        net.Pump();
        EXPECT_EQ(LoopbackMachines::DataTexts(LoopbackMachines::Drain(a)),
                  std::vector<std::string>{"still here"});
        net.network.SetIsolated(c.GetLocalAddress().port, true);
        net.Advance(net.Options().departureTimeoutMs + 500);
        EXPECT_EQ(LoopbackMachines::Count(LoopbackMachines::Drain(b),
                                          pss::MessageKind::PlayerDestroyed, cId),
                  1);
        const auto players = a.GetPlayers();
        ASSERT_EQ(players.size(), 2u);
        EXPECT_EQ(players[0].id, aId);
        EXPECT_TRUE(players[0].isHost);
    }
}

// The machine that will be host often notices first; its word about the old host is taken by
// the others before their own time-out, but nobody else's is.
TEST(PlatformSessionLoopback, NextHostAnnouncesTheDeparture) {
    LoopbackMachines net;
    pss::Session& host = net.Add();
    pss::Session& a = net.Add();
    pss::Session& b = net.Add();
    const uint32_t hostId = net.Host(host);
    const uint32_t aId = net.Join(a, "A");
    ASSERT_NE(net.Join(b, "B"), 0u);
    net.network.SetIsolated(host.GetLocalAddress().port, true);
    // Only A keeps running long enough to time the host out.
    const uint32_t timeout = net.Options().departureTimeoutMs;
    for (uint32_t t = 0; t <= timeout + 200; t += 50) {
        net.clock.Advance(50);
        a.Poll();
        // B stays in touch with A but stops polling before its own time-out of the host.
        if (t % 1000 == 0 && t + 1000 < timeout) b.Poll();
    }
    ASSERT_TRUE(a.IsHost());
    ASSERT_EQ(b.GetHostId(), hostId);
    b.Poll();
    EXPECT_EQ(b.GetHostId(), aId);
    EXPECT_EQ(b.GetStats().departuresByTimeout, 0u);
}

TEST(PlatformSessionLoopback, SendQueueFillsWhileTheTransportIsBusy) {
    LoopbackMachines net;
    pss::Session& host = net.Add();
    pss::Session& guest = net.Add();
    const uint32_t hostId = net.Host(host);
    ASSERT_NE(net.Join(guest, "Guest"), 0u);
    LoopbackMachines::Drain(host);

    net.network.SetSendBlocked(guest.GetLocalAddress().port, true);
    const size_t capacity = net.Options().sendQueueCapacity;
    for (size_t i = 0; i < capacity; ++i) {
        ASSERT_TRUE(SendText(guest, hostId, "m" + std::to_string(i)));
    }
    uint32_t queued = 0;
    ASSERT_EQ(guest.GetSendQueue(queued), pss::Result::Ok);
    EXPECT_EQ(queued, capacity);
    EXPECT_EQ(guest.Send(guest.GetLocalPlayerId(), hostId, 0, "x", 1), pss::Result::Busy);

    // Unblocked, the queue drains in order.
    net.network.SetSendBlocked(guest.GetLocalAddress().port, false);
    net.Pump();
    ASSERT_EQ(guest.GetSendQueue(queued), pss::Result::Ok);
    EXPECT_EQ(queued, 0u);
    const auto texts = LoopbackMachines::DataTexts(LoopbackMachines::Drain(host));
    ASSERT_EQ(texts.size(), capacity);
    EXPECT_EQ(texts.front(), "m0");
    EXPECT_EQ(texts.back(), "m" + std::to_string(capacity - 1));

    // Cancelling drops what waits.
    net.network.SetSendBlocked(guest.GetLocalAddress().port, true);
    ASSERT_TRUE(SendText(guest, hostId, "dropped"));
    ASSERT_EQ(guest.CancelMessages(), pss::Result::Ok);
    net.network.SetSendBlocked(guest.GetLocalAddress().port, false);
    net.Pump();
    EXPECT_TRUE(LoopbackMachines::DataTexts(LoopbackMachines::Drain(host)).empty());
}

// A machine that vanished without a word and a new one that happens to get its address: the host
// must take the newcomer for what it is, or their sequence numbers would never agree.
TEST(PlatformSessionLoopback, NewMachineAtAReusedAddressIsANewMember) {
    struct FixedPortFactory final : pss::TransportFactory {
        pss::LoopbackNetwork* network = nullptr;
        uint16_t port = 0;
        std::unique_ptr<pss::Transport> OpenTransport(uint16_t, int& error) override {
            return network->OpenTransport(port, error);
        }
    };
    LoopbackMachines net;
    pss::Session& host = net.Add();
    pss::Session& old = net.Add();
    const uint32_t hostId = net.Host(host);
    const uint32_t oldId = net.Join(old, "Old");
    ASSERT_NE(oldId, 0u);
    LoopbackMachines::Drain(host);
    const uint16_t port = old.GetLocalAddress().port;
    net.network.SetIsolated(port, true);
    old.Close();  // its goodbyes are lost

    FixedPortFactory fixed;
    fixed.network = &net.network;
    fixed.port = port;
    pss::SessionOptions options = net.Options();
    options.transports = &fixed;
    net.machines.push_back(std::make_unique<pss::Session>(options));
    pss::Session& fresh = *net.machines.back();
    const uint32_t freshId = net.Join(fresh, "Fresh");
    ASSERT_NE(freshId, 0u);
    EXPECT_NE(freshId, oldId);
    const auto atHost = LoopbackMachines::Drain(host);
    EXPECT_EQ(LoopbackMachines::Count(atHost, pss::MessageKind::PlayerDestroyed, oldId), 1);
    EXPECT_EQ(LoopbackMachines::Count(atHost, pss::MessageKind::PlayerCreated, freshId), 1);
    ASSERT_TRUE(SendText(fresh, hostId, "hi"));
    ASSERT_TRUE(SendText(host, freshId, "welcome"));
    net.Pump();
    EXPECT_EQ(LoopbackMachines::DataTexts(LoopbackMachines::Drain(host)),
              std::vector<std::string>{"hi"});
    EXPECT_EQ(LoopbackMachines::DataTexts(LoopbackMachines::Drain(fresh)),
              std::vector<std::string>{"welcome"});
}

// Membership survives a bad network: the session-control messages are resent until they arrive
// and applied in order, so every machine agrees on the players and on the host.
TEST(PlatformSessionLoopback, MembershipConvergesUnderLossReorderingAndDuplication) {
    pss::LoopbackConditions bad;
    bad.lossPercent = 25;
    bad.reorderPercent = 25;
    bad.duplicatePercent = 15;
    bad.seed = 7;
    LoopbackMachines net(1000, bad);
    pss::Session& host = net.Add();
    net.Host(host);
    std::vector<uint32_t> ids;
    for (const char* name : {"A", "B", "C", "D"}) {
        pss::Result outcome = pss::Result::Ok;
        const uint32_t id = net.Join(net.Add(), name, &outcome);
        ASSERT_NE(id, 0u) << name << " " << pss::ResultName(outcome);
        ids.push_back(id);
    }
    net.Advance(3000);
    for (auto& m : net.machines) {
        EXPECT_EQ(m->GetPlayers().size(), 5u);
        // Each machine was told of each later player exactly once, duplicates notwithstanding.
        const auto messages = LoopbackMachines::Drain(*m);
        for (uint32_t id : ids) {
            EXPECT_LE(LoopbackMachines::Count(messages, pss::MessageKind::PlayerCreated, id), 1);
        }
    }
    host.Close();
    net.Advance(net.Options().departureTimeoutMs + 3000);
    for (size_t i = 1; i < net.machines.size(); ++i) {
        EXPECT_EQ(net.machines[i]->GetHostId(), ids[0]);
        EXPECT_EQ(net.machines[i]->GetPlayers().size(), 4u);
    }
    EXPECT_GT(net.network.Stats().lost, 0u);
    uint64_t resent = 0;
    for (auto& m : net.machines) resent += m->GetStats().controlResent;
    EXPECT_GT(resent, 0u) << "losses were made good by resending";
}

}  // namespace
