// clTransportConnection: one link between the lobby client and one server of the online service.
// A TCP stream carries framed messages both ways through a send queue and a receive queue; a
// keep-alive and a receive time-out watch the link; an optional send-only UDP side channel carries
// game relay messages, tied to the TCP link by a connect id. Its owner pumps it from the client's
// poll and takes the received messages one at a time.
#pragma once

#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/elements/message_class.h"
#include "lobby/elements/message_framing.h"
#include "lobby/elements/pointer_list.h"
#include "lobby/elements/typed_element.h"
#include "lobby/transport/address.h"
#include "lobby/transport/tcp_protocol.h"

// Creation flags: which parts a connection has. Other bits are not looked at.
constexpr std::uint32_t TransportFlagTcp = 2;
constexpr std::uint32_t TransportFlagUdp = 8;
// What every connection of the client passes: TCP only.
constexpr std::uint32_t TransportFlagsTcpOnly = 34;

// Service message type of the UDP connect id exchange, and the relay event the client answers it
// with.
constexpr std::uint8_t UdpConnectIdType = 6;
constexpr std::uint8_t EventUdpConnect = 237;
// Fields of the id exchange's service message.
constexpr std::uint8_t UdpConnectIdModuleHigh = 2;
constexpr std::uint8_t UdpConnectIdModuleLow = 8;
// Send modes whose relay messages are told apart by their second and third payload bytes too.
constexpr std::uint8_t SendModeToPlayerGroup = 2;
constexpr std::uint8_t SendModeToPlayer = 3;
// A block of packed frames stays below this many bytes (unless one frame alone is longer).
constexpr std::uint32_t SendBlockLimit = 1000;

// A received message waiting in the receive queue.
class clRcvElement : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clRcvElement(std::uint16_t key, clMessage* message)
        : messageClass(message->MessageClass()),
          flags(message->Flags()),
          key(key),
          message(message) {}
    virtual ~clRcvElement() { delete message; }
    clRcvElement(const clRcvElement&) = delete;
    clRcvElement& operator=(const clRcvElement&) = delete;

    std::uint8_t messageClass;
    std::uint8_t flags;  // the message's six flag bits
    std::uint16_t key;
    clMessage* message;  // owned until taken
};

// A message waiting in the send queue, already serialised.
class clSendElement : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clSendElement(std::uint8_t messageClass, std::uint8_t flags, std::uint16_t key,
                  std::uint8_t* frame, std::uint32_t size)
        : messageClass(messageClass), flags(flags), key(key), frame(frame), size(size) {}
    virtual ~clSendElement() { ExtAlloc::Free(frame); }
    clSendElement(const clSendElement&) = delete;
    clSendElement& operator=(const clSendElement&) = delete;

    std::uint8_t messageClass;
    std::uint8_t flags;
    std::uint16_t key;
    std::uint8_t* frame;  // owned, from the allocator pair
    std::uint32_t size;
};

class clRcvMsgQueue : public virtual ExtAlloc::OverrideAllocOperators, public FrameSink {
public:
    clRcvMsgQueue() = default;
    ~clRcvMsgQueue() override = default;
    // Decodes a complete frame by its class and queues the message. False (nothing queued) for an
    // unknown class, a frame that does not decode, or no memory.
    bool Add(std::uint16_t key, const std::uint8_t* frame, std::uint32_t size);
    // The first message, now owned by the caller; null when the queue is empty.
    clMessage* TakeFirst();
    bool IsEmpty() const { return elements_.IsEmpty(); }
    std::uint16_t Count() const { return count_; }

    bool TakeFrame(const std::uint8_t* frame, std::uint32_t size) override {
        return Add(0, frame, size);
    }

private:
    clPointerList<clRcvElement*> elements_;
    std::uint16_t count_ = 0;
};

class clSendMsgQueue : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clSendMsgQueue() = default;
    virtual ~clSendMsgQueue() = default;
    // Serialises the message and queues its frame. False when it cannot be encoded or stored.
    bool Add(std::uint16_t key, const clMessage& message);
    // Copies the frames at the front into `block`: as many whole frames as keep it below
    // SendBlockLimit bytes, and at least one however long. Returns how many (0 when the queue is
    // empty or the memory ran out).
    std::uint32_t PackFront(clDataBin& block) const;
    // Removes the first `frames` frames, which went out.
    void DropSent(std::uint32_t frames);
    bool IsEmpty() const { return elements_.IsEmpty(); }
    std::uint16_t Count() const { return count_; }
    // The frame at `index` (tests and diagnostics).
    const clSendElement* At(std::uint32_t index) const { return elements_.At(index); }

private:
    clPointerList<clSendElement*> elements_;
    std::uint16_t count_ = 0;
};

class clTransportConnection : public virtual ExtAlloc::OverrideAllocOperators {
public:
    // A connection with the parts that `flags` asks for; null when the memory cannot be had.
    static clTransportConnection* Create(std::uint32_t flags, std::uint32_t keepAliveSeconds,
                                         std::uint8_t moduleHigh, std::uint8_t moduleLow,
                                         std::uint32_t receiveTimeoutSeconds);
    virtual ~clTransportConnection();
    clTransportConnection(const clTransportConnection&) = delete;
    clTransportConnection& operator=(const clTransportConnection&) = delete;

    // Connects every present part; with a side channel, also starts the id exchange.
    bool Connect(const char* host, std::uint16_t port, std::uint16_t localUdpPort);
    bool Disconnect();
    // One pass of sending and receiving; false when the link failed.
    bool Pump();

    // Queues a service message (flags 0) with a copy of `list` (empty when null).
    bool SendServiceMessage(std::uint8_t type, std::uint8_t moduleHigh, std::uint8_t moduleLow,
                            const clDataList* list);
    // Queues the caller's message; the caller keeps it.
    bool QueueMessage(const clMessage& message);
    // Sends a game relay message over TCP, or over the side channel when it carries the replace
    // flag. False when the side channel is not ready.
    bool SendGameMessage(std::uint8_t type, std::uint16_t playerId, std::uint8_t flags,
                         const void* bytes, std::uint32_t count);
    // The next received message, owned by the caller; null when none (or when the message taken was
    // the side channel's id answer, which the connection handles itself). A frame is decoded here,
    // when it is taken, not when its bytes arrive; one that does not decode breaks the link, and
    // the next Pump reports it.
    clMessage* NextMessage();
    // Messages that NextMessage could hand out without reading the socket again: those decoded
    // and the complete frames still waiting in the receive buffer.
    std::uint32_t WaitingMessages() const;

    clTCPClient* Tcp() const { return tcp_; }
    clUDPSocket* Udp() const { return udp_; }
    const char* PeerAddress() const { return peerAddress_; }
    std::uint16_t UdpPort() const { return udpPort_; }
    std::uint32_t ServerUdpId() const { return serverUdpId_; }
    std::uint32_t OwnUdpId() const { return ownUdpId_; }
    const clSendMsgQueue& SendQueue() const { return sendQueue_; }
    const clRcvMsgQueue& ReceiveQueue() const { return receiveQueue_; }
    std::uint32_t PendingRelayCount() const { return pendingRelay_.Count(); }

private:
    clTransportConnection(std::uint32_t keepAliveSeconds, std::uint8_t moduleHigh,
                          std::uint8_t moduleLow);
    bool SideChannelReady();
    bool FirstFrameLengthValid() const;
    bool SendOwnUdpId();
    void SendRelayDatagrams();

    std::uint32_t keepAlive_;
    std::uint8_t moduleHigh_;
    std::uint8_t moduleLow_;
    clTCPClient* tcp_ = nullptr;
    clUDPSocket* udp_ = nullptr;
    clPointerList<clGameMessage*> pendingRelay_;
    clSendMsgQueue sendQueue_;
    clRcvMsgQueue receiveQueue_;
    std::uint32_t serverUdpId_ = 0;
    std::uint32_t ownUdpId_ = 0;
    char peerAddress_[AddressTextSize] = {};
    std::uint16_t udpPort_ = 0;
    bool broken_ = false;  // a received frame did not decode
};
