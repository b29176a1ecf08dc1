// What a session does with each datagram it receives, and how a machine joins.

#include <algorithm>

#include "platform/session/session_impl.h"

namespace platform::session {

using namespace session_detail;

// Drains the transport in bounded rounds, sorts datagrams by kind and turns the accepted ones into
// session state, messages for the caller or answers. Enumeration and join kinds may come from
// strangers; the others must pass HandleMemberDatagram, which ties them to a registered member.
// Controls go on through HandleControl, which enforces sequence order, to ApplyControl, which
// checks the sender's right to the change. A joiner moves from Joining to Open in
// HandleJoinAccept, or to Idle in HandleJoinRefuse. Replies share one writer, so each is sent
// before the next is written.
void Session::Impl::ReceiveAll() {
    for (size_t i = 0; i < MaxDatagramsPerPoll && transport; ++i) {
        size_t size = 0;
        PeerAddress from;
        if (transport->ReceiveFrom(buffer, sizeof buffer, size, from) != TransportStatus::Done) {
            return;
        }
        ++stats.datagramsReceived;
        HandleDatagram(from, buffer, size);
    }
}

void Session::Impl::HandleDatagram(const PeerAddress& from, const uint8_t* data, size_t size) {
    wire::Header header;
    if (size >= sizeof buffer || !wire::ReadHeader(data, size, header)) {
        ++stats.malformedDropped;
        return;
    }
    const uint8_t* payload = data + wire::HeaderSize;
    const size_t payloadSize = header.payloadSize;
    // In the cases below, break means that the payload did not parse and leads to the malformed
    // counter after the switch. A return means the datagram was dealt with, even if it was
    // ignored.
    switch (header.kind) {
        case wire::Kind::EnumRequest: {
            SessionGuid application;
            if (!wire::ReadEnumRequest(payload, payloadSize, application)) break;
            // Members stay silent and leave the answer to the host. A request for another
            // application gets no reply at all.
            if (state == State::Open && host && application == desc.application) {
                wire::WriteEnumReply(writer, tag, localId, Info());
                SendDatagram(from);
            }
            return;
        }
        case wire::Kind::EnumReply: {
            wire::SessionInfo info;
            if (!wire::ReadEnumReply(payload, payloadSize, info)) break;
            if (enumerating && info.application == enumApplication) NoteSession(from, info);
            return;
        }
        case wire::Kind::JoinRequest: {
            SessionGuid application;
            SessionGuid instance;
            if (!wire::ReadJoinRequest(payload, payloadSize, application, instance)) break;
            HandleJoinRequest(from, application, instance);
            return;
        }
        case wire::Kind::JoinAccept: {
            wire::JoinAccept accept;
            if (!wire::ReadJoinAccept(payload, payloadSize, accept)) break;
            HandleJoinAccept(from, header, accept);
            return;
        }
        case wire::Kind::JoinRefuse: {
            wire::RefuseReason reason;
            SessionGuid instance;
            if (!wire::ReadJoinRefuse(payload, payloadSize, reason, instance)) break;
            HandleJoinRefuse(from, reason, instance);
            return;
        }
        default:
            HandleMemberDatagram(from, header, payload, payloadSize);
            return;
    }
    ++stats.malformedDropped;
}

void Session::Impl::HandleMemberDatagram(const PeerAddress& from, const wire::Header& header,
                                         const uint8_t* payload, size_t size) {
    // Parse first, so that a malformed datagram counts as such whoever sent it.
    wire::Control control;
    uint32_t sequence = 0;
    uint32_t to = 0;
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    bool ok = false;
    switch (header.kind) {
        case wire::Kind::Control:
            ok = wire::ReadControl(payload, size, control);
            break;
        case wire::Kind::ControlAck:
            ok = wire::ReadControlAck(payload, size, sequence);
            break;
        case wire::Kind::Data:
            ok = wire::ReadData(payload, size, to, bytes, count);
            break;
        case wire::Kind::KeepAlive:
        case wire::Kind::Goodbye:
            ok = size == 0;
            break;
        default:
            ok = false;
            break;
    }
    if (!ok) {
        ++stats.malformedDropped;
        return;
    }
    // The sender is the member registered at the datagram's address; the id it writes into the
    // header must agree, and so must the session.
    Member* member = state == State::Open ? FindMemberAt(from) : nullptr;
    // Before the session is open nobody counts as a member. A control that overtakes the join
    // accept is therefore dropped here without an acknowledgement and comes again through the
    // sender's resend.
    if (member == nullptr || header.tag != tag || header.sender != member->id) {
        ++stats.unknownSenderDropped;
        return;
    }
    // Whatever passes the checks above is a sign of life, including repeated controls and data
    // refused below. Maintain measures the departure time-out from this moment.
    member->lastHeardMs = Now();
    switch (header.kind) {
        case wire::Kind::Control:
            HandleControl(*member, control);
            break;
        case wire::Kind::ControlAck:
            // An acknowledgement covers its number and the ones before it, because the receiver
            // takes controls strictly in order. With 4, 5 and 6 waiting, an acknowledgement of 5
            // removes 4 and 5 and leaves 6 for the resend.
            while (!member->outControls.empty() &&
                   member->outControls.front().sequence <= sequence) {
                member->outControls.pop_front();
            }
            break;
        case wire::Kind::Data:
            // Data needs a created player at both ends. With localId 17, data addressed to 18 is
            // counted as refused even though its sender is known.
            if ((to == AllPlayers || to == localId) && localCreated && member->created) {
                QueueData(member->id, bytes, count);
            } else {
                ++stats.refusedDropped;
            }
            break;
        case wire::Kind::Goodbye:
            // This erases the entry that member points to, so the pointer must not be used
            // afterwards. If the sender was the host, the election runs inside this call.
            RemoveMember(member->id);
            break;
        default:
            break;  // a keep-alive only shows that the member is there
    }
}

void Session::Impl::HandleControl(Member& member, const wire::Control& control) {
    if (control.sequence != member.expectedInSequence) {
        // Old ones are acknowledged again; early ones wait for the sender's resend, so that the
        // membership changes are applied in the order they were made.
        if (control.sequence < member.expectedInSequence) {
            // With 5 expected, a repeated 3 is answered with 4, which clears the sender's queue up
            // to the last control applied here. An early 7 gets no answer, since acknowledging it
            // would make the sender drop 5 and 6 as well.
            SendAck(member, member.expectedInSequence - 1);
        }
        return;
    }
    ++member.expectedInSequence;
    const uint32_t senderId = member.id;
    // The acknowledgement goes out before the change is applied, because applying it can erase the
    // member or reset the tag and local id that the acknowledgement carries. It confirms receipt
    // in order, not acceptance: a control refused by ApplyControl is not sent again.
    SendAck(member, control.sequence);
    ApplyControl(senderId, control);  // may remove `member`
}

void Session::Impl::ApplyControl(uint32_t senderId, const wire::Control& control) {
    const bool fromHost = senderId == hostId;
    switch (control.type) {
        case wire::ControlType::MemberAdded: {
            // A machine may already be known here: when a lost accept is repeated, the new copy
            // lists machines whose MemberAdded notices are still being resent. Refusing the notice
            // prevents a second entry with the same id or address.
            if (!fromHost || control.id == localId || FindMember(control.id) != nullptr ||
                !IsPlayerId(control.id) || FindMemberAt({control.address, control.port})) {
                ++stats.refusedDropped;
                return;
            }
            Member added;
            added.id = control.id;
            added.address = PeerAddress{control.address, control.port};
            added.lastHeardMs = Now();
            added.lastSentMs = Now();
            members.push_back(std::move(added));
            NoteId(control.id);
            return;
        }
        case wire::ControlType::PlayerCreateNotice: {
            Member* creator = FindMember(senderId);
            if (!host || creator == nullptr) {
                ++stats.refusedDropped;
                return;
            }
            if (creator->created) return;  // already announced (a repeat after a host change)
            // The flag is set before QueueSystem runs, so that the player count in the message
            // includes the new player.
            creator->created = true;
            creator->name = control.name;
            QueueSystem(MessageKind::PlayerCreated, creator->id, creator->name);
            AnnounceCreated(creator->id, creator->name, creator->id);
            return;
        }
        case wire::ControlType::PlayerCreated: {
            Member* created = FindMember(control.id);
            if (!fromHost || created == nullptr) {
                ++stats.refusedDropped;
                return;
            }
            if (created->created) return;
            created->created = true;
            created->name = control.name;
            QueueSystem(MessageKind::PlayerCreated, created->id, created->name);
            return;
        }
        case wire::ControlType::PlayerDestroyed: {
            // From the host, or about the host from the machine that the lowest-id rule makes
            // the next host (it found the departure first).
            const bool allowed =
                fromHost || (control.id == hostId && senderId == LowestCreated(hostId));
            // Say host 16 is gone and players 17 and 18 remain. Player 18 accepts the notice about
            // 16 from 17, since 17 is the lowest id once 16 is left out; 17 would refuse the same
            // notice from 18.
            if (!allowed) {
                ++stats.refusedDropped;
                return;
            }
            if (control.id == localId) {
                LoseSession();
            } else {
                // If the departed player is the host, the removal elects the sender of the notice
                // as the new host, so its later controls pass the fromHost check.
                RemoveMember(control.id);
            }
            return;
        }
        case wire::ControlType::DescUpdate:
            if (!fromHost) {
                ++stats.refusedDropped;
                return;
            }
            // The instance and application stay as they are, so the tag derived from the instance
            // remains valid.
            desc.flags = control.flags;
            desc.maxPlayers = control.maxPlayers;
            desc.name = control.name;
            return;
    }
}

// Runs on the host and answers with an accept or a refusal. A joiner repeats its request until it
// hears one, so the same request may arrive several times and must not create several members.
void Session::Impl::HandleJoinRequest(const PeerAddress& from, const SessionGuid& application,
                                      const SessionGuid& instance) {
    if (state != State::Open || !host) return;  // only the host lets machines in
    if (!(instance == desc.instance) || !(application == desc.application)) {
        // The refusal carries back the instance that was asked for, because HandleJoinRefuse
        // ignores an answer whose instance is not the one it is joining.
        wire::WriteJoinRefuse(writer, tag, localId, wire::RefuseReason::NoSession, instance);
        SendDatagram(from);
        return;
    }
    if (Member* existing = FindMemberAt(from)) {
        if (!existing->created) {
            SendAccept(*existing);  // the accept was lost: the same answer again
            return;
        }
        // A machine with a player never asks again: this is a new one at a reused address (the
        // old one left without being heard). Its sequence numbers start afresh, so it must too.
        RemoveMember(existing->id);
    }
    // The limit counts machines, including those that have not created a player yet, and the 1 is
    // the host itself. With a limit of 4, a host with three members refuses the next machine.
    if ((desc.flags & SessionNewPlayersDisabled) != 0 || 1 + members.size() >= MaxPlayers()) {
        wire::WriteJoinRefuse(writer, tag, localId, wire::RefuseReason::NoNewPlayers, instance);
        SendDatagram(from);
        return;
    }
    Member added;
    // Ids of departed machines are not handed out again. If 18 was the highest id seen and has
    // left, the newcomer gets 19.
    added.id = std::max(highestId, localId) + 1;
    added.address = from;
    added.lastHeardMs = Now();
    added.lastSentMs = Now();
    NoteId(added.id);
    // The others are told before the newcomer enters the list, so it gets no notice about itself.
    // It learns of the existing members from the accept.
    for (Member& m : members) {
        wire::Control notice;
        notice.type = wire::ControlType::MemberAdded;
        notice.id = added.id;
        notice.address = from.address;
        notice.port = from.port;
        QueueControl(m, notice);
    }
    members.push_back(std::move(added));
    SendAccept(members.back());
}

void Session::Impl::HandleJoinAccept(const PeerAddress& from, const wire::Header& header,
                                     const wire::JoinAccept& accept) {
    // The state check inside FromJoinHost also turns away a second accept once the session is
    // open. Taking it would clear the member list and the sequence numbers already in use.
    if (!FromJoinHost(from) || !(accept.info.instance == joinInstance) ||
        header.tag != wire::TagOf(accept.info.instance) || header.sender != accept.hostId) {
        ++stats.refusedDropped;
        return;
    }
    desc.instance = accept.info.instance;
    desc.application = accept.info.application;
    desc.flags = accept.info.flags;
    desc.maxPlayers = accept.info.maxPlayers;
    desc.name = accept.info.name;
    tag = wire::TagOf(desc.instance);
    localId = accept.yourId;
    localCreated = false;
    hostId = accept.hostId;
    host = false;
    members.clear();
    const uint32_t now = Now();
    // The list includes the receiver, whose id is noted but not stored as a member. Noting the ids
    // matters if this machine later becomes host and has to choose a fresh one.
    for (const wire::MemberEntry& entry : accept.members) {
        NoteId(entry.id);
        if (entry.id == localId) continue;
        Member member;
        member.id = entry.id;
        // The host writes zeros for its own address, so the address the accept came from takes
        // their place.
        member.address = entry.id == hostId ? from : PeerAddress{entry.address, entry.port};
        member.name = entry.name;
        // Players that already exist are taken over silently: no PlayerCreated message is queued
        // for them.
        member.created = entry.created;
        member.lastHeardMs = now;
        member.lastSentMs = now;
        members.push_back(std::move(member));
    }
    state = State::Open;
    joinOutcome = Result::Ok;
    joinUnreported = true;
}

void Session::Impl::HandleJoinRefuse(const PeerAddress& from, wire::RefuseReason reason,
                                     const SessionGuid& instance) {
    // The instance check keeps a late refusal from an earlier attempt from ending the join now
    // under way.
    if (!FromJoinHost(from) || !(instance == joinInstance)) return;
    // Asked by broadcast, another session's host may say "not mine": only the known host's
    // word ends the join.
    if (reason == wire::RefuseReason::NoSession && !joinHostKnown) return;
    state = State::Idle;
    joinOutcome =
        reason == wire::RefuseReason::NoNewPlayers ? Result::NoNewPlayers : Result::NoSessions;
    joinUnreported = true;
}

// The time stamp spaces the repeats that MaintainJoin sends while no answer has come.
void Session::Impl::SendJoinRequest() {
    wire::WriteJoinRequest(writer, joinApplication, joinInstance);
    SendDatagram(joinHost);
    lastJoinRequestMs = Now();
}

// Keeps one entry per session instance, so repeated replies refresh the entry instead of adding
// another. A reply that changes nothing only renews its lifetime and address.
void Session::Impl::NoteSession(const PeerAddress& from, const wire::SessionInfo& info) {
    SessionDesc found;
    found.flags = info.flags;
    found.instance = info.instance;
    found.application = info.application;
    found.maxPlayers = info.maxPlayers;
    found.currentPlayers = info.currentPlayers;
    found.name = info.name;
    for (KnownSession& k : known) {
        if (k.desc.instance == info.instance) {
            const bool changed = k.desc.flags != found.flags || k.desc.name != found.name ||
                                 k.desc.maxPlayers != found.maxPlayers ||
                                 k.desc.currentPlayers != found.currentPlayers;
            k.desc = found;
            k.host = from;
            k.lastHeardMs = Now();
            // Clearing the flag makes an asynchronous enumeration report the session again, for
            // example when its player count goes from 2 to 3.
            if (changed) k.reported = false;
            return;
        }
    }
    // When the list is full, new sessions are ignored until MaintainEnumeration drops one that has
    // fallen silent.
    if (known.size() >= MaxKnownSessions) return;
    known.push_back(KnownSession{found, from, Now(), false});
}

}  // namespace platform::session
