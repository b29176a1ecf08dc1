// Test helpers for the lobby transport tests: a small server of the online service on the loopback
// address, driven from the test's own thread (the client side is non-blocking, so one thread can
// play both ends), and clocks the tests turn by hand.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "lobby/elements/message_class.h"
#include "lobby/elements/message_framing.h"
#include "lobby/transport/stopwatch.h"
#include "platform/sockets/sockets.h"
#include "tests/lobby/elements/elements_stream_source.h"

namespace lobbytest {

namespace ps = platform::sockets;

inline uint32_t LoopbackAddress() {
    uint32_t address = 0;
    ps::ParseIpv4("127.0.0.1", address);
    return address;
}

// The calendar clock the transport counts keep-alive and time-outs in, turned by the test.
inline std::int64_t& FakeSeconds() {
    static std::int64_t seconds = 1000000;
    return seconds;
}
inline std::int64_t ReadFakeSeconds() {
    return FakeSeconds();
}

class FakeCalendar {
public:
    FakeCalendar() { SetCalendarSecondsSource(&ReadFakeSeconds); }
    ~FakeCalendar() { SetCalendarSecondsSource(nullptr); }
    void Advance(std::int64_t seconds) { FakeSeconds() += seconds; }
};

// Runs `step` until `done` holds or about two seconds passed; true when it held.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// One listening socket on 127.0.0.1 and the one client it accepted.
class LoopbackServer {
public:
    LoopbackServer() {
        int error = 0;
        listener_ = ps::CreateTcpSocket(error);
        ok_ = listener_ != ps::InvalidSocket &&
              ps::BindSocket(listener_, ps::Endpoint{LoopbackAddress(), 0}, error) &&
              ps::ListenSocket(listener_, 8, error) &&
              ps::GetLocalEndpoint(listener_, endpoint_, error);
    }
    ~LoopbackServer() {
        CloseClient();
        int error = 0;
        if (listener_ != ps::InvalidSocket) ps::CloseSocket(listener_, error);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Ok() const { return ok_; }
    uint16_t Port() const { return endpoint_.port; }

    // Accepts the client that connected (the client's connect finishes without it).
    bool Accept() {
        int error = 0;
        if (ps::WaitReadable(listener_, 2000, error) != ps::WaitStatus::Ready) return false;
        if (ps::AcceptSocket(listener_, client_, nullptr, error) != ps::IoStatus::Done)
            return false;
        return ps::SetNonBlocking(client_, true, error);
    }

    // Writes every byte, waiting for room as needed (at most `waitMs` each time).
    bool SendRaw(const void* bytes, size_t count, int waitMs = 2000) {
        const auto* from = static_cast<const uint8_t*>(bytes);
        while (count > 0) {
            const ps::IoResult io = ps::SendBytes(client_, from, count);
            if (io.status == ps::IoStatus::Done) {
                from += io.count;
                count -= io.count;
                continue;
            }
            int error = 0;
            if (io.status != ps::IoStatus::WouldBlock ||
                ps::WaitWritable(client_, waitMs, error) != ps::WaitStatus::Ready) {
                return false;
            }
        }
        return true;
    }
    bool SendRaw(const std::vector<uint8_t>& bytes, int waitMs = 2000) {
        return SendRaw(bytes.data(), bytes.size(), waitMs);
    }

    // Reads whatever waits (waiting up to `waitMs` for the first byte) into the received stream.
    size_t ReadAvailable(int waitMs = 0) {
        int error = 0;
        if (waitMs > 0) ps::WaitReadable(client_, waitMs, error);
        size_t total = 0;
        uint8_t buffer[4096];
        for (;;) {
            const ps::IoResult io = ps::ReceiveBytes(client_, buffer, sizeof buffer);
            if (io.status == ps::IoStatus::Closed) peerClosed_ = true;
            if (io.status != ps::IoStatus::Done || io.count == 0) break;
            stream_.Write(buffer, io.count);
            rawBytes_ += io.count;
            total += io.count;
        }
        return total;
    }

    // Reads and decodes until `count` messages were received or about two seconds passed.
    bool ReceiveMessages(size_t count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (sink_.messages.size() < count && std::chrono::steady_clock::now() < limit) {
            ReadAvailable(10);
            if (!ExtractFrames(stream_, sink_)) return false;
        }
        return sink_.messages.size() >= count;
    }
    std::vector<clMessage*>& Messages() { return sink_.messages; }
    // The bytes received and not yet cut into frames.
    std::vector<uint8_t> Stream() {
        std::vector<uint8_t> bytes(stream_.Available());
        stream_.Peek(bytes.data(), bytes.size());
        return bytes;
    }
    size_t RawBytes() const { return rawBytes_; }
    bool PeerClosed() const { return peerClosed_; }

    void CloseClient() {
        int error = 0;
        if (client_ != ps::InvalidSocket) ps::CloseSocket(client_, error);
        client_ = ps::InvalidSocket;
    }

private:
    bool ok_ = false;
    ps::SocketHandle listener_ = ps::InvalidSocket;
    ps::SocketHandle client_ = ps::InvalidSocket;
    ps::Endpoint endpoint_;
    StreamSource stream_;
    DecodingSink sink_;
    size_t rawBytes_ = 0;
    bool peerClosed_ = false;
};

// The frame of a message as the service would send it.
inline std::vector<uint8_t> FrameOf(const clMessage& message) {
    uint32_t size = 0;
    uint8_t* frame = message.Serialize(size);
    EXPECT_NE(frame, nullptr);
    std::vector<uint8_t> bytes(frame, frame + (frame != nullptr ? size : 0));
    ExtAlloc::Free(frame);
    return bytes;
}

// A service frame whose body is one string element of `textLength` characters.
inline std::vector<uint8_t> ServiceFrame(uint8_t type, size_t textLength, char fill = 'x',
                                         uint8_t flags = 0) {
    clDataList body;
    std::string text(textLength, fill);
    body.AddString(text.c_str());
    clRNMessage* message = clRNMessage::Create(type, flags, 4, 1, &body);
    std::vector<uint8_t> frame = FrameOf(*message);
    delete message;
    return frame;
}

}  // namespace lobbytest
