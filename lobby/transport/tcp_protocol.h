// The byte transports of the lobby library: clTCPProtocol (a buffered, non-blocking TCP stream
// with a connect wait, a receive time-out and partial sends) and clUDPSocket (a send-only
// datagram socket). Nothing here blocks except the connect wait.
#pragma once

#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/elements/message_framing.h"
#include "lobby/transport/address.h"
#include "lobby/transport/fifo.h"
#include "lobby/transport/socket.h"

// Errors of a transport besides the socket's own: no data within the receive time-out, and a
// buffer that could not grow (bytes of the stream would be lost, so the link counts as broken).
constexpr std::int32_t TransportErrorReceiveTimeout = 151;
constexpr std::int32_t TransportErrorNoMemory = 152;
// Largest piece handed to one socket call.
constexpr std::uint32_t TransportPieceSize = 1000;
// Most received bytes held at once: one frame of the largest size. A server that sends faster
// than the client takes its messages waits in the socket instead of in our memory.
constexpr std::uint32_t ReceiveBufferLimit = MAXMESSAGESIZE;

class clTCPProtocol : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clTCPProtocol();
    virtual ~clTCPProtocol();
    clTCPProtocol(const clTCPProtocol&) = delete;
    clTCPProtocol& operator=(const clTCPProtocol&) = delete;

    // Opens a non-blocking connection, waiting at most the connect wait. Any bytes left from an
    // earlier link are dropped.
    bool Connect(const char* host, std::uint16_t port);
    // Reads what the socket holds into the receive FIFO until that holds ReceiveBufferLimit bytes;
    // checks the receive time-out. True while the error is 0.
    bool Receive();
    // Hands the send FIFO to the socket as far as it takes it. True while the error is 0.
    bool FlushSend();
    // Sends or buffers `count` bytes. False, keeping nothing, only when not one byte could go out;
    // the caller still owns the bytes then.
    bool Send(const void* bytes, std::uint32_t count);
    bool Close();
    bool GetPeerName(char* text, std::uint16_t& port, std::size_t capacity = AddressTextSize);
    // Seconds without received data after which Receive reports error 151; 0 for none.
    void SetReceiveTimeout(std::uint32_t seconds) { receiveTimeout_ = seconds; }

    clFifo& ReceiveFifo() { return receiveFifo_; }
    const clFifo& SendFifo() const { return sendFifo_; }
    std::int32_t Error() const { return error_; }
    bool IsConnected() const { return connected_; }
    std::int64_t LastSendTime() const { return lastSend_; }
    std::int64_t LastReceiveTime() const { return lastReceive_; }
    clSocket& Socket() { return socket_; }

private:
    clFifo receiveFifo_;
    clFifo sendFifo_;
    clSocket socket_;
    std::int32_t error_ = 0;
    bool connected_ = false;
    std::int64_t lastSend_ = 0;
    std::int64_t lastReceive_ = 0;
    std::uint32_t receiveTimeout_ = 0;
};

// The TCP transport as the transport connection and the chat client use it.
class clTCPClient : public clTCPProtocol {};

class clUDPSocket : public virtual ExtAlloc::OverrideAllocOperators {
public:
    static constexpr std::uint8_t StateClosed = 0;
    static constexpr std::uint8_t StateOpen = 2;

    clUDPSocket() = default;
    virtual ~clUDPSocket();
    clUDPSocket(const clUDPSocket&) = delete;
    clUDPSocket& operator=(const clUDPSocket&) = delete;

    // A non-blocking datagram socket bound to the local address at `localPort` (0: any), connected
    // to host and port when `connect` is set.
    bool Open(const char* host, std::uint16_t port, std::uint16_t localPort, bool connect);
    bool Close();
    // True only when every byte went out in one datagram.
    bool SendTo(const void* bytes, std::uint32_t count, const char* host, std::uint16_t port);

    std::uint8_t State() const { return state_; }
    std::int32_t Error() const { return error_; }
    clSocket& Socket() { return socket_; }

private:
    clSocket socket_;
    std::uint8_t state_ = StateClosed;
    std::int32_t error_ = 0;
};
