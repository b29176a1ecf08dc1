/*
 * Gives each peer's numbered messages back in order over datagrams that can be lost, repeated or
 * overtaken. A sent message stays in a kept entry until the peers in the table have acknowledged
 * it; a received one is delivered if its number follows the sender's last, and otherwise waits in
 * that sender's window while the missing numbers are asked for. Per-peer state is indexed by
 * player slot, so a departure shifts it together with the player table. Sending can wait for a
 * free entry and receives meanwhile, and handlers can send, so these methods are re-entered and
 * keep their counts valid before calling out.
 */
#include "messages/session/reliable_queue.h"

#include <algorithm>
#include <cstring>

#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/session/session.h"

namespace ps = platform::session;

namespace {

// Delivers with the transport's sender recorded, so that the dispatcher can check it.
class ScopedDelivery {
public:
    // Deliveries nest, because a handler that sends may receive again while it waits. Keeping the
    // previous pointer lets the destructor put the outer sender back. The state holds the address
    // of this object's own member, so the object must stay in the scope that made it.
    explicit ScopedDelivery(int senderSlot) {
        delivery_.fromNetwork = true;
        delivery_.senderSlot = senderSlot;
        MessagesState& s = GetMessagesState();
        previous_ = s.delivery;
        s.delivery = &delivery_;
    }
    ~ScopedDelivery() { GetMessagesState().delivery = previous_; }

private:
    NetDelivery delivery_;
    const NetDelivery* previous_;
};

// The unsigned subtraction stays right when the millisecond clock wraps: since 0xFFFFFFFB and now
// 5 give 10. The signed comparison makes a start slightly in the future count as not passed, and
// exactly span milliseconds is not yet enough.
bool TimePassed(uint32_t now, uint32_t since, uint32_t span) {
    return static_cast<int32_t>(now - since) > static_cast<int32_t>(span);
}

}  // namespace

ReliableQueue::ReliableQueue()
    : kept_(new KeptMessage[NetKeptMessages]),
      windows_(new ReorderSlot[NetMaxReliableSlots * NetReorderWindow]) {
    ResetReliableQueue();
}

ReliableQueue::~ReliableQueue() = default;

// Clears the in-use marks and leaves the message bytes stale, so a reader must test inUse before
// it looks at an entry. A last delivered number of -1 means that the sender's count is not known
// yet, which differs from 0, where number 1 is expected next.
void ReliableQueue::ResetReliableQueue() {
    for (int i = 0; i < NetKeptMessages; ++i) kept_[i].inUse = 0;
    for (int i = 0; i < NetMaxReliableSlots * NetReorderWindow; ++i) windows_[i].inUse = 0;
    for (int s = 0; s < NetMaxReliableSlots; ++s) {
        lastDelivered_[s] = -1;
        stats_[s] = SlotStatistics{};
        deferredSince_[s] = 0;
    }
    nextNumber_ = 0;
    lastSent_ = -1;
    remapping_ = false;
}

// Works as a count because inUse holds 0 or 1.
int ReliableQueue::KeptCount() const {
    int n = 0;
    for (int i = 0; i < NetKeptMessages; ++i) n += kept_[i].inUse;
    return n;
}

int ReliableQueue::HeldCount(int slot) const {
    if (slot < 0 || slot >= NetMaxReliableSlots) return 0;
    int n = 0;
    for (int i = 0; i < NetReorderWindow; ++i) n += windows_[slot * NetReorderWindow + i].inUse;
    return n;
}

// --- sending ---

int64_t ReliableQueue::SendReliable(NetSession& session, uint8_t* message, size_t length,
                                    bool unsequenced, uint32_t destination) {
    // A result of -1 covers both a refused length and an unsequenced message, which has no number
    // to wait for. Otherwise the result is the number that went out, which can be handed to
    // WaitForAcknowledgement. The caller's buffer is changed: its sequence, sender and destination
    // fields are written here.
    if (length < NetHeaderSize || length > NetMaxMessageSize) return -1;
    uint32_t number = NetUnsequenced;
    if (!unsequenced) {
        // The count starts at 0, so the first numbered message is 1, matching what ExpectFromStart
        // sets up on the receiving side.
        number = nextNumber_ + 1;
        nextNumber_ = number;
    }
    SetNetHeaderSequence(message, number);
    SetNetHeaderSender(message, static_cast<uint16_t>(session.GetLocalPlayerSlot()));
    SetNetHeaderDestination(message, destination == 0 ? NetAllPlayers : destination);
    // This can block and run handlers that send through this same method, so lastSent_ may have
    // moved on by the time it returns. It gives null when there is no other player to wait for.
    KeptMessage* entry = unsequenced ? nullptr : StoreSentMessage(session, message, length);
    // With lastSent_ at 4, this send draws 5 and waits for an entry. A handler's send inside the
    // wait draws 6, finds 5 due and goes out as 5. Back here lastSent_ is 5, so this message goes
    // out as 6. The kept copy must be renumbered too, or acknowledgements and resend requests
    // would not match it.
    if (!unsequenced && lastSent_ >= 0 && number != static_cast<uint32_t>(lastSent_ + 1)) {
        // Numbers on the wire stay consecutive even when a send inside the wait above took one.
        number = static_cast<uint32_t>(lastSent_ + 1);
        SetNetHeaderSequence(message, number);
        if (entry) SetNetHeaderSequence(entry->message, number);
    }
    // Even a message for one player goes to all of them: the number sequence is shared, and a peer
    // that did not get number 6 would see a gap at 7. The others count and acknowledge it, then
    // drop it in DeliverOrderedMessage.
    session.SendDatagram(ps::AllPlayers, message, length, NetSendTries);
    if (unsequenced) return -1;
    lastSent_ = number;
    return number;
}

// Returns a filled entry, waiting as long as the table is full. The wait ends because a peer that
// holds up the oldest entry past peerTimeoutMs is removed.
KeptMessage* ReliableQueue::StoreSentMessage(NetSession& session, const uint8_t* message,
                                             size_t length) {
    if (session.GetNetPlayerCount() <= 1) return nullptr;
    MessagesState& state = GetMessagesState();
    const uint32_t start = NetTimeNow();
    for (;;) {
        for (int i = 0; i < NetKeptMessages; ++i) {
            KeptMessage& e = kept_[i];
            if (e.inUse) continue;
            e.inUse = 1;
            std::memcpy(e.message, message, length);
            e.length = static_cast<int16_t>(length);
            e.sendTime = NetTimeNow();
            std::memset(e.acknowledged, 0, sizeof e.acknowledged);
            const int local = session.GetLocalPlayerSlot();
            // This machine does not acknowledge its own messages, so its slot is marked at once;
            // otherwise AllAcknowledged could not become true.
            if (local >= 0 && local < NetMaxReliableSlots) e.acknowledged[local] = 1;
            return &e;
        }
        // Every entry waits for an acknowledgement: receive until one is freed, but a peer
        // that stays silent past the limit is treated as gone.
        ReceiveNetMessages(session);
        NetWaitRound();
        if (TimePassed(NetTimeNow(), start, state.peerTimeoutMs)) {
            int oldest = -1;
            for (int i = 0; i < NetKeptMessages; ++i) {
                // Send times are compared by signed difference, so the oldest entry is still found
                // when the clock wraps between two sends.
                if (kept_[i].inUse &&
                    (oldest < 0 ||
                     static_cast<int32_t>(kept_[i].sendTime - kept_[oldest].sendTime) < 0)) {
                    oldest = i;
                }
            }
            if (oldest >= 0) {
                // A copy is needed because removing a player shifts the acknowledgement marks in
                // the kept entries and may free this one while the silent peers are being handled.
                KeptMessage copy = kept_[oldest];
                TreatSilentPeersAsGone(session, copy);
                // The oldest entry is given up so that the send can go on (unless the departure
                // freed it and a send inside it took the entry again).
                if (kept_[oldest].inUse && GetNetHeaderSequence(kept_[oldest].message) ==
                                               GetNetHeaderSequence(copy.message)) {
                    kept_[oldest].inUse = 0;
                }
            }
            // The start time is not renewed, so if the freed entry was taken again by a nested
            // send, the next full round gives up another one without a second time-out.
            continue;
        }
        NetSleep(1);
    }
}

// Blocks until the players in the table have acknowledged the message, running handlers meanwhile.
// A number that is no longer kept counts as acknowledged, since entries are freed once complete.
// False means that the time-out passed and the silent peers were removed.
bool ReliableQueue::WaitForAcknowledgement(NetSession& session, uint32_t sequence) {
    MessagesState& state = GetMessagesState();
    const uint32_t start = NetTimeNow();
    for (;;) {
        // The entry is looked up afresh in each round: receiving can free it and let another
        // message take its place, so a pointer kept across rounds could show the wrong message.
        const KeptMessage* entry = nullptr;
        for (int i = 0; i < NetKeptMessages; ++i) {
            if (kept_[i].inUse && GetNetHeaderSequence(kept_[i].message) == sequence) {
                entry = &kept_[i];
            }
        }
        if (!entry || AllAcknowledged(*entry, session.GetNetPlayerCount())) return true;
        if (TimePassed(NetTimeNow(), start, state.peerTimeoutMs)) {
            KeptMessage copy = *entry;
            TreatSilentPeersAsGone(session, copy);
            return false;
        }
        ReceiveNetMessages(session);
        NetWaitRound();
        NetSleep(1);
    }
}

void ReliableQueue::TreatSilentPeersAsGone(NetSession& session, const KeptMessage& entry) {
    // Collect the ids first: removing a slot moves the ones above it.
    uint32_t silent[NetMaxReliableSlots];
    int n = 0;
    const int count = session.GetNetPlayerCount();
    for (int slot = 0; slot < count && slot < NetMaxReliableSlots; ++slot) {
        // For example, with three players, local slot 0 and marks 1, 0, 1, the id of slot 1 alone
        // is collected.
        if (!entry.acknowledged[slot] && slot != session.GetLocalPlayerSlot()) {
            silent[n++] = session.GetPlayerEntry(slot).id;
        }
    }
    for (int i = 0; i < n; ++i) {
        // The slot is looked up again by id, as an earlier removal in this loop may have moved the
        // player down.
        CountDroppedNetMessage(&NetDropCounters::peersTimedOut, GetNetHeaderCode(entry.message),
                               session.FindSlotOfPlayerId(silent[i]),
                               "peer did not acknowledge in time and is treated as gone");
        session.TreatPlayerAsGone(silent[i]);
    }
}

// Marks at or above playerCount are ignored, so the answer depends on the table as it is now. With
// no players the answer is true.
bool ReliableQueue::AllAcknowledged(const KeptMessage& entry, int playerCount) const {
    for (int slot = 0; slot < playerCount && slot < NetMaxReliableSlots; ++slot) {
        if (!entry.acknowledged[slot]) return false;
    }
    return true;
}

void ReliableQueue::FreeFullyAcknowledged(NetSession& session) {
    for (int i = 0; i < NetKeptMessages; ++i) {
        if (kept_[i].inUse && AllAcknowledged(kept_[i], session.GetNetPlayerCount())) {
            kept_[i].inUse = 0;
        }
    }
}

// Sends a bare header whose sequence field carries the number being acknowledged or asked for, not
// a number of this machine's own. Control messages are therefore outside the ordered stream: they
// are not kept, and a lost one is made good by a later resend or arrival.
void ReliableQueue::SendControl(NetSession& session, int16_t code, uint32_t number, int slot) {
    const int64_t id = session.GetPlayerIdBySlot(slot);
    if (id < 0) return;
    uint8_t message[NetHeaderSize];
    NetMessageHeader h;
    h.code = code;
    h.sender = static_cast<uint16_t>(session.GetLocalPlayerSlot());
    h.sequence = number;
    h.destination = NetAllPlayers;
    WriteNetHeader(message, h);
    session.SendDatagram(static_cast<uint32_t>(id), message, sizeof message, NetSendTries);
}

// --- receiving ---

void ReliableQueue::ReceiveNetMessages(NetSession& session) {
    // Drains the waiting messages first, then retries the held ones, then repeats overdue sends.
    // That order lets acknowledgements that have already arrived free their entries before
    // ResendOverdue looks at them.
    ps::Session* layer = session.Layer();
    if (!layer) return;
    ps::ReceivedMessage msg;
    for (;;) {
        uint32_t waiting = 0;
        if (layer->GetMessageCount(session.GetLocalPlayerId(), waiting) != ps::Result::Ok ||
            waiting == 0) {
            break;
        }
        if (layer->Receive(msg) != ps::Result::Ok) break;
        if (msg.kind != ps::MessageKind::Data) {
            // The queue must act before the session does: it finds the departed player's slot and
            // the old player count in the table, which the session's own handling changes.
            OnSystemMessageQueue(session, msg);
            session.HandleSystemMessage(msg);
            // Handling a system message can end the session, so the layer is fetched again before
            // it is used.
            layer = session.Layer();
            if (!layer) return;
            continue;
        }
        if (msg.size == 0) break;
        // The sender is the player the transport names, never the slot written in the message.
        const int slot = SlotOfSender(session, msg.from);
        if (slot < 0) {
            CountDroppedNetMessage(&NetDropCounters::unknownSender,
                                   msg.size >= 2 ? GetNetHeaderCode(msg.data) : -1, -1,
                                   "sender is not in the player table");
            break;
        }
        const size_t length = msg.size;
        if (length < NetHeaderSize || length > NetMaxMessageSize) {
            CountDroppedNetMessage(&NetDropCounters::malformed,
                                   length >= 2 ? GetNetHeaderCode(msg.data) : -1, slot,
                                   "message shorter than its header or too long");
            continue;
        }
        SetNetHeaderSender(msg.data, static_cast<uint16_t>(slot));
        const int16_t code = GetNetHeaderCode(msg.data);
        const uint32_t number = GetNetHeaderSequence(msg.data);
        // Sorted out before the sequence test, because the number in these two refers to a message
        // sent from here. Taken as the peer's own number it would disturb the order of that peer's
        // messages.
        if (code == NetCodeAcknowledge || code == NetCodeResendRequest) {
            if (length != NetHeaderSize) {
                CountDroppedNetMessage(&NetDropCounters::malformed, code, slot,
                                       "control message with a payload");
                continue;
            }
            if (code == NetCodeAcknowledge) {
                OnAcknowledge(session, number, slot);
            } else {
                OnResendRequest(session, number, slot);
            }
            continue;
        }
        // Unsequenced messages are handed on at once, with no acknowledgement, duplicate check or
        // wait for earlier numbers.
        if (number == NetUnsequenced) {
            DeliverOrderedMessage(session, msg.data, length, slot);
            continue;
        }
        HandleSequenced(session, msg.data, length, slot, msg.from);
        if (!session.Layer()) return;
    }
    ReleaseDeferred(session);
    if (!session.Layer()) return;
    ResendOverdue(session);
}

void ReliableQueue::HandleSequenced(NetSession& session, uint8_t* message, size_t length, int slot,
                                    uint32_t fromId) {
    // Held in 64 bits and signed so that a 32-bit number compares correctly with a last delivered
    // number of -1.
    const int64_t number = GetNetHeaderSequence(message);
    const int64_t last = lastDelivered_[slot];
    const int16_t code = GetNetHeaderCode(message);
    if (last < 0) {
        // Where a sender's count stands is learnt from a message that gives it: a joining
        // machine takes the host's from the player table and every other player's from the
        // sequence base that player sends it. Anything earlier is dropped unacknowledged (it
        // was not meant for this machine, or it comes again); taking it as the start would
        // lose any message before it that is still on its way.
        const bool joining = session.GetNetPlayerCount() == 0;
        if (joining ? code != NetCodePlayerTable
                    : (code != NetCodePlayerTable && code != NetCodeSequenceBase)) {
            return;
        }
    }
    // Answering a duplicate matters: if the first acknowledgement was lost, the sender would keep
    // repeating the message and in the end treat this machine as gone.
    if (last >= 0 && number <= last) {
        // Already delivered: the acknowledgement may have been lost.
        SendControl(session, NetCodeAcknowledge, static_cast<uint32_t>(last), slot);
        return;
    }
    // With last 4 and number 7 arriving, 7 is put in the window and resend requests go out for 5
    // and 6. No acknowledgement is sent, so the sender still keeps 7.
    if (last >= 0 && number > last + 1) {
        ReorderSlot* window = &windows_[slot * NetReorderWindow];
        bool held = false;
        for (int i = 0; i < NetReorderWindow; ++i) {
            if (window[i].inUse && GetNetHeaderSequence(window[i].message) == number) held = true;
        }
        if (!held) {
            // When the window is full the message is simply not held. It stays unacknowledged, so
            // the sender repeats it later.
            for (int i = 0; i < NetReorderWindow; ++i) {
                if (window[i].inUse) continue;
                window[i].inUse = 1;
                window[i].length = static_cast<int16_t>(length);
                std::memcpy(window[i].message, message, length);
                break;
            }
        }
        // Ask for the missing ones, but never for more than a window can hold: a number far
        // ahead must not make us send thousands of requests.
        const int64_t lastMissing = std::min(number - 1, last + NetReorderWindow);
        for (int64_t k = last + 1; k <= lastMissing; ++k) {
            bool have = false;
            for (int i = 0; i < NetReorderWindow; ++i) {
                if (window[i].inUse && GetNetHeaderSequence(window[i].message) == k) have = true;
            }
            if (!have) {
                SendControl(session, NetCodeResendRequest, static_cast<uint32_t>(k), slot);
                ++stats_[slot].resendRequests;
            }
        }
        return;
    }
    // Here the message is the next one due, or the one that starts the count. If the slot is
    // already deferred, it is usually a repeat of the held message, which must not slip past the
    // wait.
    if (deferredSince_[slot] != 0 || MustWaitForHostChange(message, length, slot)) {
        Defer(message, length, slot);
        return;
    }
    DeliverInOrder(session, message, length, slot, fromId);
}

void ReliableQueue::Defer(const uint8_t* message, size_t length, int slot) {
    // Zero means that nothing is deferred, so the lowest bit is set to keep a clock reading of 0
    // from looking like that. The start is at most one millisecond late, which TimePassed
    // tolerates.
    if (deferredSince_[slot] == 0) deferredSince_[slot] = NetTimeNow() | 1;
    ReorderSlot* window = &windows_[slot * NetReorderWindow];
    const uint32_t number = GetNetHeaderSequence(message);
    // A message already in the window is not stored twice. DeliverInOrder relies on this when it
    // passes in a message that lies in the window itself, just to start the clock.
    for (int i = 0; i < NetReorderWindow; ++i) {
        if (window[i].inUse && GetNetHeaderSequence(window[i].message) == number) return;
    }
    for (int i = 0; i < NetReorderWindow; ++i) {
        if (window[i].inUse) continue;
        window[i].inUse = 1;
        window[i].length = static_cast<int16_t>(length);
        std::memcpy(window[i].message, message, length);
        return;
    }
}

// Retries the held message that is next for each deferred slot. It goes on when the host change no
// longer holds it back or when peerTimeoutMs has passed.
void ReliableQueue::ReleaseDeferred(NetSession& session) {
    const uint32_t now = NetTimeNow();
    const uint32_t timeout = GetMessagesState().peerTimeoutMs;
    for (int slot = 0; slot < NetMaxReliableSlots; ++slot) {
        if (deferredSince_[slot] == 0) continue;
        ReorderSlot* window = &windows_[slot * NetReorderWindow];
        int next = -1;
        for (int i = 0; i < NetReorderWindow; ++i) {
            if (window[i].inUse &&
                GetNetHeaderSequence(window[i].message) == lastDelivered_[slot] + 1) {
                next = i;
            }
        }
        // The next message may be absent, for instance because the window was full when it was
        // deferred. Ending the deferral lets its next repeat be judged afresh.
        if (next < 0) {
            deferredSince_[slot] = 0;
            continue;
        }
        const size_t len = static_cast<size_t>(window[next].length);
        // Past the departure time-out the old host is still there: the message is handed on
        // and refused like any other from a machine without the right.
        const bool timedOut = TimePassed(now, deferredSince_[slot], timeout);
        if (!timedOut && MustWaitForHostChange(window[next].message, len, slot)) continue;
        // Cleared before delivery, so that if a following message in the window has to wait as
        // well, DeliverInOrder starts a new period for it.
        deferredSince_[slot] = 0;
        uint8_t copy[NetMaxMessageSize];
        std::memcpy(copy, window[next].message, len);
        window[next].inUse = 0;
        const int64_t id = session.GetPlayerIdBySlot(slot);
        if (id < 0) continue;
        // After a time-out the flag also forces through the messages that follow in the window, so
        // they do not each wait for a time-out of their own.
        DeliverInOrder(session, copy, len, slot, static_cast<uint32_t>(id), timedOut);
        if (!session.Layer()) return;
    }
}

// Delivers one message and then the unbroken run behind it in the window. If 5 arrives while 6, 7
// and 9 are held, then 5, 6 and 7 are delivered, 9 stays, and one acknowledgement for 7 covers all
// three.
void ReliableQueue::DeliverInOrder(NetSession& session, uint8_t* message, size_t length, int slot,
                                   uint32_t fromId, bool force) {
    // The count moves before the handler runs. If the handler receives again, a repeat of this
    // message is then seen as a duplicate instead of being executed twice.
    lastDelivered_[slot] = GetNetHeaderSequence(message);
    DeliverOrderedMessage(session, message, length, slot);
    bool found = true;
    while (found) {
        // A handler may have changed the player table (a departure seen inside it): follow the
        // sender to its slot, and stop when it is gone.
        slot = SlotOfSender(session, fromId);
        if (slot < 0) return;
        found = false;
        ReorderSlot* window = &windows_[slot * NetReorderWindow];
        for (int i = 0; i < NetReorderWindow; ++i) {
            if (!window[i].inUse) continue;
            const int64_t n = GetNetHeaderSequence(window[i].message);
            if (n != lastDelivered_[slot] + 1) continue;
            const size_t len = static_cast<size_t>(window[i].length);
            if (!force && MustWaitForHostChange(window[i].message, len, slot)) {
                Defer(window[i].message, len, slot);
                break;
            }
            // The entry is freed before the handler runs, and a nested receive may reuse it or a
            // departure may shift the window, so the handler must work on a copy.
            uint8_t copy[NetMaxMessageSize];
            std::memcpy(copy, window[i].message, len);
            window[i].inUse = 0;
            lastDelivered_[slot] = n;
            DeliverOrderedMessage(session, copy, len, slot);
            found = true;
            break;
        }
    }
    // Entries up to the last delivered number can be left over from nested deliveries; they would
    // take up room without being needed again.
    ReorderSlot* window = &windows_[slot * NetReorderWindow];
    for (int i = 0; i < NetReorderWindow; ++i) {
        if (window[i].inUse && GetNetHeaderSequence(window[i].message) <= lastDelivered_[slot]) {
            window[i].inUse = 0;
        }
    }
    // At -1 there is no number to acknowledge.
    if (lastDelivered_[slot] >= 0) {
        SendControl(session, NetCodeAcknowledge, static_cast<uint32_t>(lastDelivered_[slot]), slot);
    }
}

// Gives -1 for an unknown sender and for a slot beyond the arrays of this class, so a result of 0
// or more can be used as an index.
int ReliableQueue::SlotOfSender(NetSession& session, uint32_t fromId) const {
    int slot = session.FindSlotOfPlayerId(fromId);
    ps::Session* layer = session.Layer();
    if (slot < 0 && session.GetNetPlayerCount() == 0 && layer && fromId == layer->GetHostId()) {
        slot = 0;  // a machine that is joining knows only the host, which holds slot 0
    }
    return slot < NetMaxReliableSlots ? slot : -1;
}

void ReliableQueue::DeliverOrderedMessage(NetSession& session, const uint8_t* message,
                                          size_t length, int senderSlot) {
    const uint32_t destination = GetNetHeaderDestination(message);
    // The check comes after the number has been counted, so a message for another player still
    // advances the sequence and is acknowledged.
    if (destination != NetAllPlayers && destination != session.GetLocalPlayerId()) return;
    ScopedDelivery delivery(senderSlot);
    session.HandleNetMessage(message, length, handler_);
}

// An acknowledgement is cumulative: number 7 from a slot also marks kept messages 5 and 6 for it,
// so a lost acknowledgement is made good by the next one.
void ReliableQueue::OnAcknowledge(NetSession& session, uint32_t number, int slot) {
    const uint32_t now = NetTimeNow();
    for (int i = 0; i < NetKeptMessages; ++i) {
        KeptMessage& e = kept_[i];
        if (!e.inUse) continue;
        const uint32_t n = GetNetHeaderSequence(e.message);
        if (n > number) continue;
        e.acknowledged[slot] = 1;
        // The delay is sampled for the exact number only, since the older ones may have been
        // acknowledged long before. It runs from the latest send time, which a resend to all
        // players renews.
        if (n == number) {
            SlotStatistics& st = stats_[slot];
            st.delays[st.delayIndex] = now - e.sendTime;
            st.delayIndex = static_cast<int16_t>((st.delayIndex + 1) % NetDelaySamples);
        }
    }
    FreeFullyAcknowledged(session);
}

// Repeats the message to the asking player alone and leaves its send time as it is. If it is no
// longer kept, nothing is sent.
void ReliableQueue::OnResendRequest(NetSession& session, uint32_t number, int slot) {
    const int64_t id = session.GetPlayerIdBySlot(slot);
    if (id < 0) return;
    for (int i = 0; i < NetKeptMessages; ++i) {
        KeptMessage& e = kept_[i];
        if (e.inUse && GetNetHeaderSequence(e.message) == number) {
            session.SendDatagram(static_cast<uint32_t>(id), e.message,
                                 static_cast<size_t>(e.length), NetSendTries);
            return;
        }
    }
}

// Repeats go to all players, including those that already acknowledged. They answer the duplicate
// with their last delivered number, which also replaces a lost acknowledgement.
void ReliableQueue::ResendOverdue(NetSession& session) {
    const uint32_t now = NetTimeNow();
    for (int i = 0; i < NetKeptMessages; ++i) {
        KeptMessage& e = kept_[i];
        if (!e.inUse || !TimePassed(now, e.sendTime, NetResendIntervalMs)) continue;
        e.sendTime = now;
        session.SendDatagram(ps::AllPlayers, e.message, static_cast<size_t>(e.length),
                             NetSendTries);
    }
}

// For a sender whose whole sequence will be seen from here: with 0 as the last delivered number,
// its message 1 is next, and no player table or sequence base is needed to start the count.
void ReliableQueue::ExpectFromStart(int slot) {
    if (slot < 0 || slot >= NetMaxReliableSlots) return;
    for (int i = 0; i < NetReorderWindow; ++i) windows_[slot * NetReorderWindow + i].inUse = 0;
    lastDelivered_[slot] = 0;
    stats_[slot] = SlotStatistics{};
}

void ReliableQueue::SyncSequenceBase(int senderSlot, uint32_t value) {
    if (senderSlot < 0 || senderSlot >= NetMaxReliableSlots) return;
    // The value is the sender's last sent number, signed like every last number: -1 (all bits
    // set) means it has sent nothing yet, which must not move our count to 0.
    const int64_t base = static_cast<int32_t>(value);
    ReorderSlot* window = &windows_[senderSlot * NetReorderWindow];
    for (int i = 0; i < NetReorderWindow; ++i) {
        if (window[i].inUse &&
            static_cast<int64_t>(GetNetHeaderSequence(window[i].message)) < base) {
            window[i].inUse = 0;
        }
    }
    if (lastDelivered_[senderSlot] <= base) lastDelivered_[senderSlot] = base + 1;
}

uint32_t ReliableQueue::GetPlayerAverageDelay(int slot) const {
    if (slot < 0 || slot >= NetMaxReliableSlots) return 0;
    // Summed in 64 bits, so that several large delays cannot overflow. The divisor is the full
    // ring size, however many samples have been taken.
    uint64_t sum = 0;
    for (uint32_t d : stats_[slot].delays) sum += d;
    return static_cast<uint32_t>(sum / NetDelaySamples);
}

uint32_t ReliableQueue::GetLinkStatFromSlot(int slot) const {
    if (slot < 0 || slot >= NetMaxReliableSlots) return 0;
    return stats_[slot].resendRequests;
}

// Gives -1 both for a slot out of range and for a sender whose count is not known yet.
int32_t ReliableQueue::GetLastSequenceFromSlot(int slot) const {
    if (slot < 0 || slot >= NetMaxReliableSlots) return -1;
    return static_cast<int32_t>(lastDelivered_[slot]);
}

// --- departures and host changes ---

void ReliableQueue::OnSystemMessageQueue(NetSession& session, const ps::ReceivedMessage& msg) {
    if (msg.kind == ps::MessageKind::PlayerDestroyed) {
        const int slot = session.FindSlotOfPlayerId(msg.playerId);
        if (slot >= 0) RemovePlayerSlot(session, slot);
        // The remaining peers may lack messages that were on their way during the change, so
        // whatever is still unacknowledged is sent again without waiting for the resend interval.
        ResendAllPending(session);
    } else if (msg.kind == ps::MessageKind::BecameHost) {
        ResendAllPending(session);
    }
}

// Closes the gap in all per-slot state. The player count must still include the departed player.
// With four players and slot 1 leaving, slots 2 and 3 become 1 and 2, and slot 3 is cleared for a
// later player.
void ReliableQueue::RemovePlayerSlot(NetSession& session, int slot) {
    const int n = std::min<int>(session.GetNetPlayerCount(), NetMaxReliableSlots);
    if (slot < 0 || slot >= n) return;
    for (int s = slot; s < n - 1; ++s) {
        std::memcpy(&windows_[s * NetReorderWindow], &windows_[(s + 1) * NetReorderWindow],
                    sizeof(ReorderSlot) * NetReorderWindow);
        lastDelivered_[s] = lastDelivered_[s + 1];
        stats_[s] = stats_[s + 1];
        deferredSince_[s] = deferredSince_[s + 1];
    }
    const int local = session.GetLocalPlayerSlot();
    for (int i = 0; i < NetKeptMessages; ++i) {
        KeptMessage& e = kept_[i];
        if (!e.inUse) continue;
        for (int s = slot; s < n - 1; ++s) e.acknowledged[s] = e.acknowledged[s + 1];
        e.acknowledged[n - 1] = 0;
        if (slot <= local) {
            SetNetHeaderSender(e.message, static_cast<uint16_t>(local - 1));
        }
        // The departed player may have been the last one awaited. Marks 1, 0, 1, 1 without slot 1
        // become 1, 1, 1, and the entry is freed here, as no further acknowledgement need come to
        // free it.
        bool all = true;
        for (int s = 0; s < n - 1; ++s) all = all && e.acknowledged[s];
        if (all) e.inUse = 0;
    }
    for (int i = 0; i < NetReorderWindow; ++i) windows_[(n - 1) * NetReorderWindow + i].inUse = 0;
    lastDelivered_[n - 1] = -1;
    stats_[n - 1] = SlotStatistics{};
    deferredSince_[n - 1] = 0;
}

// Renewing the send times also keeps ResendOverdue, at the end of the same receive round, from
// sending these messages a second time.
void ReliableQueue::ResendAllPending(NetSession& session) {
    const uint32_t now = NetTimeNow();
    for (int i = 0; i < NetKeptMessages; ++i) {
        KeptMessage& e = kept_[i];
        if (!e.inUse) continue;
        // Each message keeps its destination: peers that already have it drop it as a
        // duplicate, the others handle it.
        e.sendTime = now;
        session.SendDatagram(ps::AllPlayers, e.message, static_cast<size_t>(e.length),
                             NetResendAllTries);
    }
}
