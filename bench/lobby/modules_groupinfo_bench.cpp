// One LB_GROUPINFO with N groups inside and N members, dispatched by one lobby poll
// (LobbyEngine): every group reaches the game's group callback and every member its member
// callback. Target: under 10 ms for 500 and 500, a quarter of a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "lobby/client/flat_interface.h"
#include "lobby/client/lobby_client.h"
#include "platform/sockets/sockets.h"

namespace {

namespace ps = platform::sockets;

// Times the lobby poll that unpacks one large group message into callbacks. The benchmark opens a
// local listener, creates the lobby, registers the callbacks and connects, in that order, and then
// alternates between queueing a message with the clock stopped and polling with it running. The
// message skips the socket and goes straight into the client's lobby queue, so no network reading
// of it is measured. The callbacks do nothing but return 0, which leaves the cost of the dispatch
// itself.
std::int32_t OnGroup(std::uint16_t, const char*, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint16_t, const char*, const char*, const char*,
                     const char*, const char*, const std::uint8_t*, std::uint32_t, std::int32_t,
                     std::int32_t, std::int32_t, std::int32_t, const char*, const char*,
                     std::int32_t) {
    return 0;
}
std::int32_t OnMember(const char*, bool, std::uint32_t, std::uint32_t, const char*, const char*,
                      std::uint16_t, const std::uint8_t*, std::uint32_t, std::int32_t) {
    return 0;
}

// Builds a record of 20 elements whose meaning lies in their order: seven leading values, three
// texts, a 6-byte binary, five numbers and four texts. The same layout serves the enclosing group
// and each group inside it.
clDataList RoomRecord(std::int32_t groupId, const std::string& name) {
    clDataList record;
    record.AddInt(2);
    record.AddString(name.c_str());
    record.AddInt(groupId);
    record.AddInt(5);
    record.AddInt(1);
    record.AddInt(0);
    record.AddInt(2);
    record.AddString("VTQ2");
    record.AddString("text b");
    record.AddString("text c");
    const std::uint8_t settings[6] = {1, 0, 8, 0, 1, 0};
    record.AddBinary(settings, 6);
    for (int i = 0; i < 5; ++i) record.AddInt(i * 7);
    for (const char* text : {"d", "e", "f", "g"}) record.AddString(text);
    return record;
}

// Returns a body of a type number and one info list, which holds two numbers, the enclosing room,
// the groups and the members. Both lists get count entries; with 500 the group ids run from 100 to
// 599 and so stay clear of the enclosing room's id 1.
clDataList GroupInfo(int count) {
    clDataList groups;
    clDataList members;
    for (int i = 0; i < count; ++i) {
        groups.AddList(RoomRecord(100 + i, "Room " + std::to_string(i)));
        clDataList member;
        member.AddString(("Player" + std::to_string(i)).c_str());
        member.AddInt(i % 2);
        member.AddString("a");
        member.AddString("b");
        const std::uint8_t hero[6] = {1, 2, 3, 4, 5, 6};
        member.AddBinary(hero, 6);
        member.AddList(clDataList());
        members.AddList(member);
    }
    clDataList info;
    info.AddInt(1);
    info.AddInt(64 + 128 + 256);
    info.AddList(RoomRecord(1, "Main Lobby"));
    info.AddList(groups);
    info.AddList(members);
    clDataList body;
    body.AddInt(53);
    body.AddList(info);
    return body;
}

void BM_GroupInfoThroughLobbyEngine(benchmark::State& state) {
    // A listener on 127.0.0.1 that never answers: enough for the router connection to exist.
    int error = 0;
    std::uint32_t loopback = 0;
    ps::ParseIpv4("127.0.0.1", loopback);
    ps::SocketHandle listener = ps::CreateTcpSocket(error);
    ps::Endpoint bound;
    // Port 0 lets the system pick a free port, which GetLocalEndpoint reads back below for
    // LoginConnect.
    ps::BindSocket(listener, ps::Endpoint{loopback, 0}, error);
    // Listening is enough without an accept: the system completes incoming TCP connections by
    // itself and holds them in the backlog.
    ps::ListenSocket(listener, 4, error);
    ps::GetLocalEndpoint(listener, bound, error);
    LobbyCreate();
    LobbySetGroupNewCallback(&OnGroup);
    LobbySetGroupInfoCallback(&OnGroup);
    LobbySetMemberJoinCallback(&OnMember);
    // LobbyConnect is tried only once the login connection stands. On failure the lobby and the
    // listener are released here, because the return skips the cleanup at the end.
    if (!LoginConnect("127.0.0.1", bound.port) || !LobbyConnect("VTQ2", true)) {
        state.SkipWithError("no lobby");
        LobbyDestroy();
        ps::CloseSocket(listener, error);
        return;
    }
    const clDataList body = GroupInfo(static_cast<int>(state.range(0)));
    CMsgQueue& queue = GetLobbyClient()->LobbyQueue();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass gets its own message made from the one shared body, so every timed poll has
        // the same work to do.
        queue.Append(QueuedMessage::Create(209, &body, 5));
        state.ResumeTiming();
        LobbyEngine(500, 800);
    }
    LobbyDestroy();
    ps::CloseSocket(listener, error);
}
BENCHMARK(BM_GroupInfoThroughLobbyEngine)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
