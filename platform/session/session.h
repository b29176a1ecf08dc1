#pragma once
// Network sessions between machines: our layer in place of the peer-to-peer session service the
// game was written against. One `Session` object is one machine's view of one session: it
// initialises a connection kind, hosts or joins a session found by enumeration, creates the
// local player, sends unguaranteed datagrams of at most 512 bytes to one player or to all, and
// hands received datagrams and system messages (player created, player destroyed, this machine
// became host) to the caller in arrival order.
//
// Everything runs on the caller's thread: there is no service thread. Each call that touches the
// network (Poll, EnumSessions, Open while joining, GetMessageCount, Receive, GetSendQueue) first
// does the pending network work: reads waiting datagrams into the receive queue, sends
// keep-alives, resends unacknowledged session-control messages and detects departures. A machine
// must therefore call one of them regularly (the game's network pump does).
//
// Traffic goes through a `Transport` chosen by the caller: real UDP sockets
// (`UdpTransportFactory`) or the in-process `LoopbackNetwork`, which can lose, reorder and
// duplicate datagrams on purpose for tests. Time comes from an injectable `SessionClock`.
//
// Trust: a received datagram is checked (size, header fields, exact payload length) before it is
// used and dropped when malformed. The sender of a datagram is the member registered at the
// transport address it came from, never an id written in the datagram. Membership changes are
// accepted only from the host (and a departure notice for the host itself only from the member
// that the lowest-id rule makes the next host).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::session {

// ---------------------------------------------------------------------------------------------
// Limits and fixed values
// ---------------------------------------------------------------------------------------------

inline constexpr size_t MaxMessageSize = 512;          // largest payload of one Send
inline constexpr uint32_t MaxSessionPlayers = 8;       // largest player limit of a session
inline constexpr size_t MaxNameLength = 31;            // session and player names, in bytes (cut)
inline constexpr uint16_t DefaultSessionPort = 47610;  // where hosts listen and enumeration asks
inline constexpr size_t MaxReceiveQueue = 4096;  // waiting data messages; later ones are dropped

// Player ids. 0 names the system (sender of system messages) and, as a destination, all players.
// Real player ids are never 0, 1 or 0xFFFFFFFF.
inline constexpr uint32_t SystemPlayerId = 0;
inline constexpr uint32_t AllPlayers = 0;

// Session description flags (SessionDesc::flags).
inline constexpr uint32_t SessionNewPlayersDisabled = 0x01;  // joins are refused
inline constexpr uint32_t SessionMigrateHost = 0x04;         // a new host is elected on departure
inline constexpr uint32_t SessionKeepAlive = 0x40;           // departures found by time-out
// Host migration and keep-alive are always on in this layer; the flags are kept and reported.

// Open flags. Without OpenJoin the call creates (hosts) a session.
inline constexpr uint32_t OpenJoin = 0x01;
inline constexpr uint32_t OpenCreate = 0x02;
inline constexpr uint32_t OpenReturnStatus = 0x80;  // joining answers Connecting instead of waiting

// EnumSessions flags.
inline constexpr uint32_t EnumAvailable = 0x01;  // only sessions that accept new players
inline constexpr uint32_t EnumAll = 0x02;
inline constexpr uint32_t EnumAsync = 0x10;      // keep enumerating after the call returns
inline constexpr uint32_t EnumStopAsync = 0x20;  // stop an asynchronous enumeration
inline constexpr uint32_t EnumReturnStatus = 0x80;

// Flags handed to an EnumSessionsCallback.
inline constexpr uint32_t EnumCallbackTimedOut = 0x01;  // end of this round; desc is null

enum class Result : uint8_t {
    Ok,
    AlreadyInitialized,  // InitializeConnection called twice
    InvalidFlags,
    InvalidParams,     // bad argument, size, name or address text
    Unavailable,       // connection kind not available here (modem, IPX)
    Uninitialized,     // no connection initialised yet
    Connecting,        // a join is still waiting for the host's answer: call again
    NoSessions,        // no such session (join), or no session open
    Timeout,           // the host did not answer a join in time
    NoNewPlayers,      // the host refused the join: full or new players disabled
    AlreadyOpen,       // Open while a session is open or being joined
    CantCreatePlayer,  // a local player already exists, or no session
    AccessDenied,      // a host-only operation on a client
    InvalidPlayer,     // unknown player id, or a sender that is not the local player
    Busy,              // the send queue is full
    NoMessages,        // nothing to receive
    NotLobbied,        // the program was not started by a lobby (always so here)
    Failed,            // the system refused (see LastSystemError)
};
const char* ResultName(Result result);

enum class ProviderKind : uint32_t { Modem = 1, Ipx = 2, TcpIp = 3 };

// A 16-byte identifier of an application or of one session instance.
struct SessionGuid {
    uint8_t bytes[16] = {};
    bool IsZero() const;
    // A fresh random identifier (std::random_device).
    static SessionGuid Generate();
    friend bool operator==(const SessionGuid& a, const SessionGuid& b);
};

// An IPv4 address (network byte order, as platform::sockets uses) and a port (host order).
struct PeerAddress {
    uint32_t address = 0;
    uint16_t port = 0;
    friend bool operator==(const PeerAddress& a, const PeerAddress& b) {
        return a.address == b.address && a.port == b.port;
    }
};
// 127.0.0.1 in network byte order.
uint32_t LoopbackAddress();

struct SessionDesc {
    uint32_t flags = 0;           // Session* flags
    SessionGuid instance;         // this session; made by the host on Open
    SessionGuid application;      // which program's sessions; the same on every machine
    uint32_t maxPlayers = 0;      // 0 means MaxSessionPlayers
    uint32_t currentPlayers = 0;  // players created so far
    std::string name;             // at most MaxNameLength bytes
};

// Called once per session found and once more with EnumCallbackTimedOut (desc null) at the end
// of a round; returning false ends the round.
using EnumSessionsCallback = bool (*)(const SessionDesc* desc, uint32_t callbackFlags,
                                      void* context);

enum class MessageKind : uint8_t {
    Data,             // a datagram from another player (or a local send to the local player)
    PlayerCreated,    // system: a player joined; playerId, playerName, currentPlayers
    PlayerDestroyed,  // system: a player left or timed out; playerId, playerName, currentPlayers
    BecameHost,       // system: this machine is now the host (sent to the new host only)
};

struct ReceivedMessage {
    MessageKind kind = MessageKind::Data;
    uint32_t from = SystemPlayerId;  // the sending player's id; SystemPlayerId for system messages
    uint32_t to = 0;                 // the local player's id
    uint32_t playerId = 0;           // system messages: the player concerned
    uint32_t currentPlayers = 0;     // system messages: players in the session afterwards
    std::string playerName;          // system messages: the player's name
    uint16_t size = 0;               // Data: bytes used in data
    uint8_t data[MaxMessageSize] = {};
};

struct PlayerInfo {
    uint32_t id = 0;
    std::string name;
    bool isHost = false;
    bool isLocal = false;
};

// Counters for tests and the network status display.
struct SessionStats {
    uint64_t datagramsSent = 0;
    uint64_t datagramsReceived = 0;
    uint64_t malformedDropped = 0;      // failed the size or header checks
    uint64_t unknownSenderDropped = 0;  // from an address that is no member (or wrong session)
    uint64_t refusedDropped = 0;        // well-formed but not allowed (authority, wrong receiver)
    uint64_t controlResent = 0;         // session-control messages sent again
    uint64_t keepAlivesSent = 0;
    uint64_t departuresByTimeout = 0;
    uint64_t receiveQueueDropped = 0;  // data that found the receive queue full
};

// ---------------------------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------------------------

// Milliseconds in 32 bits; comparisons allow for wrap-around.
class SessionClock {
public:
    virtual ~SessionClock() = default;
    virtual uint32_t NowMs() = 0;
};

class SteadySessionClock final : public SessionClock {
public:
    uint32_t NowMs() override;
};

// A clock that moves only when a test moves it.
class ManualSessionClock final : public SessionClock {
public:
    explicit ManualSessionClock(uint32_t start = 1000) : now_(start) {}
    uint32_t NowMs() override { return now_; }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t ms) { now_ = ms; }

private:
    uint32_t now_;
};

// ---------------------------------------------------------------------------------------------
// Transports
// ---------------------------------------------------------------------------------------------

enum class TransportStatus : uint8_t { Done, WouldBlock, Failed };

// One bound datagram endpoint.
class Transport {
public:
    virtual ~Transport() = default;
    // WouldBlock: the datagram was not taken and may be offered again later.
    virtual TransportStatus SendTo(const PeerAddress& to, const uint8_t* data, size_t size) = 0;
    // The next waiting datagram; WouldBlock when none. A datagram longer than capacity is cut to
    // capacity (the session treats any datagram that fills its buffer as malformed).
    virtual TransportStatus ReceiveFrom(uint8_t* buffer, size_t capacity, size_t& size,
                                        PeerAddress& from) = 0;
    virtual PeerAddress LocalAddress() const = 0;
    // The address other machines should use to reach this one (shown as the own address).
    virtual uint32_t AdvertisedAddress() const = 0;
    virtual int LastError() const = 0;
};

class TransportFactory {
public:
    virtual ~TransportFactory() = default;
    // Binds an endpoint at `port` (0: any free port); null and `error` set on failure.
    virtual std::unique_ptr<Transport> OpenTransport(uint16_t port, int& error) = 0;
};

// Real UDP sockets bound to `bindAddress` (network order; 0 = every interface, tests use
// LoopbackAddress()). Broadcasting is allowed on its sockets.
class UdpTransportFactory final : public TransportFactory {
public:
    explicit UdpTransportFactory(uint32_t bindAddress = 0) : bindAddress_(bindAddress) {}
    std::unique_ptr<Transport> OpenTransport(uint16_t port, int& error) override;

private:
    uint32_t bindAddress_;
};

// What the loopback network does to datagrams in flight. Percentages 0..100; the same seed gives
// the same losses, reorderings and duplicates.
struct LoopbackConditions {
    uint32_t lossPercent = 0;
    uint32_t reorderPercent = 0;    // the datagram is overtaken by up to three later ones
    uint32_t duplicatePercent = 0;  // the datagram arrives twice
    uint64_t seed = 1;
};

struct LoopbackStats {
    uint64_t sent = 0;       // datagrams handed to the network
    uint64_t delivered = 0;  // datagrams taken by a receiver
    uint64_t lost = 0;       // dropped by the loss setting, isolation or a missing receiver
    uint64_t reordered = 0;
    uint64_t duplicated = 0;
};

// An in-process datagram network. Endpoints are addressed as 127.0.0.1 and a port; a datagram
// sent to any address reaches the endpoint bound at its port. It must outlive its transports.
// Single-threaded, like the sessions that use it.
class LoopbackNetwork final : public TransportFactory {
public:
    explicit LoopbackNetwork(const LoopbackConditions& conditions = {});
    ~LoopbackNetwork() override;
    LoopbackNetwork(const LoopbackNetwork&) = delete;
    LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

    std::unique_ptr<Transport> OpenTransport(uint16_t port, int& error) override;

    void SetConditions(const LoopbackConditions& conditions);  // reseeds
    // Drops every datagram to and from the endpoint at `port` (a machine cut off or gone silent).
    void SetIsolated(uint16_t port, bool isolated);
    // Makes sends from the endpoint at `port` answer WouldBlock (a full system send buffer).
    void SetSendBlocked(uint16_t port, bool blocked);
    // Puts a raw datagram into the receive queue of the endpoint at `to`, as if sent from `from`,
    // untouched by the conditions (tests of malformed input).
    bool Inject(const PeerAddress& from, uint16_t to, const uint8_t* data, size_t size);
    LoopbackStats Stats() const;

    struct State;  // internal

private:
    std::shared_ptr<State> state_;
};

// ---------------------------------------------------------------------------------------------
// Session
// ---------------------------------------------------------------------------------------------

struct SessionOptions {
    TransportFactory* transports = nullptr;     // required; not owned
    SessionClock* clock = nullptr;              // null: a steady clock of the session's own
    uint16_t sessionPort = DefaultSessionPort;  // hosts bind it; enumeration and joins ask it
    uint32_t broadcastAddress = 0xFFFFFFFFu;    // network order; tests set LoopbackAddress()
    uint32_t keepAliveIntervalMs = 1000;        // a member silent this long gets a keep-alive
    uint32_t departureTimeoutMs = 10000;        // a member silent this long has left
    uint32_t joinTimeoutMs = 5000;              // a join without answer fails with Timeout
    uint32_t retryIntervalMs = 250;             // join requests and session-control resends
    uint32_t enumIntervalMs = 1000;             // enumeration requests while enumerating
    uint32_t sessionListLifetimeMs = 5000;      // a session not heard of this long leaves the list
    size_t sendQueueCapacity = 64;              // datagrams held while the transport is busy
};

class Session {
public:
    explicit Session(const SessionOptions& options);
    // Leaves an open session politely (Close).
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // TCP/IP: `address` is the host to enumerate (name or dotted address); empty or null means a
    // broadcast to options.broadcastAddress. Modem and IPX answer Unavailable. Flags must be 0.
    Result InitializeConnection(ProviderKind kind, const char* address, uint32_t flags = 0);

    // Without EnumAsync: one round over the sessions known now (after asking, if not yet asked).
    // With EnumAsync: starts (or continues) enumerating; the callback gets every session known now,
    // then the timed-out call; sessions found later are reported to the same callback and context
    // from inside later calls on this object, until EnumStopAsync or Close.
    Result EnumSessions(const SessionGuid& application, EnumSessionsCallback callback,
                        void* context, uint32_t flags);

    // Create (flags without OpenJoin): hosts a session described by desc (name, maxPlayers,
    // flags, application); a fresh instance id is made. Answers at once.
    // Join (OpenJoin): joins session desc.instance of desc.application. The request goes to the
    // host that enumeration found, or, for an instance this object has not enumerated, where
    // enumeration would ask. With OpenReturnStatus the first call sends the request and answers
    // Connecting; call again (the same desc) until it answers something else. Without it the call
    // waits, polling, until the host answers or joinTimeoutMs passes (so another machine in the
    // same thread cannot answer it: tests use OpenReturnStatus).
    Result Open(const SessionDesc& desc, uint32_t flags);
    // Leaves the session: the other members are told, the local player and every queue are gone.
    Result Close();

    // The one local player of this machine. Hosts get their id at once; a joining machine's id was
    // given by the host when it was let in, and the other members are told of the player now.
    Result CreatePlayer(const char* name, uint32_t& id);

    Result GetSessionDesc(SessionDesc& out) const;
    // Host only (AccessDenied otherwise): flags, maxPlayers (not below the current count) and name.
    Result SetSessionDesc(const SessionDesc& desc);

    // Unguaranteed datagram from the local player to one player or to AllPlayers (every other
    // player). size 1..MaxMessageSize; flags must be 0. Busy when the send queue is full.
    Result Send(uint32_t from, uint32_t to, uint32_t flags, const void* data, size_t size);
    // Messages waiting for the local player (data and system messages).
    Result GetMessageCount(uint32_t player, uint32_t& count);
    // The oldest waiting message; NoMessages when none.
    Result Receive(ReceivedMessage& out);
    // Datagrams waiting in the send queue because the transport was busy.
    Result GetSendQueue(uint32_t& count);
    // Drops every datagram waiting in the send queue.
    Result CancelMessages();

    // The player's address as dotted text; for the local player the address others reach it at.
    Result GetPlayerAddressText(uint32_t id, std::string& text) const;
    Result GetPlayerName(uint32_t id, std::string& name) const;

    // Does the pending network work (see the top of this file).
    void Poll();

    bool IsInitialized() const;
    bool IsOpen() const;  // hosting or joined
    bool IsHost() const;
    uint32_t GetHostId() const;                  // 0 when no session
    uint32_t GetLocalPlayerId() const;           // 0 before CreatePlayer
    std::vector<PlayerInfo> GetPlayers() const;  // created players, lowest id first
    SessionStats GetStats() const;
    int LastSystemError() const;
    // Where this machine's transport is bound (port 0 before one is open).
    PeerAddress GetLocalAddress() const;

    struct Impl;  // internal

private:
    std::unique_ptr<Impl> impl_;
};

// The program is never started by a lobby here: always NotLobbied.
Result QueryLobbyLaunch();

}  // namespace platform::session
