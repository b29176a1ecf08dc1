// One machine of a network game over real UDP on 127.0.0.1, for the test that runs three of
// them as separate processes.
//
//   messages_peer host <port> <index> <count> <players>
//   messages_peer join <port> <index> <count> <players>
//
// Every machine posts <count> test messages once <players> machines are in the session and
// checks that it receives every other machine's messages once and in order. The host then
// leaves; the others check that they agree on the new host (the lowest id), post <count> more
// and receive the other survivor's. A survivor reports its view of the session, then stays in it
// (still answering) until its standard input ends, so that the other one reports a session that
// both are still in. Exit code 0 when all went well.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/session/session.h"

namespace ps = platform::session;

namespace {

constexpr int16_t TestCode = 290;
constexpr size_t TestPayloadSize = 90;
constexpr int MaxOrigins = 8;

uint32_t g_next[MaxOrigins] = {};
bool g_orderError = false;
int g_migrations = 0;

void Record(const NetMessageHeader&, const uint8_t* payload, size_t) {
    const uint32_t origin = tess::bytes::LoadU32(payload);
    const uint32_t serial = tess::bytes::LoadU32(payload + 4);
    if (origin >= MaxOrigins || serial != g_next[origin]) {
        std::printf("ORDER-ERROR origin %u serial %u\n", origin, serial);
        g_orderError = true;
        return;
    }
    ++g_next[origin];
}

bool PumpUntil(const std::function<bool()>& done, uint32_t limitMs) {
    const uint32_t start = tess::clock::TimeGetTime();
    while (!done()) {
        if (tess::clock::TimeGetTime() - start > limitMs) return false;
        PumpNetMessages(DispatchNetMessage);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void PostSerials(uint32_t index, uint32_t from, uint32_t count) {
    for (uint32_t serial = from; serial < from + count; ++serial) {
        uint8_t payload[TestPayloadSize] = {};
        tess::bytes::StoreU32(payload, index);
        tess::bytes::StoreU32(payload + 4, serial);
        SendNetMessage(0, TestCode, payload, sizeof payload, DispatchNetMessage, false, false,
                       false);
        PumpNetMessages(DispatchNetMessage);
    }
}

// Keeps pumping until standard input ends (or says anything), at most `limitMs`.
void StayUntilReleased(uint32_t limitMs) {
    PumpUntil(
        [] {
            pollfd in{0, POLLIN, 0};
            if (::poll(&in, 1, 0) == 0) return false;
            char c;
            return ::read(0, &c, 1) != -1 || errno != EINTR;
        },
        limitMs);
}

std::vector<SessionListEntry> g_found;
void Found(const SessionListEntry& entry) {
    g_found.push_back(entry);
}

int Fail(const char* what) {
    std::printf("FAIL %s\n", what);
    std::fflush(stdout);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return Fail("usage");
    const bool host = std::strcmp(argv[1], "host") == 0;
    const uint16_t port = static_cast<uint16_t>(std::atoi(argv[2]));
    const uint32_t index = static_cast<uint32_t>(std::atoi(argv[3]));
    const uint32_t count = static_cast<uint32_t>(std::atoi(argv[4]));
    const int players = std::atoi(argv[5]);
    if (index >= MaxOrigins) return Fail("index");

    SetNetCodeHandler(TestCode, Record);
    MessagesState& state = GetMessagesState();
    state.hooks.onHostMigrated = [] { ++g_migrations; };
    state.hooks.onPlayerLeft = [](int, const char*) {};

    ps::UdpTransportFactory udp(ps::LoopbackAddress());
    ps::SessionOptions options;
    options.transports = &udp;
    options.sessionPort = port;
    options.broadcastAddress = ps::LoopbackAddress();
    options.keepAliveIntervalMs = 200;
    options.departureTimeoutMs = 3000;
    ps::SessionGuid app;
    std::memcpy(app.bytes, "messages-peer-01", 16);
    if (!CreateNetSession(app, options)) return Fail("create");
    NetSession& session = *GetNetSession();
    NetConnectionRecord record;
    record.address = "127.0.0.1";
    session.InitNetConnection(&record, 0);
    if (session.GetNetLastError() != NetErrorNone) return Fail("init");
    const std::string name = "Peer" + std::to_string(index);
    session.SetLocalPlayerName(name.c_str());

    if (host) {
        if (session.OpenNetSession("Process test", 6, DispatchNetMessage) != 0) return Fail("open");
    } else {
        if (session.EnumNetSessionsWait(Found) != 0) return Fail("enumerate");
        if (!PumpUntil([] { return !g_found.empty(); }, 10000)) return Fail("no session found");
        if (session.JoinNetSession(g_found.front().instance) != -1) return Fail("join");
    }
    if (!PumpUntil([&] { return session.GetNetPlayerCount() == players; }, 20000)) {
        return Fail("players did not all join");
    }
    // Let the other machines see the full table too before the traffic starts.
    PumpUntil([] { return false; }, 300);

    PostSerials(index, 0, count);
    auto receivedFromAll = [&](uint32_t expected) {
        int complete = 0;
        for (uint32_t o = 0; o < MaxOrigins; ++o) complete += (o != index && g_next[o] >= expected);
        return complete;
    };
    if (!PumpUntil(
            [&] {
                return receivedFromAll(count) == players - 1 && state.reliable.KeptCount() == 0;
            },
            20000)) {
        return Fail("first round incomplete");
    }
    if (g_orderError) return Fail("order");

    if (host) {
        // Give the others time to see our acknowledgements, then leave.
        PumpUntil([] { return false; }, 500);
        std::printf("HOST-LEFT %u\n", session.GetLocalPlayerId());
        std::fflush(stdout);
        FreeNetSession();
        return 0;
    }

    if (!PumpUntil([&] { return session.GetNetPlayerCount() == players - 1; }, 20000)) {
        return Fail("host departure not seen");
    }
    uint32_t lowest = UINT32_MAX;
    for (int slot = 0; slot < session.GetNetPlayerCount(); ++slot) {
        lowest = std::min(lowest, session.GetPlayerEntry(slot).id);
    }
    if (session.GetHostId() != lowest) return Fail("host is not the lowest id");
    if (session.IsHosting() != (session.GetLocalPlayerId() == lowest)) return Fail("hosting flag");
    // Both survivors post again; each must receive the other's.
    PumpUntil([] { return false; }, 300);
    PostSerials(index, count, count);
    if (!PumpUntil(
            [&] {
                int complete = 0;
                for (uint32_t o = 1; o < MaxOrigins; ++o) {
                    complete += (o != index && g_next[o] >= 2 * count);
                }
                return complete == players - 2 && state.reliable.KeptCount() == 0;
            },
            20000)) {
        return Fail("second round incomplete");
    }
    PumpUntil([] { return false; }, 500);
    if (g_orderError) return Fail("order");
    std::printf("HOST %u ME %u MIGRATIONS %d\n", session.GetHostId(), session.GetLocalPlayerId(),
                g_migrations);
    std::fflush(stdout);
    StayUntilReleased(60000);
    FreeNetSession();
    return 0;
}
