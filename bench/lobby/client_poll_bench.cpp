// A login poll (read budget 20 ms) while the router keeps at least ten maximal frames waiting,
// each a body of empty strings, the most elements a frame can hold. The poll should take about the
// read budget plus one frame's decode, however much waits behind it. The decode of one such
// frame alone is measured too, for comparison.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "lobby/client/flat_interface.h"
#include "lobby/client/lobby_client.h"
#include "lobby/elements/message_framing.h"
#include "lobby/elements/typed_element.h"
#include "platform/sockets/sockets.h"

namespace {

namespace ps = platform::sockets;

constexpr std::uint32_t ReadBudgetMs = 20;

// A frame of MAXMESSAGESIZE bytes whose body is empty strings only (two bytes each).
std::vector<std::uint8_t> MaximalFrameOfEmptyStrings(std::uint8_t type) {
    clDataList body;
    const std::uint32_t elements = (MAXMESSAGESIZE - RNHEADERSIZE) / 2;
    for (std::uint32_t i = 0; i < elements; ++i) body.AddString("");
    clRNMessage* message = clRNMessage::Create(type, 0, 4, 1, &body);
    std::uint32_t size = 0;
    std::uint8_t* frame = EncodeServiceMessage(*message, size);
    delete message;
    std::vector<std::uint8_t> bytes(frame, frame + size);
    ExtAlloc::Free(frame);
    return bytes;
}

// Accepts one client on 127.0.0.1 and writes `frame` to it over and over until stopped; the
// socket buffers and the client's receive buffer keep the frames waiting.
class FloodingRouter {
public:
    explicit FloodingRouter(std::vector<std::uint8_t> frame) : frame_(std::move(frame)) {
        int error = 0;
        std::uint32_t loopback = 0;
        ps::ParseIpv4("127.0.0.1", loopback);
        listener_ = ps::CreateTcpSocket(error);
        ps::Endpoint bound;
        ps::BindSocket(listener_, ps::Endpoint{loopback, 0}, error);
        ps::ListenSocket(listener_, 1, error);
        ps::GetLocalEndpoint(listener_, bound, error);
        port_ = bound.port;
        thread_ = std::thread([this] { Run(); });
    }
    ~FloodingRouter() {
        stop_ = true;
        thread_.join();
        int error = 0;
        ps::CloseSocket(listener_, error);
    }
    std::uint16_t Port() const { return port_; }

private:
    void Run() {
        int error = 0;
        if (ps::WaitReadable(listener_, 5000, error) != ps::WaitStatus::Ready) return;
        ps::SocketHandle client = ps::InvalidSocket;
        if (ps::AcceptSocket(listener_, client, nullptr, error) != ps::IoStatus::Done) return;
        ps::SetNonBlocking(client, true, error);
        while (!stop_) {
            std::size_t done = 0;
            while (done < frame_.size() && !stop_) {
                const ps::IoResult io =
                    ps::SendBytes(client, frame_.data() + done, frame_.size() - done);
                if (io.status == ps::IoStatus::Done) {
                    done += io.count;
                } else if (io.status == ps::IoStatus::WouldBlock) {
                    ps::WaitWritable(client, 10, error);
                } else {
                    stop_ = true;
                }
            }
        }
        ps::CloseSocket(client, error);
    }

    std::vector<std::uint8_t> frame_;
    ps::SocketHandle listener_ = ps::InvalidSocket;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

void BM_DecodeMaximalFrame(benchmark::State& state) {
    const std::vector<std::uint8_t> frame = MaximalFrameOfEmptyStrings(181);
    for (auto _ : state) {
        clMessage* message = DecodeMessage(frame.data(), frame.size());
        benchmark::DoNotOptimize(message);
        delete message;
    }
}
BENCHMARK(BM_DecodeMaximalFrame)->Unit(benchmark::kMillisecond);

void BM_LoginPollWithFloodingRouter(benchmark::State& state) {
    // Type 181 is routed to the login queue; the dispatch budget 0 leaves it there, so that the
    // poll's cost is the reading, and the messages are freed outside the measured poll.
    FloodingRouter router(MaximalFrameOfEmptyStrings(181));
    LobbyCreate();
    if (!LoginConnect("127.0.0.1", router.Port())) {
        state.SkipWithError("no connection to the router");
        LobbyDestroy();
        return;
    }
    // The router never runs dry: it always has at least ten more frames to send, and it fills
    // the socket buffers before the first measured poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CMsgQueue& queue = GetLobbyClient()->LoginQueue();
    std::uint64_t routed = 0;
    for (auto _ : state) {
        LoginEngine(ReadBudgetMs, 0);
        state.PauseTiming();
        while (QueuedMessage* message = queue.TakeFirstOfType(181)) {
            delete message;
            ++routed;
        }
        state.ResumeTiming();
    }
    state.counters["frames_per_poll"] =
        static_cast<double>(routed) / static_cast<double>(state.iterations());
    state.counters["read_budget_ms"] = ReadBudgetMs;
    LobbyDestroy();
}
BENCHMARK(BM_LoginPollWithFloodingRouter)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
BENCHMARK_MAIN();
