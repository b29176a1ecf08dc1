// Encoding and decoding of a typical reply of the lobby service: a group's list of 100 players,
// each a sub-list of texts (name, id, rank, score, wins, losses, ping, state), as a LOBBY_MSG.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "lobby/elements/element_codec.h"
#include "lobby/elements/message_framing.h"
#include "lobby/elements/message_types.h"

namespace {

// Measures what it costs to turn one nested reply into bytes and back, at two levels: the whole
// framed message, and the element body by itself. All four benchmarks start from the same
// generated body, so their times can be compared. Input they need only once, such as the message
// to encode or the bytes to decode, is made before the timed loop. The frames and decoded objects
// they produce are released inside it, so the release counts too.
constexpr int Players = 100;

// Builds a body of two elements: the message type and an argument list whose fourth element holds
// the players. The values follow from i alone, so every run encodes the same data: player 7
// becomes Player007, 100259, 7, 1521, 14, 7, 47, 3. The caller owns the returned list and must
// delete it.
clDataList* MakePlayerListBody() {
    clDataList players;
    for (int i = 0; i < Players; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Player%03d", i);
        clDataList player;
        player.AddString(name);
        player.AddInt(100000 + i * 37);
        player.AddInt(i % 50);
        player.AddInt(1500 + i * 3);
        player.AddInt(i * 2);
        player.AddInt(i);
        player.AddInt(40 + i % 200);
        player.AddInt(i % 4);
        players.AddList(player);
    }
    clDataList arguments;
    arguments.AddInt(7);  // group id
    arguments.AddInt(2);  // lobby server id
    arguments.AddString("Main Lobby");
    arguments.AddList(players);
    auto* body = new clDataList();
    body->AddInt(LobbyType::LB_GROUPINFO);
    body->AddList(arguments);
    return body;
}

void BM_EncodeReply(benchmark::State& state) {
    clDataList* body = MakePlayerListBody();
    clRNMessage* message = clRNMessage::Create(ServiceType::LOBBY_MSG, 0, 4, 2, body);
    std::uint32_t size = 0;
    for (auto _ : state) {
        std::uint8_t* frame = EncodeServiceMessage(*message, size);
        benchmark::DoNotOptimize(frame);
        ExtAlloc::Free(frame);
    }
    state.SetItemsProcessed(state.iterations());
    // size comes from the last encode; the message does not change between passes, so it holds for
    // each of them.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    state.counters["frame_bytes"] = size;
    // Message and body are deleted separately, as the message does not own the list it was created
    // from.
    delete message;
    delete body;
}
BENCHMARK(BM_EncodeReply);

void BM_DecodeReply(benchmark::State& state) {
    clDataList* body = MakePlayerListBody();
    clRNMessage* message = clRNMessage::Create(ServiceType::LOBBY_MSG, 0, 4, 2, body);
    std::uint32_t size = 0;
    std::uint8_t* frame = EncodeServiceMessage(*message, size);
    for (auto _ : state) {
        clRNMessage* decoded = DecodeServiceMessage(frame, size);
        benchmark::DoNotOptimize(decoded);
        delete decoded;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    ExtAlloc::Free(frame);
    delete message;
    delete body;
}
BENCHMARK(BM_DecodeReply);

// The element layer alone, without frame and scramble.
void BM_SerializeBody(benchmark::State& state) {
    clDataList* body = MakePlayerListBody();
    clDataBin bytes;
    clDataSerialize serializer;
    for (auto _ : state) {
        serializer.Serialize(*body, bytes);
        benchmark::DoNotOptimize(bytes.Bytes());
    }
    state.SetItemsProcessed(state.iterations());
    delete body;
}
BENCHMARK(BM_SerializeBody);

void BM_DeserializeBody(benchmark::State& state) {
    clDataList* body = MakePlayerListBody();
    clDataBin bytes;
    clDataSerialize serializer;
    serializer.Serialize(*body, bytes);
    for (auto _ : state) {
        // A new list for each pass, so its construction and destruction are timed along with the
        // decoding.
        clDataList decoded;
        serializer.Deserialize(bytes, decoded);
        benchmark::DoNotOptimize(decoded.Front());
    }
    state.SetItemsProcessed(state.iterations());
    delete body;
}
BENCHMARK(BM_DeserializeBody);

}  // namespace

BENCHMARK_MAIN();
