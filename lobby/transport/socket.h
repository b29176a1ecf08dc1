// clSocket: a thin socket of the lobby library over platform/sockets. Each operation keeps the
// error of a failure as the last error and clears it on success; -1 as the last error means that
// the peer closed the connection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/transport/address.h"
#include "platform/sockets/sockets.h"

// Last error of a socket whose peer closed the connection.
constexpr std::int32_t SocketErrorPeerClosed = -1;
// How long a connect waits for the peer, in milliseconds.
constexpr int DefaultConnectWaitMs = 5000;
// Sets the connect wait of every socket of the library (tests shorten it); values below 0 put
// the default back.
void SetConnectWaitMs(int milliseconds);
int ConnectWaitMs();

class clSocket : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clSocket() = default;
    virtual ~clSocket();
    clSocket(const clSocket&) = delete;
    clSocket& operator=(const clSocket&) = delete;

    // A new stream or datagram socket (an open one is closed first).
    bool CreateTcp();
    bool CreateUdp();
    // Binds to the resolved address of `host` (the local address when null) at `port`.
    bool Bind(const char* host, std::uint16_t port);
    // Connects, waiting at most the connect wait when the socket is non-blocking.
    bool Connect(const char* host, std::uint16_t port);
    // One send: the count sent, or -1.
    std::int32_t Send(const void* bytes, std::uint32_t count);
    // One datagram to the resolved address: the count sent, or -1.
    std::int32_t SendTo(const void* bytes, std::uint32_t count, const char* host,
                        std::uint16_t port);
    // One receive: the count received (never more than `size`); 0 when nothing is waiting; -1 on an
    // error, with last error -1 when the peer closed the connection.
    std::int32_t Receive(void* buffer, std::uint32_t size);
    // The peer's dotted address (at most `capacity` bytes, AddressTextSize by default) and port.
    bool GetPeerName(char* text, std::uint16_t& port, std::size_t capacity = AddressTextSize);
    // Closes the handle; on success it becomes invalid.
    bool Close();
    // Only the low byte of the flag counts.
    bool SetNonBlocking(std::uint32_t flag);
    bool SetNoDelay(std::uint32_t flag);

    bool IsOpen() const { return handle_ != platform::sockets::InvalidSocket; }
    std::int32_t LastError() const { return lastError_; }
    std::uint8_t Kind() const { return kind_; }

private:
    bool Create(std::uint8_t kind);
    bool Succeeded() {
        lastError_ = 0;
        return true;
    }
    bool Failed(int error) {
        lastError_ = error != 0 ? error : platform::sockets::ErrorBadArgument;
        return false;
    }

    platform::sockets::SocketHandle handle_ = platform::sockets::InvalidSocket;
    std::int32_t lastError_ = 0;
    std::uint8_t kind_ = SocketKindNone;
};
