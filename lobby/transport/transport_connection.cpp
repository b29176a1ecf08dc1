/*
 * Runs the client's link to the lobby server: framed messages over TCP, plus replaceable game
 * messages relayed over UDP. Sending only queues; Pump does the socket work, flushing old bytes,
 * reading new ones, packing queued frames into blocks and finally sending the relay datagrams.
 * NextMessage decodes arrived frames one at a time when the owner asks. The UDP side opens only
 * after an exchange of ids over TCP, and until the server's id has arrived SendGameMessage refuses
 * every message when a UDP socket exists. A malformed stream sets broken_, which makes Pump fail
 * until the next Connect.
 */
#include "lobby/transport/transport_connection.h"

#include <cstdlib>
#include <cstring>

#include "lobby/elements/debug_hook.h"
#include "lobby/elements/message_types.h"
#include "lobby/transport/stopwatch.h"

namespace {

// The rank field of a queued element. A higher rank field is taken first; elements of equal rank
// fields keep their arrival order, whatever their replace flags and keys, so that nothing this
// client sends (always rank 0) is ever reordered.
template <class E>
int RankOf(const E& element) {
    return element.flags & MessageFlagRankMask;
}

// Queues `element` by the replace rule and its rank. Returns the change of the element count
// (-1, 0 or +1); the list owns `element` from the call on (it is deleted when it cannot be
// stored, and then `stored` is false).
template <class E>
int InsertByRank(clPointerList<E*>& list, E* element, bool& stored) {
    // The replaced element and the new one are counted apart: replaced and stored gives 0,
    // replaced but not stored gives -1. Callers have to add the result even when storing failed.
    int change = 0;
    // A queued element that asked to be replaced gives way to a newer one of its kind.
    for (auto position = list.Begin(); position != list.End(); ++position) {
        const E* queued = *position;
        // Class, rank field and key all have to match, and it is the queued element's replace flag
        // that decides, not the new one's. Each insertion removes such a match, so at most one
        // replaceable element per combination is ever queued and the search can stop at the first.
        if (queued != nullptr && queued->messageClass == element->messageClass &&
            (queued->flags & MessageFlagRankMask) == (element->flags & MessageFlagRankMask) &&
            queued->key == element->key && (queued->flags & MessageFlagReplace) != 0) {
            list.DeleteAt(position);
            change = -1;
            break;
        }
    }
    const auto rank = RankOf(*element);
    auto position = list.Begin();
    // Stops at the first element of strictly lower rank, which puts the new one behind its equals.
    // With ranks A above B and a queue of A, B, a new A goes between them and a new B goes to the
    // end.
    while (position != list.End() && (*position == nullptr || !(RankOf(**position) < rank))) {
        ++position;
    }
    stored = list.InsertBefore(position, element);
    return stored ? change + 1 : change;
}

// Byte `index` of two payloads agrees: equal where both have it, or missing from both.
bool SamePayloadByte(const clGameMessage& a, const clGameMessage& b, std::uint32_t index) {
    const bool inA = a.PayloadSize() > index;
    const bool inB = b.PayloadSize() > index;
    if (inA != inB) return false;
    return !inA || a.Payload()[index] == b.Payload()[index];
}

bool g_randomSeeded = false;

}  // namespace

// --- receive and send queues -------------------------------------------------------------------

bool clRcvMsgQueue::Add(std::uint16_t key, const std::uint8_t* frame, std::uint32_t size) {
    // The message is handed on from here: to the element once that exists, then with it to the
    // list. Only a failed element allocation leaves it to be deleted by hand.
    clMessage* message = DecodeMessage(frame, size);
    if (message == nullptr) {
        LobbyDebugPrint("Erreur decodage message");
        return false;
    }
    clRcvElement* element = new clRcvElement(key, message);
    if (element == nullptr) {
        delete message;
        return false;
    }
    bool stored = false;
    count_ = static_cast<std::uint16_t>(count_ + InsertByRank(elements_, element, stored));
    return stored;
}

clMessage* clRcvMsgQueue::TakeFirst() {
    clRcvElement* element = elements_.DetachFront();
    if (element == nullptr) return nullptr;
    clMessage* message = element->message;
    // Detached before the element is deleted, so that the message survives and passes to the
    // caller.
    element->message = nullptr;
    delete element;
    --count_;
    return message;
}

bool clSendMsgQueue::Add(std::uint16_t key, const clMessage& message) {
    std::uint32_t size = 0;
    // The message is serialized at once, so the queue holds a finished frame and the caller may
    // change or delete its message afterwards. The element takes over the frame; it is freed here
    // only if no element could be made.
    std::uint8_t* frame = message.Serialize(size);
    if (frame == nullptr) return false;
    clSendElement* element =
        new clSendElement(message.MessageClass(), message.Flags(), key, frame, size);
    if (element == nullptr) {
        ExtAlloc::Free(frame);
        return false;
    }
    bool stored = false;
    count_ = static_cast<std::uint16_t>(count_ + InsertByRank(elements_, element, stored));
    return stored;
}

std::uint32_t clSendMsgQueue::PackFront(clDataBin& block) const {
    block.Clear();
    std::uint32_t frames = 0;
    for (const clSendElement* element : elements_) {
        if (element == nullptr) break;
        // Summed in 64 bits so that a large frame size cannot wrap the total and slip under the
        // limit.
        const std::uint64_t total = static_cast<std::uint64_t>(block.Size()) + element->size;
        // The first frame is exempt, or one larger than the limit would block the queue for good.
        // After it the total has to stay below the limit: with a limit L and L - 100 bytes packed,
        // a frame of 99 bytes still fits and one of 100 waits for the next block.
        if (frames > 0 && total >= SendBlockLimit) break;
        if (!block.Append(element->frame, element->size)) break;
        ++frames;
    }
    return frames;
}

// Takes the number PackFront returned. Nothing may be added between the two calls, since an
// insertion can change which frames are at the front.
void clSendMsgQueue::DropSent(std::uint32_t frames) {
    for (std::uint32_t i = 0; i < frames && !elements_.IsEmpty(); ++i) {
        elements_.DeleteFront();
        --count_;
    }
}

// --- the connection ----------------------------------------------------------------------------

clTransportConnection::clTransportConnection(std::uint32_t keepAliveSeconds,
                                             std::uint8_t moduleHigh, std::uint8_t moduleLow)
    : keepAlive_(keepAliveSeconds), moduleHigh_(moduleHigh & 0x0F), moduleLow_(moduleLow & 0x0F) {}

clTransportConnection* clTransportConnection::Create(std::uint32_t flags,
                                                     std::uint32_t keepAliveSeconds,
                                                     std::uint8_t moduleHigh,
                                                     std::uint8_t moduleLow,
                                                     std::uint32_t receiveTimeoutSeconds) {
    // Seeded once per process; seeding for each connection would give those created within the
    // same second the same UDP id.
    if (!g_randomSeeded) {
        std::srand(static_cast<unsigned>(LobbyCalendarSeconds()));
        g_randomSeeded = true;
    }
    clTransportConnection* connection =
        new clTransportConnection(keepAliveSeconds, moduleHigh, moduleLow);
    if (connection == nullptr) return nullptr;
    if ((flags & TransportFlagTcp) != 0) {
        connection->tcp_ = new clTCPClient();
        if (connection->tcp_ == nullptr) {
            // The destructor also deletes the TCP client if one was already made, so no separate
            // clean-up is needed.
            delete connection;
            return nullptr;
        }
        connection->tcp_->SetReceiveTimeout(receiveTimeoutSeconds);
    }
    if ((flags & TransportFlagUdp) != 0) {
        connection->udp_ = new clUDPSocket();
        if (connection->udp_ == nullptr) {
            delete connection;
            return nullptr;
        }
    }
    return connection;
}

clTransportConnection::~clTransportConnection() {
    delete tcp_;
    delete udp_;
}

bool clTransportConnection::Connect(const char* host, std::uint16_t port,
                                    std::uint16_t localUdpPort) {
    broken_ = false;
    if (tcp_ != nullptr) {
        // TCP goes first because the peer address read from it is where the relay datagrams are
        // sent.
        if (!tcp_->Connect(host, port)) return false;
        std::uint16_t peerPort = 0;
        if (!tcp_->GetPeerName(peerAddress_, peerPort, sizeof peerAddress_)) peerAddress_[0] = '\0';
    }
    if (udp_ != nullptr) {
        // The side channel uses the port after the TCP one: 7000 gives 7001.
        const std::uint16_t sidePort = static_cast<std::uint16_t>(port + 1);
        if (!udp_->Open(host, sidePort, localUdpPort, false)) return false;
        // Gives an id from 1 to 32767; 0 is drawn again because it stands for no id, as Disconnect
        // sets it.
        do {
            ownUdpId_ = static_cast<std::uint32_t>(std::rand() % 32768);
        } while (ownUdpId_ == 0);
        SendOwnUdpId();
        // The id message is only queued so far; this pump tries to send it at once. Its result is
        // not checked here, and an error of the TCP link shows again in the owner's next Pump.
        Pump();
        udpPort_ = sidePort;
    }
    return true;
}

bool clTransportConnection::Disconnect() {
    bool ok = true;
    // A failed close is only noted, so that the UDP socket is still closed and the ids are still
    // reset.
    if (tcp_ != nullptr && !tcp_->Close()) ok = false;
    if (udp_ != nullptr) {
        if (!udp_->Close()) ok = false;
        // With the server's id back at 0, SideChannelReady refuses game messages until a new
        // answer arrives.
        serverUdpId_ = 0;
        ownUdpId_ = 0;
    }
    return ok;
}

bool clTransportConnection::SendOwnUdpId() {
    clDataList body;
    if (!body.AddInt(static_cast<std::int32_t>(ownUdpId_))) return false;
    LobbyDebugPrint("Send UDPConnectID: %d", static_cast<int>(ownUdpId_));
    return SendServiceMessage(UdpConnectIdType, UdpConnectIdModuleHigh, UdpConnectIdModuleLow,
                              &body);
}

bool clTransportConnection::SideChannelReady() {
    if (udp_ == nullptr) return true;
    // Covers messages bound for TCP as well, since SendGameMessage asks here before it chooses a
    // route.
    if (serverUdpId_ == 0) return false;
    if (udpPort_ != 0) return true;
    SendOwnUdpId();
    return false;
}

bool clTransportConnection::Pump() {
    if (tcp_ != nullptr) {
        if (!tcp_->IsConnected()) return false;
        // Flushing comes first so that the rest of a partly sent block leaves before newer frames.
        // A socket that is merely full does not fail here; only a stored error does.
        if (broken_ || !tcp_->FlushSend() || !tcp_->Receive()) return false;
        // Frames are decoded only when the owner takes them (NextMessage), within its read
        // budget; here only the first waiting frame's length is checked, so that a stream that
        // is not ours fails at once.
        if (!FirstFrameLengthValid()) return false;

        clDataBin block;
        while (!sendQueue_.IsEmpty()) {
            const std::uint32_t frames = sendQueue_.PackFront(block);
            // Frames are dropped only after Send has accepted the block, wholly or with its rest
            // in the send FIFO. On false not one byte went out, so they stay queued for the next
            // pump.
            if (frames == 0 || !tcp_->Send(block.Bytes(), block.Size())) break;
            sendQueue_.DropSent(frames);
        }

        // Keep-alive. Nothing is added while frames still wait to go out: they will reset the wait,
        // and a blocked socket would otherwise collect one keep-alive per pump.
        if (keepAlive_ > 0 && sendQueue_.IsEmpty() &&
            LobbyCalendarSeconds() - tcp_->LastSendTime() > static_cast<std::int64_t>(keepAlive_)) {
            // Queued after the sending loop, so it goes out with the next Pump. The test is
            // strict: with a keep-alive of 30, it is added once 31 seconds have passed.
            SendServiceMessage(ServiceType::STILLALIVE, moduleHigh_, moduleLow_, nullptr);
        }
        // Checked again after sending, because Send answers true even when it could not keep the
        // rest of a block.
        if (tcp_->Error() != 0) return false;
    }
    SendRelayDatagrams();
    return true;
}

void clTransportConnection::SendRelayDatagrams() {
    while (!pendingRelay_.IsEmpty()) {
        const clGameMessage* message = pendingRelay_.Front();
        // The size limit also keeps the sum with the 4 id bytes from overflowing.
        if (udp_ != nullptr && message != nullptr && message->PayloadSize() <= MAXMESSAGESIZE) {
            // The datagram's payload: the server's UDP id, least significant byte first, then the
            // message's own payload.
            const std::uint32_t size = 4 + message->PayloadSize();
            std::uint8_t* payload = static_cast<std::uint8_t*>(ExtAlloc::Allocate(size));
            if (payload != nullptr) {
                // An id of 0x1234 is written as the bytes 34 12 00 00.
                for (int i = 0; i < 4; ++i)
                    payload[i] = static_cast<std::uint8_t>(serverUdpId_ >> (8 * i));
                if (message->PayloadSize() > 0) {
                    std::memcpy(payload + 4, message->Payload(), message->PayloadSize());
                }
                clGameMessage* datagram = clGameMessage::Create(
                    message->PlayerId(), message->Type(), message->Flags(), payload, size);
                std::uint32_t frameSize = 0;
                std::uint8_t* frame =
                    datagram != nullptr ? datagram->Serialize(frameSize) : nullptr;
                if (frame != nullptr) udp_->SendTo(frame, frameSize, peerAddress_, udpPort_);
                ExtAlloc::Free(frame);
                delete datagram;
                // Freed last, so the payload outlives the datagram that was built from it.
                ExtAlloc::Free(payload);
            }
        }
        // Removed whether or not the datagram went out: relay messages are not retried, and one
        // that cannot be sent does not hold up those behind it.
        pendingRelay_.DeleteFront();
    }
}

bool clTransportConnection::SendServiceMessage(std::uint8_t type, std::uint8_t moduleHigh,
                                               std::uint8_t moduleLow, const clDataList* list) {
    clRNMessage* message = clRNMessage::Create(type, 0, moduleHigh, moduleLow, list);
    if (message == nullptr) return false;
    const bool queued = sendQueue_.Add(0, *message);
    // The queue already holds the serialized frame, so the message is no longer needed. True means
    // queued, not sent.
    delete message;
    return queued;
}

bool clTransportConnection::QueueMessage(const clMessage& message) {
    return sendQueue_.Add(0, message);
}

bool clTransportConnection::SendGameMessage(std::uint8_t type, std::uint16_t playerId,
                                            std::uint8_t flags, const void* bytes,
                                            std::uint32_t count) {
    if (!SideChannelReady()) return false;
    clGameMessage* message = clGameMessage::Create(playerId, type, flags, bytes, count);
    if (message == nullptr) return false;
    if ((flags & MessageFlagReplace) == 0) {
        // Without the replace flag it travels over TCP, keyed by the player.
        const bool queued = sendQueue_.Add(playerId, *message);
        delete message;
        return queued;
    }
    // These two types need their first three payload bytes to match before a waiting message is
    // replaced; the others need only the first. Payloads 5,1,2,9 and 5,1,3,9 therefore both stay
    // queued for these types, while for another type the second replaces the first.
    const bool byGroup = type == SendModeToPlayerGroup || type == SendModeToPlayer;
    for (auto position = pendingRelay_.Begin(); position != pendingRelay_.End(); ++position) {
        const clGameMessage* waiting = *position;
        if (waiting == nullptr || waiting->Type() != type || waiting->PlayerId() != playerId)
            continue;
        if (!SamePayloadByte(*waiting, *message, 0)) continue;
        if (byGroup &&
            !(SamePayloadByte(*waiting, *message, 1) && SamePayloadByte(*waiting, *message, 2))) {
            continue;
        }
        // Only the latest message of its kind is worth sending. The new one joins at the end and
        // does not inherit the old one's place.
        pendingRelay_.DeleteAt(position);
        break;
    }
    // The list owns the message from here, and SendRelayDatagrams removes it during a later Pump.
    return pendingRelay_.Append(message);
}

bool clTransportConnection::FirstFrameLengthValid() const {
    // Needs a TCP client; Pump calls this only inside its own check for one.
    const clFifo& fifo = tcp_->ReceiveFifo();
    std::uint8_t header[RNHEADERSIZE];
    const std::uint32_t count = fifo.Count() < sizeof header ? fifo.Count() : sizeof header;
    // Too few bytes to judge the length yet, so the stream passes until more arrive.
    if (count < 3) return true;
    return fifo.Peek(count, header) && CheckMessageLength(header, count);
}

// Walks the frames in the receive FIFO without removing them. With one decoded message queued and
// frames of 40 and 60 bytes followed by 10 bytes of an unfinished one, offset goes 0, 40, 100 and
// the result is 3. A waiting UDP id answer is counted too, though NextMessage never hands it out.
std::uint32_t clTransportConnection::WaitingMessages() const {
    std::uint32_t waiting = receiveQueue_.Count();
    if (tcp_ == nullptr) return waiting;
    const clFifo& fifo = tcp_->ReceiveFifo();
    std::uint32_t offset = 0;
    std::uint8_t header[RNHEADERSIZE];
    while (fifo.PeekAt(offset, sizeof header, header) &&
           CheckMessageLength(header, sizeof header)) {
        const std::uint32_t length = GetMessageLength(header);
        // The header was just read at offset, so offset is within Count() and the subtraction
        // cannot wrap.
        if (fifo.Count() - offset < length) break;
        offset += length;
        ++waiting;
    }
    return waiting;
}

// The caller owns the message it gets. Null does not prove that nothing is left: the server's UDP
// id answer is consumed here and also returns null, so a reading loop should go by
// WaitingMessages.
clMessage* clTransportConnection::NextMessage() {
    if (receiveQueue_.IsEmpty() && tcp_ != nullptr && !broken_) {
        // Decode one waiting frame now that the owner asks for it.
        bool extracted = false;
        // Frame boundaries are lost once extraction fails, so no more frames are read from this
        // link; broken_ stays set until Connect.
        if (!ExtractOneFrame(tcp_->ReceiveFifo(), receiveQueue_, extracted)) broken_ = true;
    }
    clMessage* message = receiveQueue_.TakeFirst();
    if (message == nullptr) return nullptr;
    if (message->MessageClass() != MessageClassService || message->Type() != UdpConnectIdType) {
        return message;
    }
    // The server's answer to our UDP id: keep its id and tell it the side channel is up.
    if (const clRNMessage* answer = dynamic_cast<const clRNMessage*>(message)) {
        std::uint32_t id = 0;
        // An unreadable body leaves the id as it was.
        if (answer->Body().ReadInt32(0, id)) serverUdpId_ = id;
        LobbyDebugPrint("Read UDPConnectID: %d", static_cast<int>(serverUdpId_));
    }
    delete message;
    const std::uint8_t event = 0;
    LobbyDebugPrint("Send EVENT_UDPCONNECT");
    // The id has to be stored before this call, or SideChannelReady would refuse the event. The
    // replace flag sends it through the relay list, so it leaves as a datagram on a later Pump.
    SendGameMessage(EventUdpConnect, 0, MessageFlagReplace, &event, 1);
    return nullptr;
}
