#pragma once
// The datagrams sessions exchange, written and read field by field (little-endian).
//
// Every datagram: a 16-byte header
//   u32 magic "TSSN" | u8 version 1 | u8 kind | u16 payload size (exactly the bytes that follow)
//   u32 session tag (first four bytes of the session instance; 0 before one is known)
//   u32 sender's player id (0 before the sender has one)
// then the payload of its kind. Readers accept a payload only when its size is exactly what its
// kind and counts call for.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"
#include "platform/session/session.h"

namespace platform::session::wire {

inline constexpr uint32_t Magic = 0x4E535354u;  // "TSSN", first character in the lowest byte
inline constexpr uint8_t Version = 1;
inline constexpr size_t HeaderSize = 16;
inline constexpr size_t NameFieldSize = 32;  // MaxNameLength bytes and a terminating zero
inline constexpr size_t GuidSize = 16;
// No valid datagram is longer (a data datagram: header, destination, payload).
inline constexpr size_t MaxDatagramSize = HeaderSize + 4 + MaxMessageSize;

enum class Kind : uint8_t {
    EnumRequest = 1,  // application guid
    EnumReply = 2,    // session info
    JoinRequest = 3,  // application guid, instance guid
    JoinAccept = 4,   // session info, your id, host id, members
    JoinRefuse = 5,   // reason, instance guid
    Control = 6,      // reliable session-control message: sequence, type, body
    ControlAck = 7,   // sequence: every control message up to it arrived
    Data = 8,         // destination id, payload of 1..MaxMessageSize bytes
    KeepAlive = 9,    // nothing
    Goodbye = 10,     // nothing: the sender leaves
};
inline constexpr uint8_t LastKind = 10;

enum class ControlType : uint8_t {
    MemberAdded = 1,         // host -> members: id, address, port
    PlayerCreateNotice = 2,  // member -> host: name
    PlayerCreated = 3,       // host -> members: id, name, player count
    PlayerDestroyed = 4,     // host (or the next host) -> members: id
    DescUpdate = 5,          // host -> members: flags, max players, name
};

enum class RefuseReason : uint8_t { NoNewPlayers = 1, NoSession = 2 };

struct Header {
    Kind kind = Kind::KeepAlive;
    uint16_t payloadSize = 0;
    uint32_t tag = 0;
    uint32_t sender = 0;
};

struct SessionInfo {
    SessionGuid instance;
    SessionGuid application;
    uint32_t flags = 0;
    uint32_t maxPlayers = 0;
    uint32_t currentPlayers = 0;
    std::string name;
};

struct MemberEntry {
    uint32_t id = 0;
    uint32_t address = 0;  // network order, as seen by the host
    uint16_t port = 0;
    bool created = false;
    std::string name;
};

struct JoinAccept {
    SessionInfo info;
    uint32_t yourId = 0;
    uint32_t hostId = 0;
    std::vector<MemberEntry> members;  // every member including the host and the receiver
};

struct Control {
    uint32_t sequence = 0;
    ControlType type = ControlType::MemberAdded;
    uint32_t id = 0;          // MemberAdded, PlayerCreated, PlayerDestroyed
    uint32_t address = 0;     // MemberAdded
    uint16_t port = 0;        // MemberAdded
    uint32_t count = 0;       // PlayerCreated: players afterwards
    uint32_t flags = 0;       // DescUpdate
    uint32_t maxPlayers = 0;  // DescUpdate
    std::string name;         // PlayerCreateNotice, PlayerCreated, DescUpdate
};

// The session tag of an instance.
uint32_t TagOf(const SessionGuid& instance);

// Writers: each appends one whole datagram to `out` (cleared first).
void WriteHeader(tess::bytes::ByteWriter& out, Kind kind, uint16_t payloadSize, uint32_t tag,
                 uint32_t sender);
void WriteEnumRequest(tess::bytes::ByteWriter& out, const SessionGuid& application);
void WriteEnumReply(tess::bytes::ByteWriter& out, uint32_t tag, uint32_t sender,
                    const SessionInfo& info);
void WriteJoinRequest(tess::bytes::ByteWriter& out, const SessionGuid& application,
                      const SessionGuid& instance);
void WriteJoinAccept(tess::bytes::ByteWriter& out, uint32_t tag, uint32_t sender,
                     const JoinAccept& accept);
void WriteJoinRefuse(tess::bytes::ByteWriter& out, uint32_t tag, uint32_t sender,
                     RefuseReason reason, const SessionGuid& instance);
void WriteControl(tess::bytes::ByteWriter& out, uint32_t tag, uint32_t sender,
                  const Control& control);
void WriteControlAck(tess::bytes::ByteWriter& out, uint32_t tag, uint32_t sender,
                     uint32_t sequence);
void WriteData(tess::bytes::ByteWriter& out, uint32_t tag, uint32_t sender, uint32_t to,
               const void* data, size_t size);
void WriteEmpty(tess::bytes::ByteWriter& out, Kind kind, uint32_t tag, uint32_t sender);

// Readers: false when the datagram is malformed. ReadHeader checks the magic, version, kind and
// that the payload size equals what follows the header; the payload readers take the bytes after
// the header and demand that every byte is used.
bool ReadHeader(const uint8_t* data, size_t size, Header& header);
bool ReadEnumRequest(const uint8_t* payload, size_t size, SessionGuid& application);
bool ReadEnumReply(const uint8_t* payload, size_t size, SessionInfo& info);
bool ReadJoinRequest(const uint8_t* payload, size_t size, SessionGuid& application,
                     SessionGuid& instance);
bool ReadJoinAccept(const uint8_t* payload, size_t size, JoinAccept& accept);
bool ReadJoinRefuse(const uint8_t* payload, size_t size, RefuseReason& reason,
                    SessionGuid& instance);
bool ReadControl(const uint8_t* payload, size_t size, Control& control);
bool ReadControlAck(const uint8_t* payload, size_t size, uint32_t& sequence);
// `bytes` points into the payload.
bool ReadData(const uint8_t* payload, size_t size, uint32_t& to, const uint8_t*& bytes,
              size_t& count);

}  // namespace platform::session::wire
