// Sending, membership changes, host election, enumeration and the periodic work of a session.

#include <algorithm>

#include "platform/session/session_impl.h"

namespace platform::session {

using namespace session_detail;

// Carries the outgoing side of a session and its changes over time. Messages are built in the
// shared writer and pass through SendDatagram, which queues them while the transport is busy;
// controls are also kept per member until acknowledged. RemoveMember is the common path for single
// departures and starts ElectHost when the host goes. Poll drives the rest in a fixed order:
// flush, receive, time-outs and resends, then reports to the caller. Close says goodbye first and
// clears the state afterwards.
bool Session::Impl::EnsureTransport(uint16_t port) {
    if (transport && (port == 0 || transport->LocalAddress().port == port)) return true;
    transport.reset();
    sendQueue.clear();
    int error = 0;
    transport = options.transports->OpenTransport(port, error);
    if (!transport) {
        lastSystemError = error;
        return false;
    }
    return true;
}

// Sends what the writer holds; keeps it in the send queue while the transport is busy.
void Session::Impl::SendDatagram(const PeerAddress& to) {
    if (!transport) return;
    const std::vector<uint8_t>& bytes = writer.Buffer();
    // Once something is waiting, new datagrams line up behind it instead of overtaking it.
    if (sendQueue.empty()) {
        const TransportStatus status = transport->SendTo(to, bytes.data(), bytes.size());
        if (status == TransportStatus::Done) {
            ++stats.datagramsSent;
            return;
        }
        if (status == TransportStatus::Failed) {
            lastSystemError = transport->LastError();
            return;
        }
    }
    // The queue takes its own copy, since the writer is reused for the next message. Beyond the
    // capacity the datagram is dropped silently: controls come back through the resend, but data
    // does not.
    if (sendQueue.size() < options.sendQueueCapacity) sendQueue.push_back(Outgoing{to, bytes});
}

void Session::Impl::SendTo(Member& member) {
    SendDatagram(member.address);
    // The stamp is set even if the datagram was only queued or dropped. Maintain uses it to decide
    // when a keep-alive is due.
    member.lastSentMs = Now();
}

void Session::Impl::FlushSendQueue() {
    while (transport && !sendQueue.empty()) {
        const Outgoing& next = sendQueue.front();
        const TransportStatus status =
            transport->SendTo(next.to, next.bytes.data(), next.bytes.size());
        // A busy transport keeps the front entry for the next poll. A failed send is removed like
        // a finished one, so that one bad destination cannot block those behind it.
        if (status == TransportStatus::WouldBlock) return;
        if (status == TransportStatus::Done) {
            ++stats.datagramsSent;
        } else {
            lastSystemError = transport->LastError();
        }
        sendQueue.pop_front();
    }
}

// Numbers the control, sends it at once and keeps it until HandleMemberDatagram sees its
// acknowledgement. Resends use the stored copy with the same number, which lets the receiver
// recognise repeats. The move comes last because the writer still needs the contents.
void Session::Impl::QueueControl(Member& member, wire::Control control) {
    control.sequence = member.nextOutSequence++;
    wire::WriteControl(writer, tag, localId, control);
    SendTo(member);
    member.lastControlSendMs = Now();
    member.outControls.push_back(std::move(control));
}

// Acknowledgements are not tracked. If one is lost, the sender repeats its control and
// HandleControl answers again.
void Session::Impl::SendAck(Member& member, uint32_t sequence) {
    wire::WriteControlAck(writer, tag, localId, sequence);
    SendTo(member);
}

wire::SessionInfo Session::Impl::Info() const {
    wire::SessionInfo info;
    info.instance = desc.instance;
    info.application = desc.application;
    info.flags = desc.flags;
    // A stored limit of 0 is sent as the real maximum. Available on the other side compares the
    // player count with this number, and 0 would make the session look full.
    info.maxPlayers = MaxPlayers();
    info.currentPlayers = CreatedCount();
    info.name = desc.name;
    return info;
}

// The member must already be in the list, so that its own id appears there too.
void Session::Impl::SendAccept(Member& member) {
    wire::JoinAccept accept;
    accept.info = Info();
    accept.yourId = member.id;
    accept.hostId = localId;
    // The receiver reaches the host at the address the accept comes from.
    accept.members.push_back(wire::MemberEntry{localId, 0, 0, localCreated, localName});
    for (const Member& m : members) {
        accept.members.push_back(
            wire::MemberEntry{m.id, m.address.address, m.address.port, m.created, m.name});
    }
    wire::WriteJoinAccept(writer, tag, localId, accept);
    SendTo(member);
}

void Session::Impl::QueueSystem(MessageKind kind, uint32_t playerId, const std::string& name) {
    ReceivedMessage message;
    message.kind = kind;
    message.from = SystemPlayerId;
    message.to = localId;
    message.playerId = playerId;
    // The count is taken now, so callers change the membership first and queue the message
    // afterwards.
    message.currentPlayers = CreatedCount();
    message.playerName = name;
    received.push_back(std::move(message));
}

void Session::Impl::QueueData(uint32_t from, const uint8_t* bytes, size_t size) {
    // The limit applies to data alone. System messages are still queued when it is reached, so the
    // caller does not miss a departure or a change of host.
    if (receivedData >= MaxReceiveQueue) {
        ++stats.receiveQueueDropped;
        return;
    }
    received.emplace_back();
    ReceivedMessage& message = received.back();
    message.kind = MessageKind::Data;
    message.from = from;
    message.to = localId;
    message.size = static_cast<uint16_t>(size);
    std::copy(bytes, bytes + size, message.data);
    ++receivedData;
}

void Session::Impl::ResetSession() {
    state = State::Idle;
    host = false;
    desc = SessionDesc{};
    tag = 0;
    localId = 0;
    localCreated = false;
    localName.clear();
    hostId = 0;
    highestId = 0;
    members.clear();
}

// This machine is no longer part of the session (the host removed it): the caller sees every
// other player leave.
void Session::Impl::LoseSession() {
    // Each member is taken out before its message is queued, so the counts fall step by step. With
    // a local player and three others, the messages say 3, 2 and 1.
    while (!members.empty()) {
        const Member gone = std::move(members.back());
        members.pop_back();
        if (gone.created) QueueSystem(MessageKind::PlayerDestroyed, gone.id, gone.name);
    }
    ResetSession();  // the waiting messages stay for the caller to read
}

void Session::Impl::RemoveMember(uint32_t id) {
    auto it =
        std::find_if(members.begin(), members.end(), [id](const Member& m) { return m.id == id; });
    if (it == members.end()) return;
    // The entry is moved out because its name and created flag are still needed after the erase.
    const Member gone = std::move(*it);
    members.erase(it);
    // Only a host passes the departure on. When the host itself has gone, this flag is still false
    // here and the winner of the election sends the notices.
    if (host) {
        for (Member& m : members) {
            wire::Control notice;
            notice.type = wire::ControlType::PlayerDestroyed;
            notice.id = id;
            QueueControl(m, notice);
        }
    }
    if (gone.created) QueueSystem(MessageKind::PlayerDestroyed, gone.id, gone.name);
    if (id == hostId) ElectHost(id);
}

// The host `oldHost` is gone: the lowest remaining player id takes over, on every machine.
void Session::Impl::ElectHost(uint32_t oldHost) {
    // The old host must already be out of the list, as RemoveMember ensures. Machines without a
    // player cannot win: with 17 not yet created and 18 and 19 created, 18 becomes host.
    hostId = LowestCreated(0);
    if (hostId == 0) return;  // nobody left with a player
    if (hostId == localId) {
        host = true;
        QueueSystem(MessageKind::BecameHost, localId, localName);
        for (Member& m : members) {
            wire::Control notice;
            notice.type = wire::ControlType::PlayerDestroyed;
            notice.id = oldHost;
            QueueControl(m, notice);
        }
    } else if (localCreated) {
        // The old host may have gone before it announced our player; the new host ignores this
        // when it already knows.
        if (Member* next = FindMember(hostId)) {
            wire::Control notice;
            notice.type = wire::ControlType::PlayerCreateNotice;
            notice.name = localName;
            QueueControl(*next, notice);
        }
    }
}

void Session::Impl::AnnounceCreated(uint32_t id, const std::string& name, uint32_t exceptId) {
    for (Member& m : members) {
        // The creator is left out because it already knows of its own player.
        if (m.id == exceptId) continue;
        wire::Control notice;
        notice.type = wire::ControlType::PlayerCreated;
        notice.id = id;
        notice.name = name;
        notice.count = CreatedCount();
        QueueControl(m, notice);
    }
}

void Session::Impl::SendEnumRequest() {
    wire::WriteEnumRequest(writer, enumApplication);
    SendDatagram(EnumTarget());
    lastEnumRequestMs = Now();
}

// Hands sessions to the callback. The callback may call back into the session (even stop the
// enumeration), so it works on a copy and stops when the enumeration changed under it.
void Session::Impl::Report(EnumSessionsCallback callback, void* context, bool onlyNew,
                           bool endRound) {
    std::vector<SessionDesc> list;
    for (KnownSession& k : known) {
        if (onlyNew && k.reported) continue;
        if (enumAvailableOnly && !Available(k.desc)) continue;
        k.reported = true;
        list.push_back(k.desc);
    }
    // StopEnumeration raises this number. The comparison after each callback therefore notices a
    // stop even if a new enumeration has been started in the meantime.
    const uint64_t generation = enumGeneration;
    for (const SessionDesc& session : list) {
        if (!callback(&session, 0, context) || generation != enumGeneration) return;
    }
    // A null session marks the end of the round and is sent only if no callback ended the loop
    // early.
    if (endRound) callback(nullptr, EnumCallbackTimedOut, context);
}

void Session::Impl::StopEnumeration() {
    enumerating = false;
    enumAsync = false;
    enumCallback = nullptr;
    enumContext = nullptr;
    ++enumGeneration;
}

void Session::Impl::Maintain(uint32_t now) {
    // Departures: the host times out anyone, a member only the host.
    std::vector<uint32_t> silent;
    // The ids are collected first, because RemoveMember erases from the list being walked. A
    // member whose host 16 and player 17 are both silent removes only 16 now; if 17 is then
    // elected, its turn comes at the next poll.
    for (const Member& m : members) {
        if (Passed(now, m.lastHeardMs, options.departureTimeoutMs) && (host || m.id == hostId)) {
            silent.push_back(m.id);
        }
    }
    for (uint32_t id : silent) {
        if (FindMember(id) == nullptr) continue;
        ++stats.departuresByTimeout;
        RemoveMember(id);
        if (state != State::Open) return;
    }
    for (Member& m : members) {
        if (!m.outControls.empty() && Passed(now, m.lastControlSendMs, options.retryIntervalMs)) {
            size_t sent = 0;
            for (const wire::Control& control : m.outControls) {
                // The oldest controls go first, since the receiver cannot use later ones without
                // them. With 40 waiting, a round repeats the first 16.
                if (sent++ == MaxResendPerRound) break;
                wire::WriteControl(writer, tag, localId, control);
                SendTo(m);
                ++stats.controlResent;
            }
            m.lastControlSendMs = now;
        }
        if (Passed(now, m.lastSentMs, options.keepAliveIntervalMs)) {
            wire::WriteEmpty(writer, wire::Kind::KeepAlive, tag, localId);
            SendTo(m);
            ++stats.keepAlivesSent;
        }
    }
}

void Session::Impl::MaintainJoin(uint32_t now) {
    // The time-out is checked before the retry, so the poll that gives up sends no further
    // request.
    if (Passed(now, joinStartMs, options.joinTimeoutMs)) {
        state = State::Idle;
        joinOutcome = Result::Timeout;
        joinUnreported = true;
        return;
    }
    if (Passed(now, lastJoinRequestMs, options.retryIntervalMs)) SendJoinRequest();
}

void Session::Impl::MaintainEnumeration(uint32_t now) {
    known.erase(std::remove_if(known.begin(), known.end(),
                               [&](const KnownSession& k) {
                                   return Passed(now, k.lastHeardMs, options.sessionListLifetimeMs);
                               }),
                known.end());
    if (Passed(now, lastEnumRequestMs, options.enumIntervalMs)) SendEnumRequest();
}

void Session::Impl::Poll() {
    // Stops a nested call from receiving into the buffer that the outer one is still reading.
    if (polling) return;
    polling = true;
    if (transport) {
        FlushSendQueue();
        ReceiveAll();
        // The time is read after receiving, so it is not earlier than the lastHeardMs stamps just
        // set. A reading 1 ms older would wrap in Passed to 0xFFFFFFFF and look like a long
        // silence.
        const uint32_t now = Now();
        if (state == State::Open) Maintain(now);
        if (state == State::Joining) MaintainJoin(now);
        if (enumerating) MaintainEnumeration(now);
    }
    polling = false;
    // The callback runs after the polling flag is cleared, so it may poll the session itself.
    if (enumerating && enumAsync && enumCallback != nullptr) {
        Report(enumCallback, enumContext, true, false);
    }
}

void Session::Impl::Close() {
    if (state == State::Open && transport) {
        // The goodbye needs the tag, the local id and the member list, so it must come before
        // ResetSession. One written datagram serves for every copy.
        wire::WriteEmpty(writer, wire::Kind::Goodbye, tag, localId);
        for (Member& m : members) {
            for (int i = 0; i < GoodbyeCopies; ++i) SendTo(m);
        }
        // This is the last chance for waiting datagrams, because the queue and the transport are
        // discarded below.
        FlushSendQueue();
    }
    StopEnumeration();
    known.clear();
    ResetSession();
    joinUnreported = false;
    received.clear();
    receivedData = 0;
    sendQueue.clear();
    transport.reset();
}

}  // namespace platform::session
