// Cost of the session layer per datagram: one machine sends 64-byte or 512-byte datagrams to all
// others, every machine receives. Loopback network (the layer alone) and UDP on 127.0.0.1.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/session/session.h"

namespace {

namespace pss = platform::session;

// The host opens its session under this id and the clients search with the same one, so both sides
// must use this function.
pss::SessionGuid App() {
    pss::SessionGuid guid;
    guid.bytes[0] = 0x5E;
    return guid;
}

// Copies the description into the caller's SessionDesc. Without a description the target stays as
// it was, its instance still zero, and the search loop in Machines tries again.
bool CollectFirst(const pss::SessionDesc* desc, uint32_t, void* context) {
    if (desc) *static_cast<pss::SessionDesc*>(context) = *desc;
    return false;
}

// A host and `clients` joined machines, each with a player.
struct Machines {
    // Joins the clients one after another, all on the calling thread, so waiting means pumping
    // every machine. Failures are not reported here; Run checks the player count afterwards.
    Machines(pss::TransportFactory& transports, int clients, uint16_t port) {
        options.transports = &transports;
        options.clock = &clock;
        options.sessionPort = port;
        options.broadcastAddress = pss::LoopbackAddress();
        all.push_back(std::make_unique<pss::Session>(options));
        pss::Session& host = *all[0];
        host.InitializeConnection(pss::ProviderKind::TcpIp, "");
        pss::SessionDesc desc;
        desc.application = App();
        desc.maxPlayers = pss::MaxSessionPlayers;
        host.Open(desc, 0);
        uint32_t id = 0;
        host.CreatePlayer("Host", id);
        ids.push_back(id);
        // With port 0 the host's real port is known only after it has opened, and the clients need
        // it to find the session.
        options.sessionPort = host.GetLocalAddress().port;
        for (int i = 0; i < clients; ++i) {
            all.push_back(std::make_unique<pss::Session>(options));
            pss::Session& client = *all.back();
            client.InitializeConnection(pss::ProviderKind::TcpIp, "");
            pss::SessionDesc found;
            // At most 1000 rounds of 1 ms on the manual clock, so a failed search ends instead of
            // hanging.
            for (int round = 0; round < 1000 && found.instance.IsZero(); ++round) {
                client.EnumSessions(App(), CollectFirst, &found, 0);
                Pump();
            }
            pss::Result result = client.Open(found, pss::OpenJoin | pss::OpenReturnStatus);
            // Joining does not block: Open is asked again after each pump until it stops answering
            // Connecting.
            for (int round = 0; round < 1000 && result == pss::Result::Connecting; ++round) {
                Pump();
                result = client.Open(found, pss::OpenJoin | pss::OpenReturnStatus);
            }
            client.CreatePlayer("Client", id);
            ids.push_back(id);
        }
        // Further rounds let news of the last player reach the other machines.
        for (int round = 0; round < 50; ++round) Pump();
    }

    void Pump() {
        clock.Advance(1);
        for (auto& m : all) m->Poll();
    }

    // Declared before the sessions, so it is destroyed after them; they are given a pointer to it.
    pss::ManualSessionClock clock;
    pss::SessionOptions options;
    std::vector<std::unique_ptr<pss::Session>> all;
    std::vector<uint32_t> ids;
};

void Run(benchmark::State& state, pss::TransportFactory& transports, uint16_t port) {
    const size_t size = static_cast<size_t>(state.range(0));
    Machines machines(transports, 5, port);
    // The host and five clients make six. The first client is asked because it must also have
    // learned of those that joined after it.
    if (machines.all[1]->GetPlayers().size() != 6) {
        state.SkipWithError("the machines did not all join");
        return;
    }
    std::vector<uint8_t> payload(size, 0x42);
    pss::ReceivedMessage message;
    // Empties the queues of what joining left behind, so the timed loop starts with none of it.
    for (auto& m : machines.all) {
        while (m->Receive(message) == pss::Result::Ok) {
        }
    }
    int64_t received = 0;
    // No Pump runs in this loop, so the manual clock stands still while measuring.
    for (auto _ : state) {
        pss::Session& sender = *machines.all[0];
        sender.Send(machines.ids[0], pss::AllPlayers, 0, payload.data(), payload.size());
        for (size_t i = 1; i < machines.all.size(); ++i) {
            while (machines.all[i]->Receive(message) == pss::Result::Ok) {
                received += message.kind == pss::MessageKind::Data ? 1 : 0;
            }
        }
    }
    state.SetItemsProcessed(received);
    state.SetBytesProcessed(received * static_cast<int64_t>(size));
    // 1.0 means all five receivers got every datagram; UDP may lose some or deliver them after the
    // last read.
    state.counters["delivered"] =
        static_cast<double>(received) / static_cast<double>(state.iterations() * 5);
}

void BM_SessionLoopbackSendToFive(benchmark::State& state) {
    pss::LoopbackNetwork network;
    Run(state, network, 5000);
}
BENCHMARK(BM_SessionLoopbackSendToFive)->Arg(64)->Arg(512);

// Port 0 lets the system pick a free port, so the run does not collide with one in use.
void BM_SessionUdpSendToFive(benchmark::State& state) {
    pss::UdpTransportFactory factory(pss::LoopbackAddress());
    Run(state, factory, 0);
}
BENCHMARK(BM_SessionUdpSendToFive)->Arg(64)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
