// Sessions over real UDP sockets on 127.0.0.1: enumeration (by "broadcast" pointed at the loopback
// address, and by a given address), joining, traffic and host migration. Nothing leaves the
// loopback interface.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/session/session.h"
#include "tests/platform/session/session_test_support.h"

namespace {

namespace pss = platform::session;
using session_test::App;
using session_test::CollectSession;
using session_test::Found;
using session_test::LoopbackMachines;

// Polls every machine until `done` holds or three seconds have passed.
bool PumpUntil(std::initializer_list<pss::Session*> machines, const std::function<bool()>& done) {
    // The limit is real time, because sockets deliver in their own time. The condition runs on
    // this thread after each round of polls and not again once it has held, so it may drain
    // messages or retry a call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        for (pss::Session* m : machines) m->Poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(PlatformSessionUdp, HostEnumerateJoinExchangeAndMigrate) {
    pss::UdpTransportFactory factory(pss::LoopbackAddress());
    // The factory is declared before the sessions that point to it and so outlives them.
    pss::SessionOptions hostOptions;
    hostOptions.transports = &factory;
    hostOptions.sessionPort = 0;  // any free port; the clients are told which
    hostOptions.broadcastAddress = pss::LoopbackAddress();
    pss::Session host(hostOptions);
    ASSERT_EQ(host.InitializeConnection(pss::ProviderKind::TcpIp, ""), pss::Result::Ok);
    pss::SessionDesc desc;
    desc.name = "Over UDP";
    desc.maxPlayers = 4;
    desc.application = App();
    ASSERT_EQ(host.Open(desc, pss::OpenReturnStatus), pss::Result::Ok) << host.LastSystemError();
    uint32_t hostId = 0;
    ASSERT_EQ(host.CreatePlayer("Host", hostId), pss::Result::Ok);
    // The clients are configured with this port below, so it must be the real one and no longer
    // the 0 that was asked for.
    ASSERT_NE(host.GetLocalAddress().port, 0);

    pss::SessionOptions clientOptions = hostOptions;
    clientOptions.sessionPort = host.GetLocalAddress().port;
    pss::Session alice(clientOptions);
    pss::Session bob(clientOptions);
    // Alice asks by broadcast (pointed at 127.0.0.1), Bob at the host's address.
    ASSERT_EQ(alice.InitializeConnection(pss::ProviderKind::TcpIp, ""), pss::Result::Ok);
    ASSERT_EQ(bob.InitializeConnection(pss::ProviderKind::TcpIp, "127.0.0.1"), pss::Result::Ok);

    uint32_t ids[2] = {};
    pss::Session* clients[2] = {&alice, &bob};
    // Alice has joined and has her player before Bob starts. The migration check at the end relies
    // on this order, since it expects ids[0] to become the host.
    for (int i = 0; i < 2; ++i) {
        pss::Session& client = *clients[i];
        Found found;
        ASSERT_EQ(client.EnumSessions(App(), CollectSession, &found, pss::EnumAsync),
                  pss::Result::Ok);
        // The host is polled along with the client, as it has to answer the enumeration.
        ASSERT_TRUE(PumpUntil({&host, &alice, &bob}, [&] { return !found.sessions.empty(); }));
        // The callback writes into found, which ends with this pass of the loop, so the
        // enumeration is stopped first.
        client.EnumSessions(App(), nullptr, nullptr, pss::EnumStopAsync);
        EXPECT_EQ(found.sessions[0].name, "Over UDP");
        pss::Result result = client.Open(found.sessions[0], pss::OpenJoin | pss::OpenReturnStatus);
        // Open is repeated only while it reports Connecting, so the final result is kept for the
        // check below.
        ASSERT_TRUE(PumpUntil({&host, &alice, &bob}, [&] {
            if (result == pss::Result::Connecting) {
                result = client.Open(found.sessions[0], pss::OpenJoin | pss::OpenReturnStatus);
            }
            return result != pss::Result::Connecting;
        }));
        ASSERT_EQ(result, pss::Result::Ok);
        ASSERT_EQ(client.CreatePlayer(i == 0 ? "Alice" : "Bob", ids[i]), pss::Result::Ok);
    }
    // Three players are the host's, Alice's and Bob's. Waiting until each machine lists them all
    // keeps the sends below from starting with a partial list.
    ASSERT_TRUE(PumpUntil({&host, &alice, &bob}, [&] {
        return host.GetPlayers().size() == 3 && alice.GetPlayers().size() == 3 &&
               bob.GetPlayers().size() == 3;
    }));

    std::string address;
    ASSERT_EQ(host.GetPlayerAddressText(ids[1], address), pss::Result::Ok);
    EXPECT_EQ(address, "127.0.0.1");

    ASSERT_EQ(alice.Send(ids[0], pss::AllPlayers, 0, "hello", 5), pss::Result::Ok);
    ASSERT_EQ(bob.Send(ids[1], hostId, 0, "host only", 9), pss::Result::Ok);
    std::vector<pss::ReceivedMessage> atHost;
    std::vector<pss::ReceivedMessage> atBob;
    // Drain empties the queue, so the messages are gathered over the rounds. The host should get
    // two texts, the one for all players and the one for it alone, and Bob just the first.
    ASSERT_TRUE(PumpUntil({&host, &alice, &bob}, [&] {
        for (auto& m : LoopbackMachines::Drain(host)) atHost.push_back(m);
        for (auto& m : LoopbackMachines::Drain(bob)) atBob.push_back(m);
        return LoopbackMachines::DataTexts(atHost).size() == 2 &&
               LoopbackMachines::DataTexts(atBob).size() == 1;
    }));
    EXPECT_EQ(LoopbackMachines::DataTexts(atBob), std::vector<std::string>{"hello"});
    // The two senders may arrive in either order, so the expected sender is chosen by the text.
    // Messages of other kinds share the queue and are skipped.
    for (const auto& m : atHost) {
        if (m.kind != pss::MessageKind::Data) continue;
        EXPECT_EQ(m.from, std::string(reinterpret_cast<const char*>(m.data), m.size) == "hello"
                              ? ids[0]
                              : ids[1]);
    }

    // The host leaves; Alice has the lowest id and takes over on both remaining machines.
    host.Close();
    // Both views are awaited: Alice must act as host, and Bob must have learnt her id before he
    // sends.
    ASSERT_TRUE(
        PumpUntil({&alice, &bob}, [&] { return alice.IsHost() && bob.GetHostId() == ids[0]; }));
    ASSERT_EQ(bob.Send(ids[1], pss::AllPlayers, 0, "after", 5), pss::Result::Ok);
    std::vector<pss::ReceivedMessage> atAlice;
    // Alice is drained here for the first time, so her queue can still hold the host change, which
    // is counted below and must appear exactly once.
    ASSERT_TRUE(PumpUntil({&alice, &bob}, [&] {
        for (auto& m : LoopbackMachines::Drain(alice)) atAlice.push_back(m);
        return !LoopbackMachines::DataTexts(atAlice).empty();
    }));
    EXPECT_EQ(LoopbackMachines::Count(atAlice, pss::MessageKind::BecameHost, ids[0]), 1);
}

}  // namespace
