// Messages through the reliable layer between six machines on the loopback network, with 0 %
// and 5 % of the datagrams lost (and as many reordered).
//
// Each benchmark round, every machine posts one message to all and every machine takes one
// network step; the shared clock then moves 1 ms on. items_per_second counts messages handled
// by a receiver (each posting reaches five). latency_ms is the mean time on the shared clock
// from posting to handling: the delivery delay the protocol adds when every machine steps once
// per millisecond (a lost message waits for the resend request its successor triggers, or for
// the three-second repetition).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/messages_test_support.h"

namespace {

uint64_t g_handled = 0;
uint64_t g_latencySum = 0;
TestNetwork* g_net = nullptr;

void Handle(const NetMessageHeader&, const uint8_t* payload, size_t) {
    const uint32_t posted = tess::bytes::LoadU32(payload + 8);
    ++g_handled;
    g_latencySum += g_net->clock.NowMs() - posted;
}

void BM_ReliableSixMachines(benchmark::State& state) {
    platform::session::LoopbackConditions conditions;
    TestNetwork net(conditions);
    g_net = &net;
    for (int i = 0; i < 6; ++i) net.AddMachine();
    bool joined = net.Host(*net.machines[0], "Host");
    for (int i = 1; i < 6; ++i) joined = joined && net.Join(*net.machines[i], "Peer");
    if (!joined) {
        state.SkipWithError("machines did not join");
        return;
    }
    net.PumpUntil(
        [&] {
            for (auto& m : net.machines) {
                if (m->state.reliable.KeptCount() != 0) return false;
            }
            return true;
        },
        10000);
    conditions.lossPercent = static_cast<uint32_t>(state.range(0));
    conditions.reorderPercent = static_cast<uint32_t>(state.range(0));
    conditions.seed = 7;
    net.loopback.SetConditions(conditions);
    SetNetCodeHandler(TestCode, Handle);
    g_handled = 0;
    g_latencySum = 0;
    uint32_t serial = 0;
    for (auto _ : state) {
        for (auto& m : net.machines) {
            std::vector<uint8_t> payload = TestPayload(static_cast<uint32_t>(m->index), serial);
            tess::bytes::StoreU32(payload.data() + 8, net.clock.NowMs());
            net.On(*m, [&] {
                m->Session().SendNetMessage(0, TestCode, payload.data(), payload.size(),
                                            DispatchNetMessage, false, false, false);
            });
        }
        ++serial;
        net.PumpAll(1, 1);
    }
    const uint64_t handledInLoop = g_handled;
    // Whatever is still on its way arrives (untimed; it counts in the latency).
    const uint64_t expected = static_cast<uint64_t>(serial) * 6 * 5;
    net.PumpUntil([&] { return g_handled >= expected; }, 200000, 1);
    state.SetItemsProcessed(static_cast<int64_t>(handledInLoop));
    state.counters["latency_ms"] =
        g_handled ? static_cast<double>(g_latencySum) / static_cast<double>(g_handled) : 0.0;
    state.counters["all_handled"] = g_handled == expected ? 1 : 0;
    SetNetCodeHandler(TestCode, nullptr);
    g_net = nullptr;
}

BENCHMARK(BM_ReliableSixMachines)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
