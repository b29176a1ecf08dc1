// The modules of the lobby client besides the login module: friends, session, lobby and
// persistent data. The client owns one of each and reaches them only through the operations
// declared here.
//
// Each module owns its callback dispatcher, created by its constructor and deleted by its
// destructor, and holds the message it is reading (owned). The operations that carry the lobby and
// persistent-data protocols live in lobby/modules; the friends and session modules stay inert
// (lobby/client/friends_session_modules.cpp).
#pragma once

#include <cstdint>

#include "lobby/client/callback_dispatchers.h"
#include "lobby/client/match_results.h"
#include "lobby/elements/allocator.h"
#include "lobby/elements/typed_element.h"
#include "lobby/transport/message_queue.h"
#include "lobby/transport/server_connection.h"

class CProxyHandler;
class CLobbySrvConnectionList;
class clProxyManager;

// Holds only its dispatcher; no request of the client reaches it, and nothing empties its queue.
class FriendsModule : public virtual ExtAlloc::OverrideAllocOperators {
public:
    FriendsModule();
    virtual ~FriendsModule();
    FriendsModule(const FriendsModule&) = delete;
    FriendsModule& operator=(const FriendsModule&) = delete;

    // False when a connection is attached already.
    bool Attach(CConnection* connection, CMsgQueue* queue);
    bool Detach();
    clFriendsCB* Callbacks() const { return callbacks_; }

private:
    QueuedMessage* current_ = nullptr;
    CConnection* connection_ = nullptr;
    CMsgQueue* queue_ = nullptr;
    clFriendsCB* callbacks_ = nullptr;
};

// Joins the player to arena servers. Nothing in this system starts it, so it stays idle.
class SessionModule : public virtual ExtAlloc::OverrideAllocOperators {
public:
    explicit SessionModule(CMsgQueue* queue);
    virtual ~SessionModule();
    SessionModule(const SessionModule&) = delete;
    SessionModule& operator=(const SessionModule&) = delete;

    clSessionCB* Callbacks() const { return callbacks_; }

    // False when the module is not running or its arena connections report a failure.
    bool IsRunning();
    // Clears the running flag and tells the game (slot 23).
    void ArenasFailed();
    // The next message from the arena connections (notices first), or null.
    QueuedMessage* ReceiveArenaMessage();
    // Answers read as soon as the routing files them.
    void OnJoinArenaAnswer();
    void OnArenaNew();
    void OnArenaRemoved();
    void OnLoginArenaAnswer();
    void AnswerPing();

private:
    QueuedMessage* current_ = nullptr;
    CMsgQueue* queue_ = nullptr;
    clSessionCB* callbacks_ = nullptr;
    bool running_ = false;
};

class LobbyModule : public virtual ExtAlloc::OverrideAllocOperators {
public:
    LobbyModule();
    virtual ~LobbyModule();
    LobbyModule(const LobbyModule&) = delete;
    LobbyModule& operator=(const LobbyModule&) = delete;

    clLobbyCB* Callbacks() const { return callbacks_; }

    // Attaches to the router connection and the lobby queue and creates the lobby-server connection
    // list with the player's name and local address texts.
    bool Connect(CConnection* router, CMsgQueue* queue, const char* playerName,
                 const char* localAddress, const char* localNetmask);
    // The lobby login over the router.
    bool SendLobbyLogin(const char* gameIds, bool flag);
    // Releases the lobby-server connection list and forgets the router connection and the queue.
    bool Disconnect();
    // The router connection is gone: nothing may be sent over it any more.
    void ForgetRouter();

    bool ServersConnected() const { return serversConnected_; }
    void SetServersConnected(bool connected) { serversConnected_ = connected; }
    // True when the lobby-server connection list reports a failure.
    bool ServerListFailed();
    // Clears the servers-connected flag when no lobby server remains.
    void CheckLostServers();
    // The next message from the lobby servers (the list's own answers first), or null.
    QueuedMessage* ReceiveLobbyMessage();
    // Answers read as soon as the routing files them.
    void OnLobbyServerJoinAnswer();
    void OnLobbyServerRemoved();
    void OnLobbyServerLoginAnswer();
    // Hands the first queued message of `code` to its handler; false when no handler exists for
    // that code (the caller then discards the message).
    bool Dispatch(std::uint16_t code);

    // Group requests; each answers whether the request was handed on.
    bool Join(std::uint32_t groupId, std::uint32_t serverId, const char* text, std::uint32_t mask);
    bool JoinRoom(std::uint32_t groupId, std::uint32_t serverId, const char* password,
                  std::uint32_t flag, const char* version, std::uint32_t mask);
    bool LeaveGroup(std::uint32_t groupId, std::uint32_t serverId);
    bool CreateRoom(std::uint32_t parentGroupId, std::uint32_t serverId, const char* name,
                    const char* gameId, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                    const void* data, std::uint32_t dataLength, const char* text1,
                    const char* text2, const char* text3);
    bool StartMatch(std::uint32_t groupId, std::uint32_t serverId);
    bool FinishMatch(std::uint32_t groupId, std::uint32_t serverId);
    bool KickPlayer(std::uint32_t groupId, std::uint32_t serverId, const char* playerName,
                    const char* text);
    bool GameReady(std::uint32_t groupId, std::uint32_t serverId, const void* data,
                   std::uint32_t dataLength, const char* address, std::uint32_t value);
    bool GameFinished(std::uint32_t groupId, std::uint32_t serverId);
    bool GameConnected(std::uint32_t groupId, std::uint32_t serverId);
    bool StartGame(std::uint32_t groupId, std::uint32_t serverId);
    bool RequestGroupInfo(std::uint32_t groupId, std::uint32_t serverId, std::uint32_t mask);
    bool BanPlayer(std::uint32_t groupId, std::uint32_t serverId, const char* playerName,
                   const char* text);
    bool SetMemberData(const void* data, std::uint32_t length);
    bool SendMatchResults(std::uint32_t groupId, std::uint32_t serverId, const clDataList& results);

    // The lobby-server connections; null before the first Connect and after Disconnect.
    CLobbySrvConnectionList* Servers() const { return servers_; }

private:
    // Frees the current message and takes the first queued one of `subType`; false when none.
    bool Take(std::uint16_t subType);
    // The reply prefix of the current message: a LOBBY_MSG answering `subType` with status 38 or
    // 39 and, for 39, an error code first in its results. `results` points into the message.
    bool ReadReply(std::uint16_t subType, std::uint8_t& status, std::int32_t& error,
                   const clDataList*& results, std::uint32_t& first);
    // The argument list of a notice of `subType` in the current message, or null.
    const clDataList* NoticeArguments(std::uint16_t subType);
    bool SendGroupRequest(std::uint32_t groupId, std::uint32_t serverId, std::uint16_t subType,
                          const clDataList& arguments);
    // Reads a group record and tells the game (room slots, or game slots for kind 0; the
    // information slots or the new-group slots). With `roomIfNotGame` a kind-0 record that does
    // not read as a game is read as a room.
    bool ReportGroup(const clDataList& record, bool asInfo, bool roomIfNotGame,
                     std::uint32_t& serverId);
    void CheckServers();

    bool OnGroupReply(std::uint16_t subType);
    bool OnJoinReply(std::uint16_t subType);
    bool OnTextValueReply(std::uint16_t subType);
    bool OnGroupTextReply(std::uint16_t subType);
    bool OnStatusReply(std::uint16_t subType);
    bool OnRoomCreate();
    bool OnCode14();
    bool OnMatchResults();
    bool OnGroupNew();
    bool OnGroupInfo();
    bool OnGroupRemove();
    bool OnServerLost();
    bool OnWakeup();
    bool OnMemberJoin();
    bool OnMemberLeave();
    bool OnEntries(std::uint16_t subType);
    bool OnGameStarted();
    bool OnGroupConfig();
    bool OnMasterChange();
    bool OnValueText(std::uint16_t subType);
    bool OnMatchStarted();
    bool OnMatchReady();
    bool OnCode66();
    bool OnCode106();

    QueuedMessage* current_ = nullptr;
    CConnection* router_ = nullptr;
    CMsgQueue* queue_ = nullptr;
    clLobbyCB* callbacks_ = nullptr;
    CLobbySrvConnectionList* servers_ = nullptr;
    bool serversConnected_ = false;
};

class PersistentModule : public virtual ExtAlloc::OverrideAllocOperators {
public:
    PersistentModule();
    virtual ~PersistentModule();
    PersistentModule(const PersistentModule&) = delete;
    PersistentModule& operator=(const PersistentModule&) = delete;

    clPersistentCB* Callbacks() const { return callbacks_; }

    // Sets up the module (once) and asks the router where the service is.
    bool Start(CConnection* router, CMsgQueue* queue, CProxyHandler* handler,
               const char* playerName, const char* versionText);
    // Drops the service's proxy; false when there is no proxy manager.
    bool Stop();
    // Runs the service's proxy connection for at most `budget` milliseconds.
    void PollProxy(std::uint32_t budget);
    // The proxy manager's next notice or proxy answer, or null.
    QueuedMessage* TakeNotice();
    // The router connection is gone: nothing may be sent over it any more.
    void ForgetRouter();

    // Router answers read as soon as the routing files them (sub-types 1 and 2).
    bool OnLocateAnswer();
    bool OnJoinAnswer();
    // Handlers of the persistent pump.
    bool TakeReply(std::uint16_t code);
    bool OnModuleLogin();
    bool OnNoProxy();
    bool OnProxyLost();
    bool OnReadAnswer();
    bool OnWriteAnswer();

    // Requests; each answers its request number, 0 when it could not be made.
    std::uint32_t ReadPrivate(const char* gameId, const char* playerName, std::int32_t first,
                              std::int32_t second);
    std::uint32_t WritePrivate(const char* gameId, const char* playerName, std::int32_t first,
                               std::int32_t second, const void* data, std::uint32_t size);
    std::uint32_t ReadPublic(const char* gameId, const char* ownerName, std::int32_t first,
                             std::int32_t second);
    std::uint32_t WritePublic(const char* gameId, const char* playerName, std::int32_t first,
                              std::int32_t second, const void* data, std::uint32_t size);

    clProxyManager* Manager() const { return manager_; }

private:
    // The answer envelope of the current message for `code`: status, error code (for 39) and the
    // answer fields, which point into the message.
    bool ReadReplyStatus(std::uint16_t code, std::uint8_t& status, std::int32_t& error,
                         const clDataList*& fields);
    std::uint32_t SendRequest(std::uint16_t code, const clDataList& arguments);

    CConnection* router_ = nullptr;
    clProxyManager* manager_ = nullptr;
    CMsgQueue* queue_ = nullptr;
    CProxyHandler* handler_ = nullptr;
    QueuedMessage* current_ = nullptr;
    clPersistentCB* callbacks_ = nullptr;
};
