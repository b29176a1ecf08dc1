#pragma once
// Internal to the session layer: the state of one machine's side of a session: membership,
// keep-alives, departures, host migration, enumeration, joining and the datagram queues.
//
// Who says what:
// - The host lets machines in (join request -> accept with the member list, and a MemberAdded
//   notice to everyone else), announces created players and departures, and times out anyone.
// - A member tells the host of its player (PlayerCreateNotice) and times out only the host.
// - When the host goes, every member elects the lowest remaining player id; the elected machine
//   announces the old host's departure to the others so that they need not wait for their own
//   time-out.
// Membership messages travel on a small reliable channel per pair of machines (sequence numbers,
// acknowledgements, resends every retryIntervalMs), processed strictly in order.

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"
#include "platform/session/session.h"
#include "platform/session/session_wire.h"

namespace platform::session {
namespace session_detail {

inline constexpr uint32_t FirstPlayerId = 16;  // ids 0, 1 and all-ones mean other things to callers
inline constexpr size_t ReceiveBufferSize = 2048;   // anything that fills it was cut: malformed
inline constexpr size_t MaxDatagramsPerPoll = 512;  // one poll does bounded work
inline constexpr size_t MaxKnownSessions = 64;
inline constexpr size_t MaxResendPerRound = 16;
inline constexpr int GoodbyeCopies = 3;  // a lost goodbye only costs a time-out

inline bool Passed(uint32_t now, uint32_t since, uint32_t interval) {
    return now - since >= interval;
}

inline std::string CutName(const char* name) {
    std::string text = name ? name : "";
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    if (text.size() > MaxNameLength) text.resize(MaxNameLength);
    return text;
}

}  // namespace session_detail

struct Session::Impl {
    enum class State : uint8_t { Idle, Joining, Open };

    struct Member {
        uint32_t id = 0;
        PeerAddress address;
        std::string name;
        bool created = false;
        uint32_t lastHeardMs = 0;
        uint32_t lastSentMs = 0;
        uint32_t nextOutSequence = 1;
        uint32_t expectedInSequence = 1;
        std::deque<wire::Control> outControls;  // sent, not yet acknowledged
        uint32_t lastControlSendMs = 0;
    };

    struct KnownSession {
        SessionDesc desc;
        PeerAddress host;
        uint32_t lastHeardMs = 0;
        bool reported = false;
    };

    struct Outgoing {
        PeerAddress to;
        std::vector<uint8_t> bytes;
    };

    explicit Impl(const SessionOptions& opts) : options(opts) {
        clock = options.clock ? options.clock : &ownClock;
    }

    // --- configuration and shared state ---
    SessionOptions options;
    SteadySessionClock ownClock;
    SessionClock* clock = nullptr;
    bool initialized = false;
    bool enumToAddress = false;
    uint32_t enumAddress = 0;
    std::unique_ptr<Transport> transport;
    SessionStats stats;
    int lastSystemError = 0;
    tess::bytes::ByteWriter writer;
    uint8_t buffer[session_detail::ReceiveBufferSize] = {};
    bool polling = false;

    // --- the session ---
    State state = State::Idle;
    bool host = false;
    SessionDesc desc;
    uint32_t tag = 0;
    uint32_t localId = 0;  // given at Open (host) or by the host's accept; a player once created
    bool localCreated = false;
    std::string localName;
    uint32_t hostId = 0;
    uint32_t highestId = 0;       // the highest id ever seen, so that a new host never reuses one
    std::vector<Member> members;  // every other machine in the session
    std::deque<ReceivedMessage> received;
    size_t receivedData = 0;
    std::deque<Outgoing> sendQueue;

    // --- enumeration ---
    bool enumerating = false;
    bool enumAsync = false;
    bool enumAvailableOnly = false;
    EnumSessionsCallback enumCallback = nullptr;
    void* enumContext = nullptr;
    SessionGuid enumApplication;
    uint32_t lastEnumRequestMs = 0;
    uint64_t enumGeneration = 0;
    std::vector<KnownSession> known;

    // --- joining ---
    SessionGuid joinInstance;
    SessionGuid joinApplication;
    PeerAddress joinHost;
    bool joinHostKnown = false;
    uint32_t joinStartMs = 0;
    uint32_t lastJoinRequestMs = 0;
    Result joinOutcome = Result::Connecting;
    bool joinUnreported = false;  // the join ended inside a poll; the next Open tells the outcome

    uint32_t Now() { return clock->NowMs(); }

    uint32_t MaxPlayers() const {
        return desc.maxPlayers == 0 ? MaxSessionPlayers : desc.maxPlayers;
    }

    Member* FindMember(uint32_t id) {
        for (Member& m : members) {
            if (m.id == id) return &m;
        }
        return nullptr;
    }

    Member* FindMemberAt(const PeerAddress& address) {
        for (Member& m : members) {
            if (m.address == address) return &m;
        }
        return nullptr;
    }

    uint32_t CreatedCount() const {
        uint32_t count = localCreated ? 1 : 0;
        for (const Member& m : members) count += m.created ? 1 : 0;
        return count;
    }

    // The lowest id among the created players, leaving out `except`; 0 when there is none.
    uint32_t LowestCreated(uint32_t except) const {
        uint32_t lowest = 0;
        auto consider = [&](uint32_t id) {
            if (id != except && (lowest == 0 || id < lowest)) lowest = id;
        };
        if (localCreated) consider(localId);
        for (const Member& m : members) {
            if (m.created) consider(m.id);
        }
        return lowest;
    }

    void NoteId(uint32_t id) { highestId = std::max(highestId, id); }

    bool EnsureTransport(uint16_t port);

    // --- sending ---

    // Sends what the writer holds; keeps it in the send queue while the transport is busy.
    void SendDatagram(const PeerAddress& to);
    void SendTo(Member& member);
    void FlushSendQueue();
    void QueueControl(Member& member, wire::Control control);
    void SendAck(Member& member, uint32_t sequence);
    wire::SessionInfo Info() const;
    void SendAccept(Member& member);

    // --- messages for the caller ---

    void QueueSystem(MessageKind kind, uint32_t playerId, const std::string& name);
    void QueueData(uint32_t from, const uint8_t* bytes, size_t size);

    // --- membership ---

    void ResetSession();
    // This machine is no longer part of the session (the host removed it): the caller sees every
    // other player leave.
    void LoseSession();
    void RemoveMember(uint32_t id);
    // The host `oldHost` is gone: the lowest remaining player id takes over, on every machine.
    void ElectHost(uint32_t oldHost);
    void AnnounceCreated(uint32_t id, const std::string& name, uint32_t exceptId);

    // --- receiving ---

    void ReceiveAll();
    void HandleDatagram(const PeerAddress& from, const uint8_t* data, size_t size);
    void HandleMemberDatagram(const PeerAddress& from, const wire::Header& header,
                              const uint8_t* payload, size_t size);

    void HandleControl(Member& member, const wire::Control& control);
    void ApplyControl(uint32_t senderId, const wire::Control& control);
    static bool IsPlayerId(uint32_t id) { return id != 0 && id != 1 && id != 0xFFFFFFFFu; }

    // --- joining ---

    void HandleJoinRequest(const PeerAddress& from, const SessionGuid& application,
                           const SessionGuid& instance);

    bool FromJoinHost(const PeerAddress& from) const {
        return state == State::Joining && (!joinHostKnown || from == joinHost);
    }

    void HandleJoinAccept(const PeerAddress& from, const wire::Header& header,
                          const wire::JoinAccept& accept);

    void HandleJoinRefuse(const PeerAddress& from, wire::RefuseReason reason,
                          const SessionGuid& instance);

    void SendJoinRequest();

    // --- enumeration ---

    PeerAddress EnumTarget() const {
        return PeerAddress{enumToAddress ? enumAddress : options.broadcastAddress,
                           options.sessionPort};
    }

    void SendEnumRequest();
    void NoteSession(const PeerAddress& from, const wire::SessionInfo& info);
    bool Available(const SessionDesc& session) const {
        return (session.flags & SessionNewPlayersDisabled) == 0 &&
               session.currentPlayers < session.maxPlayers;
    }

    // Hands sessions to the callback. The callback may call back into the session (even stop the
    // enumeration), so it works on a copy and stops when the enumeration changed under it.
    void Report(EnumSessionsCallback callback, void* context, bool onlyNew, bool endRound);
    void StopEnumeration();

    // --- the periodic work ---

    void Maintain(uint32_t now);
    void MaintainJoin(uint32_t now);
    void MaintainEnumeration(uint32_t now);
    void Poll();
    void Close();
};

}  // namespace platform::session
