// CConnection: one TCP connection of the client to a server of the service (the router, later the
// wait module, or a lobby server). It sends element lists as service messages and hands out what
// arrives as QueuedMessages stamped with its identifier.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/elements/typed_element.h"
#include "lobby/transport/message_queue.h"
#include "lobby/transport/transport_connection.h"

constexpr std::size_t ConnectionHostSize = 132;
// Fields every connection of the client writes into its frames and the link's limits.
constexpr std::uint8_t ConnectionModuleHigh = 4;
constexpr std::uint32_t ConnectionReceiveTimeoutSeconds = 180;

class CConnection : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CConnection() = default;
    virtual ~CConnection();
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    // Replaces the transport by a new TCP-only one and connects it. The host text is kept (cut to
    // 131 characters) with the port, identifier and extra value, whatever the result.
    bool Connect(const char* host, std::uint32_t port, std::uint8_t moduleValue,
                 std::uint32_t keepAliveSeconds, std::uint32_t identifier,
                 std::uint32_t extraValue);
    // Deletes the transport, closing its sockets.
    void Disconnect();
    // Pumps the transport once and answers whether the link still works; false without one.
    bool IsConnected();
    // Queues a service message (high module field 4, low `moduleValue`) with a copy of `list`; it
    // goes out on the next pump. False without a transport.
    bool Send(std::uint8_t type, std::uint8_t moduleValue, const clDataList& list);
    // The next received service message as a new QueuedMessage, or null.
    QueuedMessage* Receive();

    clTransportConnection* Transport() const { return transport_; }
    const char* Host() const { return host_; }
    std::uint32_t Port() const { return port_; }
    std::uint32_t Identifier() const { return identifier_; }
    std::uint32_t ExtraValue() const { return extraValue_; }

private:
    clTransportConnection* transport_ = nullptr;
    std::uint32_t identifier_ = 0;
    std::uint32_t extraValue_ = 0;
    char host_[ConnectionHostSize] = {};
    std::uint32_t port_ = 0;
};
