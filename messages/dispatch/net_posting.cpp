// Posting game messages, and collecting small ones into batches during a battle.

#include <algorithm>
#include <cstring>

#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"

namespace ps = platform::session;
using tess::bytes::LoadU16;
using tess::bytes::StoreU16;

namespace {

// Runs a message posted here: no delivery, so the dispatcher knows it was not received.
void ExecuteLocally(NetSession* session, const uint8_t* message, size_t length,
                    NetMessageHandler handler) {
    // Handlers tell a posted message from a received one by state.delivery being null. The handler
    // of a received message may post in turn, so the old pointer is put back for the rest of that
    // handler.
    MessagesState& state = GetMessagesState();
    const NetDelivery* previous = state.delivery;
    state.delivery = nullptr;
    if (session) {
        session->HandleNetMessage(message, length, handler);
    } else if (handler) {
        handler(message, length);
    }
    state.delivery = previous;
}

// Builds header and payload into `message`; false when the payload is too long for a message.
bool BuildMessage(uint8_t* message, int16_t code, uint16_t sender, uint32_t destination,
                  const void* data, size_t size) {
    // The longest payload is 504 - 12 = 492 bytes. A null `data` is accepted only with size 0, and
    // a refused message leaves the buffer unwritten.
    if (size > NetMaxMessageSize - NetHeaderSize || (size > 0 && !data)) return false;
    NetMessageHeader h;
    h.code = code;
    h.sender = sender;
    h.sequence = NetUnsequenced;
    h.destination = destination;
    WriteNetHeader(message, h);
    if (size > 0) std::memcpy(message + NetHeaderSize, data, size);
    return true;
}

}  // namespace

int NetSession::SendNetMessage(uint32_t to, int16_t code, const void* data, size_t size,
                               NetMessageHandler handler, bool sendNow, bool sendAndWait,
                               bool executeLocally) {
    MessagesState& state = GetMessagesState();
    // Counts the calls still in progress. When a handler run at the end of this call posts again,
    // the count is 2, which keeps its message out of the batch. Each return has to take the count
    // back, or later messages would no longer be batched.
    ++state.sendNesting;
    uint32_t destination = to;
    bool toSelfAsHost = false;
    // 1 stands for the host. 0 stands for everyone: the header spells it NetAllPlayers, while the
    // send below still gets 0. A host that addresses itself sends nothing over the network.
    if (to == 1) {
        destination = hostId_;
        toSelfAsHost = hosting_ != 0;
    }
    uint8_t message[NetMaxMessageSize];
    const uint16_t sender = static_cast<uint16_t>(localSlot_);
    if (!BuildMessage(message, code, sender, destination == 0 ? NetAllPlayers : destination, data,
                      size)) {
        --state.sendNesting;
        return 0;
    }
    const size_t length = NetHeaderSize + size;

    if (!offline_ && !toSelfAsHost) {
        // Payloads of 465 to 491 bytes pass this test but are turned down by AddToBatch, since 14
        // + 2 + 12 + 465 = 493 is over 492; they take the direct path.
        const bool batch = size < NetMaxBatchSize && !sendAndWait && state.sendNesting <= 1 &&
                           state.batchingEnabled && !sendNow;
        if (!batch || !AddToBatch(message, length)) {
            // Whatever was batched earlier has to leave first, or this message would overtake it.
            SendPendingBatch();
            uint8_t wire[NetMaxMessageSize];
            std::memcpy(wire, message, length);
            const int64_t sequence =
                state.reliable.SendReliable(*this, wire, length, false, destination);
            if (sendAndWait && sequence >= 0) {
                state.reliable.WaitForAcknowledgement(*this, static_cast<uint32_t>(sequence));
            }
        }
    }
    if (executeLocally) {
        ExecuteLocally(this, message, length, handler);
        lastError_ = NetErrorNone;
    }
    --state.sendNesting;
    return 0;
}

int SendNetMessage(uint32_t to, int16_t code, const void* data, size_t size,
                   NetMessageHandler handler, bool sendNow, bool sendAndWait, bool executeLocally) {
    if (NetSession* session = GetNetSession()) {
        return session->SendNetMessage(to, code, data, size, handler, sendNow, sendAndWait,
                                       executeLocally);
    }
    // Without a session there is nobody to send to: the message only runs here.
    if (!executeLocally) return 0;
    uint8_t message[NetMaxMessageSize];
    if (!BuildMessage(message, code, 0, NetAllPlayers, data, size)) return 0;
    ExecuteLocally(nullptr, message, NetHeaderSize + size, handler);
    return 0;
}

// --- batching ---

void NetSession::ResetBatching() {
    batchLength_ = 0;
    batchPending_ = 0;
    SetBatchIntervals(100, 70, 120);
}

void NetSession::SetBatchIntervals(int32_t interval, int32_t minimum, int32_t maximum) {
    batchInterval_ = interval;
    batchMinimum_ = minimum;
    batchMaximum_ = maximum;
}

bool NetSession::AddToBatch(const uint8_t* message, size_t length) {
    // The batch header counts towards the limit: an entry that cannot fit even an empty batch
    // is not batched at all.
    if (NetBatchHeaderSize + 2 + length > NetMaxBatchSize) return false;
    // An empty batch still costs its 14-byte header. Example: at batchLength_ 300, a 200-byte
    // message would reach 300 + 2 + 200 = 502, over 492, so the pending batch is sent first.
    const size_t current =
        batchLength_ > 0 ? static_cast<size_t>(batchLength_) : NetBatchHeaderSize;
    if (current + 2 + length > NetMaxBatchSize) SendPendingBatch();
    if (batchLength_ == 0) {
        NetMessageHeader h;
        h.code = NetCodeBatch;
        h.sender = static_cast<uint16_t>(localSlot_);
        WriteNetHeader(batch_, h);
        StoreU16(batch_ + NetHeaderSize, 0);
        batchLength_ = static_cast<int16_t>(NetBatchHeaderSize);
    }
    uint8_t* at = batch_ + batchLength_;
    StoreU16(at, static_cast<uint16_t>(length));
    std::memcpy(at + 2, message, length);
    batchLength_ = static_cast<int16_t>(batchLength_ + 2 + length);
    StoreU16(batch_ + NetHeaderSize, static_cast<uint16_t>(LoadU16(batch_ + NetHeaderSize) + 1));
    batchPending_ = 1;
    return true;
}

// Sends the collected entries to destination 0, whatever destination each was posted with; that
// one stays in the entry's own header. Without a layer the batch is kept.
void NetSession::SendPendingBatch() {
    if (batchLength_ == 0 || !layer_) return;
    const size_t length = static_cast<size_t>(batchLength_);
    uint8_t wire[NetMaxMessageSize];
    std::memcpy(wire, batch_, length);
    // Emptied before the send, so a message posted meanwhile starts a new batch and this one
    // cannot go out twice.
    batchLength_ = 0;
    GetMessagesState().reliable.SendReliable(*this, wire, length, false, 0);
}

void NetSession::FlushSendBatches() {
    if (!layer_) return;
    MessagesState& state = GetMessagesState();
    const uint32_t now = NetTimeNow();
    // The signed difference keeps the comparison right when the clock wraps: from 0xFFFFFFF0 to
    // 0x10 counts as 32 later. A nextFlushTime of 0 flushes at once.
    if (state.nextFlushTime != 0 && static_cast<int32_t>(now - state.nextFlushTime) <= 0) return;
    state.nextFlushTime = now + static_cast<uint32_t>(batchInterval_);
    uint32_t queued = 0;
    layer_->GetSendQueue(queued);
    // A short queue brings flushes closer together and a long one spreads them out, in steps of 5;
    // at 3 or 4 the interval stays. The time set above used the old interval, so a change takes
    // effect one flush later.
    if (queued < 3) {
        batchInterval_ = std::max(batchInterval_ - 5, batchMinimum_);
    } else if (queued >= 5) {
        batchInterval_ = std::min(batchInterval_ + 5, batchMaximum_);
    }
    // The flag can outlive its batch, because a full batch or a direct send also empties it; hence
    // the second test on batchLength_.
    if (batchPending_) {
        batchPending_ = 0;
        if (batchLength_ > 0) SendPendingBatch();
    }
}

void NetSession::UnpackBatch(const uint8_t* batch, size_t length, NetMessageHandler handler) {
    if (!layer_) return;
    MessagesState& state = GetMessagesState();
    const NetDelivery* delivery = state.delivery;
    const int sender = delivery ? delivery->senderSlot : localSlot_;
    // Every entry is checked before any is handled: a batch whose count or lengths do not add
    // up to its size is dropped whole.
    if (length < NetBatchHeaderSize) {
        CountDroppedNetMessage(&NetDropCounters::malformed, NetCodeBatch, sender, "short batch");
        return;
    }
    const int count = static_cast<int16_t>(LoadU16(batch + NetHeaderSize));
    size_t offset = NetBatchHeaderSize;
    bool ok = count >= 0;
    for (int i = 0; ok && i < count; ++i) {
        // offset never passes length, so the subtraction cannot wrap. Example: two entries of 20
        // and 30 bytes need a length of exactly 14 + 22 + 32 = 68.
        if (length - offset < 2) {
            ok = false;
            break;
        }
        // Read as signed, so a length of 0x8000 or more turns negative and fails the lower limit.
        const int entry = static_cast<int16_t>(LoadU16(batch + offset));
        if (entry < static_cast<int>(NetHeaderSize) ||
            static_cast<size_t>(entry) > length - offset - 2) {
            ok = false;
            break;
        }
        offset += 2 + static_cast<size_t>(entry);
    }
    if (!ok || offset != length) {
        CountDroppedNetMessage(&NetDropCounters::malformed, NetCodeBatch, sender,
                               "batch entries do not match its count and size");
        return;
    }
    offset = NetBatchHeaderSize;
    for (int i = 0; i < count; ++i) {
        const size_t entry = LoadU16(batch + offset);
        uint8_t message[NetMaxMessageSize];
        std::memcpy(message, batch + offset + 2, entry);
        offset += 2 + entry;
        // The entry's own sender field is not believed: the batch came from `sender`.
        if (delivery && delivery->fromNetwork) {
            SetNetHeaderSender(message, static_cast<uint16_t>(sender));
        }
        if (handler) handler(message, entry);
    }
}
