// Game messages on the wire: the 12-byte header, the code ranges, and what each code may carry
// and who may send it.
//
// A message is a header followed by a payload whose layout and size are fixed per code. Every
// message that arrives from another machine is checked against the table below before anything
// reads its payload: its length against its code, and its sender against the code's authority.
#pragma once

#include <cstddef>
#include <cstdint>

// Header layout (little-endian): signed 16-bit code, unsigned 16-bit sender slot, unsigned 32-bit
// sequence number, unsigned 32-bit destination player id.
inline constexpr size_t NetHeaderSize = 12;
// A whole message (header and payload) is never longer than this.
inline constexpr size_t NetMaxMessageSize = 504;
// The longest datagram the session sends or accepts.
inline constexpr size_t NetMaxDatagramSize = 512;
// A batch (its header included) is never longer than this; a payload of this size or more is
// never batched.
inline constexpr size_t NetMaxBatchSize = 492;
// Batch header: the message header, then a signed 16-bit entry count.
inline constexpr size_t NetBatchHeaderSize = 14;

inline constexpr uint32_t NetUnsequenced = 0xFFFFFFFFu;
inline constexpr uint32_t NetAllPlayers = 0xFFFFFFFFu;

// Slots of the session's player table, and the slots the reliable layer keeps state for.
inline constexpr int NetMaxPlayers = 8;
inline constexpr int NetMaxReliableSlots = 6;

// Transport codes handled by the session itself.
enum : int16_t {
    NetCodePlayerJoined = 0,
    NetCodePlayerLeft = 1,
    NetCodeRefused = 3,
    NetCodePlayerTable = 5,
    NetCodeSessionClosing = 6,
    NetCodeSessionClosed = 7,
    NetCodeHostChanged = 8,
    NetCodeSequenceBase = 9,
    NetCodeBatch = 13,
    NetCodeLastTransport = 13,
};
// Control messages of the reliable layer (a header alone).
inline constexpr int16_t NetCodeResendRequest = static_cast<int16_t>(0xFFF6);
inline constexpr int16_t NetCodeAcknowledge = static_cast<int16_t>(0xFFF7);

// Game codes with handlers in this subsystem.
enum : int16_t {
    NetCodeResourceTransfer = 291,
    NetCodePlayerStats = 533,
    NetCodeSideHero = 599,
    NetCodeSideCounter = 602,
    NetCodeLoadingProgressA = 4000,
    NetCodeLoadingProgressB = 4001,
    NetCodeStartRound1 = 5000,
    NetCodeStartRound2 = 5001,
    NetCodeStartRound3 = 5002,
    NetCodeSetupFirst = 3000,
    NetCodeSetupNoCountInTutorial = 3014,
    NetCodeSetupRemapSenders = 3044,
    NetCodeSetupLast = 3046,
};

struct NetMessageHeader {
    int16_t code = 0;
    uint16_t sender = 0;
    uint32_t sequence = NetUnsequenced;
    uint32_t destination = NetAllPlayers;
};

// Reads the header of a message of at least NetHeaderSize bytes (the caller checks the length).
NetMessageHeader ReadNetHeader(const uint8_t* message);
void WriteNetHeader(uint8_t* message, const NetMessageHeader& header);
// Field patches on a message already in a buffer of at least NetHeaderSize bytes.
void SetNetHeaderSender(uint8_t* message, uint16_t sender);
void SetNetHeaderSequence(uint8_t* message, uint32_t sequence);
void SetNetHeaderDestination(uint8_t* message, uint32_t destination);
int16_t GetNetHeaderCode(const uint8_t* message);
uint32_t GetNetHeaderSequence(const uint8_t* message);
uint32_t GetNetHeaderDestination(const uint8_t* message);

// Who may send a code to other machines. Messages this machine posts itself are not checked.
enum class NetAuthority : uint8_t {
    // No rule was given: refused from the network, like Refused, but a code that its handler's
    // installer left so is a fault that the tests look for.
    Unset,
    Anyone,
    HostOnly,
    // The machine that runs the side named by a signed 16-bit field of the payload (at
    // `sideOffset`): the side's player, or the host for the computer sides and the neutral side.
    SideRunner,
    // The side's runner or the host (events, sites and quests run on the host).
    SideRunnerOrHost,
    // A request that the host decides (its payload marks it, e.g. with id -1); anything else only
    // from the host. With a side reader the request comes only from the machine that runs the
    // side it acts for (the reader answers -1 when an object it names is not that side's);
    // without one, from any member.
    RequestOrHost,
    // Nothing in the game sends it: refused from the network.
    Refused,
    // The code's own sender check decides (e.g. a payload that names the sender's session slot).
    Checked,
};

// Tells a request of a RequestOrHost code from the host's decided message.
using NetRequestTest = bool (*)(const uint8_t* payload, size_t size);

// Reads the side a payload names, for codes that do not carry it as a 16-bit field; -1 when the
// payload names none, or names objects of another side than the one it acts for.
using NetSideReader = int (*)(const uint8_t* payload, size_t size);
// What a side reader answers for a payload that acts on nothing a side owns (an item pile on the
// ground): any member may send it.
inline constexpr int NetAnySide = -2;

// For Checked codes: true when `senderSlot` may send the payload (`hostSlot` is the session's
// host).
using NetSenderCheck = bool (*)(int senderSlot, int hostSlot, const uint8_t* payload, size_t size);

// Checks the counts and indices of a payload whose length already matched; false drops it.
using NetPayloadCheck = bool (*)(const uint8_t* payload, size_t size);
// Runs a game message; the payload has the length its code allows and passed its check.
using NetCodeHandler = void (*)(const NetMessageHeader& header, const uint8_t* payload,
                                size_t size);

// One code of the dispatcher's table.
struct NetCodeInfo {
    int16_t code = 0;
    // Allowed payload sizes: exactly `size`, or also `altSize` when that is not -1; a `size` of
    // -1 allows any payload up to the largest message.
    int16_t size = 0;
    int16_t altSize = -1;
    NetAuthority authority = NetAuthority::Unset;
    uint8_t sideOffset = 0;
    // For SideRunner codes: reads the side in place of the 16-bit field at sideOffset. For
    // RequestOrHost codes: the side a request acts for.
    NetSideReader sideReader = nullptr;
    // For RequestOrHost codes: true when the payload is a request.
    NetRequestTest isRequest = nullptr;
    NetCodeHandler handler = nullptr;
    NetSenderCheck senderCheck = nullptr;
    // The check its handler's installer gives, and the table's own check of the counts and
    // indices of the payload; both must pass.
    NetPayloadCheck check = nullptr;
    NetPayloadCheck rangeCheck = nullptr;
};

// The table entry of a game code, or null for a code the dispatcher does not know.
NetCodeInfo* FindNetCodeInfo(int16_t code);
// Installs the handler (and optionally a payload check) of a known game code; later subsystems
// and tests call it. False for a code that is not in the table.
bool SetNetCodeHandler(int16_t code, NetCodeHandler handler, NetPayloadCheck check = nullptr);
// Sets who may send a code (later subsystems fill in their codes). False for an unknown code.
bool SetNetCodeAuthority(int16_t code, NetAuthority authority, uint8_t sideOffset = 0);
// Gives a code its payload sizes (as NetCodeInfo's size and altSize), and a Checked code its
// sender check. False for an unknown code.
bool SetNetCodeSize(int16_t code, int16_t size, int16_t altSize = -1);
bool SetNetCodeSenderCheck(int16_t code, NetSenderCheck check);
// True when a payload of `size` bytes is allowed for the entry.
bool IsNetPayloadSizeAllowed(const NetCodeInfo& info, size_t size);

// Payload sizes of the transport codes; -1 for a code the session does not accept.
int TransportPayloadSize(int16_t code);
