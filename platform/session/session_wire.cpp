/*
 * Builds datagrams in a byte buffer and parses received ones back into structs. A writer with a
 * payload calls Begin, which clears the buffer and puts down a header of size 0, appends its
 * fields, then calls End to patch in the real size. On receipt ReadHeader has to run first: it
 * settles the kind and checks the payload length, and the reader for that kind then takes the
 * bytes behind the header. Readers test for failure after several reads, relying on ByteReader to
 * remember an earlier one. False from a reader can leave its outputs partly overwritten.
 */
#include "platform/session/session_wire.h"

namespace platform::session::wire {
namespace {

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

constexpr size_t SessionInfoSize = GuidSize * 2 + 4 * 3 + NameFieldSize;  // 76
// A join accept is SessionInfoSize, two ids, a count byte and this much per member: with two
// members 76 + 4 + 4 + 1 + 2 * 43 = 171 bytes of payload.
constexpr size_t MemberEntrySize = 4 + 4 + 2 + 1 + NameFieldSize;         // 43

void WriteGuid(ByteWriter& out, const SessionGuid& guid) {
    out.Bytes(guid.bytes, GuidSize);
}

void ReadGuid(ByteReader& in, SessionGuid& guid, const char* field) {
    in.Bytes(guid.bytes, GuidSize, field);
}

// The payload must be used up exactly; a longer datagram is as malformed as a short one.
bool Finished(const ByteReader& in) {
    return in.Ok() && in.Remaining() == 0;
}

// Names on the wire are text fields of 32 bytes that must hold their terminator.
std::string ReadName(ByteReader& in, const char* field) {
    return in.Text(NameFieldSize, field, true);
}

// ReadInfo takes the fields in this same order. A new field or a changed width has to go into both
// and into SessionInfoSize, or enumeration replies and join accepts stop parsing.
void WriteInfo(ByteWriter& out, const SessionInfo& info) {
    WriteGuid(out, info.instance);
    WriteGuid(out, info.application);
    out.U32(info.flags);
    out.U32(info.maxPlayers);
    out.U32(info.currentPlayers);
    out.Text(info.name, NameFieldSize);
}

// Returns nothing: a bad value is recorded in the reader with Fail, so the caller learns of it
// through Ok or Finished.
void ReadInfo(ByteReader& in, SessionInfo& info) {
    ReadGuid(in, info.instance, "instance");
    ReadGuid(in, info.application, "application");
    info.flags = in.U32("flags");
    info.maxPlayers = in.U32("max players");
    info.currentPlayers = in.U32("current players");
    info.name = ReadName(in, "session name");
    // The limits are tested only while the reads have succeeded, so that a short payload keeps its
    // own error instead of a misleading range error.
    if (in.Ok() && (info.maxPlayers == 0 || info.maxPlayers > MaxSessionPlayers)) {
        in.Fail("max players", "outside 1..8");
    }
    // A full session passes: 4 players of 4 is valid, 5 of 4 is not.
    if (in.Ok() && info.currentPlayers > info.maxPlayers) {
        in.Fail("current players", "above the player limit");
    }
}

// Writes the header with a payload size patched in once the payload is known.
void Begin(ByteWriter& out, Kind kind, uint32_t tag, uint32_t sender) {
    out.Clear();
    WriteHeader(out, kind, 0, tag, sender);
}

// Must follow Begin on the same buffer, since it takes everything after the first 16 bytes as
// payload. That length has to fit 16 bits, as higher bits would be shifted out of the word.
void End(ByteWriter& out) {
    // Version, kind and payload size share the second 32-bit word of the header.
    const uint32_t payload = static_cast<uint32_t>(out.Size() - HeaderSize);
    // The kind was written as the sixth byte, after four of magic and one of version. It is read
    // back because the patch below replaces the whole word, not just the size half.
    const uint32_t kind = out.Buffer()[5];
    // A ControlAck (kind 7) with its 4-byte payload gives 1 | 7 << 8 | 4 << 16 = 0x00040701,
    // stored as the bytes 01 07 04 00.
    out.PatchU32(4, Version | (kind << 8) | (payload << 16));
}

}  // namespace

// Instances that share their first four bytes get the same tag, so a matching tag alone does not
// prove that two sessions are the same.
uint32_t TagOf(const SessionGuid& instance) {
    return tess::bytes::LoadU32(instance.bytes);
}

// Appends without clearing; Begin and WriteEmpty clear first. End depends on this layout, with
// version at offset 4, kind at 5 and size at 6, so fields cannot be moved here alone.
void WriteHeader(ByteWriter& out, Kind kind, uint16_t payloadSize, uint32_t tag, uint32_t sender) {
    out.U32(Magic);
    out.U8(Version);
    out.U8(static_cast<uint8_t>(kind));
    out.U16(payloadSize);
    out.U32(tag);
    out.U32(sender);
}

void WriteEnumRequest(ByteWriter& out, const SessionGuid& application) {
    Begin(out, Kind::EnumRequest, 0, 0);
    WriteGuid(out, application);
    End(out);
}

void WriteEnumReply(ByteWriter& out, uint32_t tag, uint32_t sender, const SessionInfo& info) {
    Begin(out, Kind::EnumReply, tag, sender);
    WriteInfo(out, info);
    End(out);
}

void WriteJoinRequest(ByteWriter& out, const SessionGuid& application,
                      const SessionGuid& instance) {
    // The tag stays 0 although the instance is known; the payload carries the full guid instead.
    Begin(out, Kind::JoinRequest, 0, 0);
    WriteGuid(out, application);
    WriteGuid(out, instance);
    End(out);
}

void WriteJoinAccept(ByteWriter& out, uint32_t tag, uint32_t sender, const JoinAccept& accept) {
    Begin(out, Kind::JoinAccept, tag, sender);
    WriteInfo(out, accept.info);
    out.U32(accept.yourId);
    out.U32(accept.hostId);
    // One byte holds the count, and ReadJoinAccept refuses 0 or more than MaxSessionPlayers, so
    // the caller has to keep the list within that range.
    out.U8(static_cast<uint8_t>(accept.members.size()));
    for (const MemberEntry& member : accept.members) {
        out.U32(member.id);
        out.U32(member.address);
        out.U16(member.port);
        out.U8(member.created ? 1 : 0);
        out.Text(member.name, NameFieldSize);
    }
    End(out);
}

void WriteJoinRefuse(ByteWriter& out, uint32_t tag, uint32_t sender, RefuseReason reason,
                     const SessionGuid& instance) {
    Begin(out, Kind::JoinRefuse, tag, sender);
    out.U8(static_cast<uint8_t>(reason));
    WriteGuid(out, instance);
    End(out);
}

// The type chooses which fields of the Control are sent; the others are left out. Each case must
// match the one in ReadControl field for field, and the sequence must not be 0 because the reader
// refuses it.
void WriteControl(ByteWriter& out, uint32_t tag, uint32_t sender, const Control& control) {
    Begin(out, Kind::Control, tag, sender);
    out.U32(control.sequence);
    out.U8(static_cast<uint8_t>(control.type));
    switch (control.type) {
        case ControlType::MemberAdded:
            out.U32(control.id);
            out.U32(control.address);
            out.U16(control.port);
            break;
        case ControlType::PlayerCreateNotice:
            out.Text(control.name, NameFieldSize);
            break;
        case ControlType::PlayerCreated:
            out.U32(control.id);
            out.Text(control.name, NameFieldSize);
            out.U32(control.count);
            break;
        case ControlType::PlayerDestroyed:
            out.U32(control.id);
            break;
        case ControlType::DescUpdate:
            out.U32(control.flags);
            out.U32(control.maxPlayers);
            out.Text(control.name, NameFieldSize);
            break;
    }
    End(out);
}

void WriteControlAck(ByteWriter& out, uint32_t tag, uint32_t sender, uint32_t sequence) {
    Begin(out, Kind::ControlAck, tag, sender);
    out.U32(sequence);
    End(out);
}

// The message follows the destination with no length of its own: ReadData derives it from the
// payload size. An empty message can be written but ReadData turns it down.
void WriteData(ByteWriter& out, uint32_t tag, uint32_t sender, uint32_t to, const void* data,
               size_t size) {
    Begin(out, Kind::Data, tag, sender);
    out.U32(to);
    out.Bytes(data, size);
    End(out);
}

void WriteEmpty(ByteWriter& out, Kind kind, uint32_t tag, uint32_t sender) {
    out.Clear();
    // A size of 0 is already right for a datagram without payload, so End is not needed.
    WriteHeader(out, kind, 0, tag, sender);
}

bool ReadHeader(const uint8_t* data, size_t size, Header& header) {
    if (data == nullptr || size < HeaderSize || size > MaxDatagramSize) return false;
    // The reader spans only the header; the payload is left for the reader of its kind.
    ByteReader in(data, HeaderSize, "datagram");
    const uint32_t magic = in.U32("magic");
    const uint8_t version = in.U8("version");
    const uint8_t kind = in.U8("kind");
    header.payloadSize = in.U16("payload size");
    header.tag = in.U32("tag");
    header.sender = in.U32("sender");
    if (!in.Ok() || magic != Magic || version != Version) return false;
    // Checked before the cast below, so header.kind can only become one of the named kinds.
    if (kind == 0 || kind > LastKind) return false;
    // A 20-byte datagram must state 4 here. This also lets callers hand the rest to a payload
    // reader with a length that agrees with the header.
    if (header.payloadSize != size - HeaderSize) return false;
    header.kind = static_cast<Kind>(kind);
    return true;
}

bool ReadEnumRequest(const uint8_t* payload, size_t size, SessionGuid& application) {
    ByteReader in(payload, size, "enumeration request");
    ReadGuid(in, application, "application");
    return Finished(in);
}

bool ReadEnumReply(const uint8_t* payload, size_t size, SessionInfo& info) {
    if (size != SessionInfoSize) return false;
    ByteReader in(payload, size, "enumeration reply");
    ReadInfo(in, info);
    return Finished(in);
}

bool ReadJoinRequest(const uint8_t* payload, size_t size, SessionGuid& application,
                     SessionGuid& instance) {
    ByteReader in(payload, size, "join request");
    ReadGuid(in, application, "application");
    ReadGuid(in, instance, "instance");
    return Finished(in);
}

// Checks the fixed part first, then the count, then each member, and last how the two ids relate
// to the list. A refusal before the list is cleared leaves the old members in place; a later one
// leaves those read so far.
bool ReadJoinAccept(const uint8_t* payload, size_t size, JoinAccept& accept) {
    ByteReader in(payload, size, "join accept");
    ReadInfo(in, accept.info);
    accept.yourId = in.U32("your id");
    accept.hostId = in.U32("host id");
    const uint8_t count = in.U8("member count");
    if (!in.Ok()) return false;
    // The count is checked against the limit and against the bytes that are really there.
    if (count == 0 || count > MaxSessionPlayers || count > accept.info.maxPlayers ||
        in.Remaining() != static_cast<size_t>(count) * MemberEntrySize) {
        return false;
    }
    accept.members.clear();
    bool hasReceiver = false;
    bool hasHost = false;
    for (uint8_t i = 0; i < count; ++i) {
        MemberEntry member;
        member.id = in.U32("member id");
        member.address = in.U32("member address");
        member.port = in.U16("member port");
        const uint8_t created = in.U8("member created");
        member.name = ReadName(in, "member name");
        if (!in.Ok() || created > 1) return false;
        member.created = created == 1;
        // These ids are refused for a member even when the rest of the entry is well formed.
        if (member.id == SystemPlayerId || member.id == 1 || member.id == 0xFFFFFFFFu) return false;
        for (const MemberEntry& other : accept.members) {
            if (other.id == member.id) return false;  // one entry per member
        }
        hasReceiver = hasReceiver || member.id == accept.yourId;
        hasHost = hasHost || member.id == accept.hostId;
        accept.members.push_back(std::move(member));
    }
    // Both ids must be in the list and must differ, so a list of one member passes the count check
    // but is refused here.
    return Finished(in) && hasReceiver && hasHost && accept.yourId != accept.hostId;
}

bool ReadJoinRefuse(const uint8_t* payload, size_t size, RefuseReason& reason,
                    SessionGuid& instance) {
    ByteReader in(payload, size, "join refusal");
    // Kept in a local until it is known to be a named reason, so `reason` changes only on success;
    // `instance` may change before that.
    const uint8_t value = in.U8("reason");
    ReadGuid(in, instance, "instance");
    if (!Finished(in)) return false;
    if (value != static_cast<uint8_t>(RefuseReason::NoNewPlayers) &&
        value != static_cast<uint8_t>(RefuseReason::NoSession)) {
        return false;
    }
    reason = static_cast<RefuseReason>(value);
    return true;
}

// Only the fields of the received type are filled in. The rest keep what the caller's Control
// held, so a reused object can carry values from an earlier message.
bool ReadControl(const uint8_t* payload, size_t size, Control& control) {
    ByteReader in(payload, size, "session control");
    control.sequence = in.U32("sequence");
    const uint8_t type = in.U8("control type");
    if (!in.Ok()) return false;
    // Switches on the raw byte, so an unknown value ends in the default case and is not turned
    // into a ControlType.
    switch (type) {
        case static_cast<uint8_t>(ControlType::MemberAdded):
            control.id = in.U32("id");
            control.address = in.U32("address");
            control.port = in.U16("port");
            break;
        case static_cast<uint8_t>(ControlType::PlayerCreateNotice):
            control.name = ReadName(in, "player name");
            break;
        case static_cast<uint8_t>(ControlType::PlayerCreated):
            control.id = in.U32("id");
            control.name = ReadName(in, "player name");
            control.count = in.U32("player count");
            if (in.Ok() && (control.count == 0 || control.count > MaxSessionPlayers)) return false;
            break;
        case static_cast<uint8_t>(ControlType::PlayerDestroyed):
            control.id = in.U32("id");
            break;
        case static_cast<uint8_t>(ControlType::DescUpdate):
            control.flags = in.U32("flags");
            control.maxPlayers = in.U32("max players");
            control.name = ReadName(in, "session name");
            if (in.Ok() && (control.maxPlayers == 0 || control.maxPlayers > MaxSessionPlayers)) {
                return false;
            }
            break;
        default:
            return false;
    }
    control.type = static_cast<ControlType>(type);
    // Sequence 0 is refused, so a sender has to number its control messages from 1 or above.
    return Finished(in) && control.sequence != 0;
}

// Unlike ReadControl, this lets sequence 0 through.
bool ReadControlAck(const uint8_t* payload, size_t size, uint32_t& sequence) {
    ByteReader in(payload, size, "control acknowledgement");
    sequence = in.U32("sequence");
    return Finished(in);
}

bool ReadData(const uint8_t* payload, size_t size, uint32_t& to, const uint8_t*& bytes,
              size_t& count) {
    ByteReader in(payload, size, "data");
    to = in.U32("destination");
    if (!in.Ok()) return false;
    // Everything after the 4-byte destination is the message, which is why Finished is not used. A
    // payload of exactly 4 bytes has no message and is refused.
    count = in.Remaining();
    if (count == 0 || count > MaxMessageSize) return false;
    // No copy is made: the pointer is good only as long as the caller's datagram buffer is neither
    // reused nor freed.
    bytes = payload + in.Offset();
    return true;
}

}  // namespace platform::session::wire
