// The client's connections to the lobby servers. Each group of the lobby lives on one lobby
// server; the client opens a connection to a server when a request needs it: it asks the router for
// the server's address, connects, logs in, and then releases the requests it held for that server.
// Failures on the way become RNFAIL answers the client makes up itself, handed out like answers
// from a server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lobby/elements/allocator.h"
#include "lobby/elements/pointer_list.h"
#include "lobby/elements/typed_element.h"
#include "lobby/transport/message_queue.h"
#include "lobby/transport/server_connection.h"

// Error codes of the answers the client makes up.
constexpr std::int32_t LobbyErrorNoConnection = 16;   // the server's connection could not be opened
constexpr std::int32_t LobbyErrorLoginNotSent = 17;   // the server login could not be sent
constexpr std::int32_t LobbyErrorUnknownServer = 19;  // the request named an unknown server

// Sub-types of the lobby messages this list sends or makes up.
constexpr std::uint16_t LobbySubServerJoin = 3;
constexpr std::uint16_t LobbySubServerLost = 18;
constexpr std::uint16_t LobbySubServerRemoved = 19;
constexpr std::uint16_t LobbySubGroupRemove = 55;
constexpr std::uint8_t LobbyServerLoginType = 210;

// Module fields of lobby messages: over the router, and to a lobby server.
constexpr std::uint8_t LobbyRouterModule = 1;
constexpr std::uint8_t LobbyServerModule = 2;
constexpr std::uint32_t LobbyServerKeepAliveSeconds = 30;

// A lobby server without groups is left after this long (seconds); with no server and nothing to
// hand out for this long, the lobby counts as lost.
constexpr std::int64_t LobbyServerIdleSeconds = 30;
constexpr std::int64_t LobbyGiveUpSeconds = 5;
// Requests held for one server that is not reachable; one more is refused at once (error 16), so
// that a server that never comes back cannot make the client hold requests without end.
constexpr std::size_t LobbyPendingLimitPerServer = 64;
// Kept address texts and the player name (characters).
constexpr std::size_t LobbyAddressTextLength = 128;
constexpr std::size_t LobbyPlayerNameLength = 15;

class LobbyListEntry : public virtual ExtAlloc::OverrideAllocOperators {
public:
    LobbyListEntry(std::uint32_t groupId, std::uint32_t serverId, std::uint8_t moduleLow)
        : groupId(groupId), serverId(serverId), moduleLow(moduleLow) {}
    virtual ~LobbyListEntry() = default;
    std::uint32_t groupId;
    std::uint32_t serverId;
    std::uint8_t type = 209;
    std::uint8_t moduleLow;
    clDataList body;  // the whole LOBBY_MSG body: sub-type, argument list
};

class LobbyServerRecord : public virtual ExtAlloc::OverrideAllocOperators {
public:
    explicit LobbyServerRecord(std::uint32_t serverId) : serverId(serverId) {}
    virtual ~LobbyServerRecord() = default;
    std::uint32_t serverId;
    char address[LobbyAddressTextLength + 1] = {};
    std::uint16_t port = 0;
    std::uint8_t state = 0;  // 0 not connected, 1 address asked from the router, 2 logged in
    std::vector<std::uint32_t, ExtAlloc::StlAllocator<std::uint32_t>> groups;
    std::int64_t idleSince = 0;  // seconds; 0 when not counting
};

// Connections to servers, in ascending order of their ids, at most one per id.
class CConnectionList : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CConnectionList() = default;
    virtual ~CConnectionList() = default;
    CConnectionList(const CConnectionList&) = delete;
    CConnectionList& operator=(const CConnectionList&) = delete;

    bool Connect(const char* address, std::uint16_t port, std::uint8_t moduleLow,
                 std::uint32_t keepAlive, std::uint32_t id, std::uint32_t extra);
    bool Disconnect(std::uint32_t id);
    CConnection* FindConnection(std::uint32_t id) const;
    // The id of the first connection that is no longer up (each is pumped once), or 0.
    std::uint32_t FindBrokenConnection();
    bool SendTo(std::uint32_t id, std::uint8_t type, std::uint8_t moduleLow,
                const clDataList& list);
    // False at the first failed send; true when all went or there are none.
    bool SendToAll(std::uint8_t type, std::uint8_t moduleLow, const clDataList& list);
    // Asks every connection once for its next message; hands out the oldest waiting one, or null.
    QueuedMessage* ReceiveAny();
    std::uint32_t ConnectionCount() const { return connections_.Count(); }

private:
    clPointerList<CConnection*> connections_;
    clPointerList<QueuedMessage*> current_;
};

class CLobbySrvConnectionList : public CConnectionList {
public:
    CLobbySrvConnectionList(CConnection* router, const char* playerName, const char* firstAddress,
                            const char* secondAddress);
    ~CLobbySrvConnectionList() override = default;

    // Sends a group request to the server of the group, or holds it until that server is
    // reachable, or answers it at once with a made-up failure. False only for an unknown server
    // or a failed send.
    bool SendToLobbyServer(std::uint32_t groupId, std::uint32_t serverId, std::uint16_t subType,
                           std::uint8_t moduleLow, const clDataList& arguments);
    bool SendToAllLobbyServers(std::uint16_t subType, std::uint8_t moduleLow,
                               const clDataList& arguments);
    // The oldest made-up answer or notice, else the next message from any server.
    QueuedMessage* ReceiveLobbyMessage();
    // Drops lost servers, counts the give-up and idle times; false once there has been no server
    // and nothing to hand out for more than LobbyGiveUpSeconds.
    bool PollLobbyServers();

    void AddGroup(std::uint32_t groupId, std::uint32_t serverId);
    bool RemoveGroup(std::uint32_t groupId, std::uint32_t serverId);
    bool ConnectLobbyServer(std::uint32_t serverId, const char* address, std::uint16_t port);
    void OnLobbyServerLogin(std::uint32_t serverId);
    void FailPendingRequests(std::uint32_t serverId, std::int32_t error);
    void DropLobbyServer(std::uint32_t serverId);
    void DisconnectLobbyServer(std::uint32_t serverId);
    void ForgetRouter() { router_ = nullptr; }
    void SetRouter(CConnection* router) { router_ = router; }

    bool HasInbox() const { return !inbox_.IsEmpty(); }
    std::uint32_t ServerCount() const { return servers_.Count(); }
    const LobbyServerRecord* Server(std::uint32_t serverId) const {
        return servers_.Find(serverId);
    }
    std::uint32_t PendingCount() const { return pending_.Count(); }

private:
    LobbyServerRecord* Record(std::uint32_t serverId) const { return servers_.Find(serverId); }
    // Puts the failure answer (39, (subType, (error, groupId))) for a request into the inbox.
    void AnswerFailure(std::uint32_t groupId, std::uint32_t serverId, std::int32_t subType,
                       std::int32_t error);
    void AddNotice(std::uint32_t serverId, std::uint16_t subType, const clDataList& arguments);
    bool AskRouterForAddress(LobbyServerRecord& record);

    clPointerList<LobbyListEntry*> pending_;
    clPointerList<LobbyListEntry*> inbox_;
    clPointerMap<std::uint32_t, LobbyServerRecord*> servers_;
    char playerName_[LobbyPlayerNameLength + 1] = {};
    char firstAddress_[LobbyAddressTextLength + 1] = {};
    char secondAddress_[LobbyAddressTextLength + 1] = {};
    CConnection* router_;
    std::int64_t giveUpStart_ = 0;
};
