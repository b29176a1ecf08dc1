// The lobby client: the one object the library shows the game, reached through the flat
// interface (lobby/flat_interface.h). It owns the five modules, their five message queues, the
// connection to the service's router (later to the wait module), the handler of proxy replies
// and the player's texts. It runs only inside the game's calls: the pumps read the network, file
// each message into the queue of the module that handles it and dispatch the queued answers to
// the modules' handlers, which call the game's registered functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/client/login_module.h"
#include "lobby/client/service_modules.h"
#include "lobby/elements/allocator.h"
#include "lobby/transport/address.h"
#include "lobby/transport/message_queue.h"
#include "lobby/transport/proxy_handler.h"
#include "lobby/transport/server_connection.h"

constexpr std::size_t PlayerNameSize = 16;   // 15 characters kept
constexpr std::size_t PasswordSize = 17;     // 16 characters kept
constexpr std::size_t VersionTextSize = 33;  // 32 characters kept

// Masks that select what a pump reads.
constexpr std::uint32_t PumpMaskRouter = 2;
constexpr std::uint32_t PumpMaskArenas = 4;
constexpr std::uint32_t PumpMaskLobbyServers = 8;
constexpr std::uint32_t PumpMaskProxy = 16;

// How long the lobby pump waits for lost lobby servers to come back before it gives the lobby up.
constexpr std::int64_t LobbyServerWaitSeconds = 5;

class LobbyClient : public virtual ExtAlloc::OverrideAllocOperators {
public:
    // A new client through the game's allocator pair, or null when any of its parts cannot be had.
    static LobbyClient* Create();
    virtual ~LobbyClient();
    LobbyClient(const LobbyClient&) = delete;
    LobbyClient& operator=(const LobbyClient&) = delete;

    // ---- pumps (lobby/message_pump.cpp) ----
    bool LoginEngine(std::uint32_t readBudget, std::uint32_t dispatchBudget);
    bool LobbyEngine(std::uint32_t readBudget, std::uint32_t dispatchBudget);
    bool PersistentEngine(std::uint32_t readBudget, std::uint32_t dispatchBudget);
    void CheckModuleConnections();
    void PumpNetwork(std::uint32_t mask, std::uint32_t readBudget);
    // Each takes ownership of the message and files it (or frees it).
    void RouteRouterMessage(QueuedMessage* message);
    void RouteArenaMessage(QueuedMessage* message);
    void RouteLobbyServerMessage(QueuedMessage* message);
    void RouteProxyMessage(QueuedMessage* message);
    // Appends to the persistent queue; null is ignored.
    void PostPersistentMessage(QueuedMessage* message);

    // ---- connections ----
    bool LoginConnect(const char* host, std::uint16_t port);
    bool LobbyConnect(const char* gameIds, bool flag);
    bool PersistentStart();
    bool PersistentStop();

    // ---- login requests ----
    bool LoginSendLogin(const char* name, const char* password, const char* versionText, bool flag);
    bool LoginLoginWaitModule(const char* name);
    bool LoginJoinWaitModule();
    bool LoginRequestPlayerInfo(const char* name);
    bool LoginCreateUser(const char* text1, const char* text2, const char* text3, const char* text4,
                         const char* text5, const char* text6, const char* text7);
    bool LoginModifyUser(const char* text1, const char* text2, const char* text3, const char* text4,
                         const char* text5);

    // ---- lobby requests and the match-results record ----
    bool LobbyGameReady(std::uint32_t groupId, std::uint32_t serverId, const void* data,
                        std::uint32_t dataLength, std::uint32_t value, const char* address);
    bool LobbyBeginMatchResults(std::uint32_t matchNumber);
    bool LobbySetPlayerResult(const char* playerName, std::uint32_t field, std::int32_t value);
    bool LobbySendMatchResults(std::uint32_t groupId, std::uint32_t serverId);
    bool LobbyClearMatchResults();

    // ---- persistent-data requests ----
    std::uint32_t PersistentReadPrivate(const char* gameId, std::int32_t first,
                                        std::int32_t second);
    std::uint32_t PersistentWritePrivate(const char* gameId, std::int32_t first,
                                         std::int32_t second, const void* data, std::uint32_t size);
    std::uint32_t PersistentReadPublic(const char* gameId, const char* ownerName,
                                       std::int32_t first, std::int32_t second);
    std::uint32_t PersistentWritePublic(const char* gameId, std::int32_t first, std::int32_t second,
                                        const void* data, std::uint32_t size);

    // ---- parts ----
    LoginModule* Login() const { return login_; }
    FriendsModule* Friends() const { return friends_; }
    SessionModule* Session() const { return session_; }
    LobbyModule* Lobby() const { return lobby_; }
    PersistentModule* Persistent() const { return persistent_; }
    CMsgQueue& LoginQueue() { return *loginQueue_; }
    CMsgQueue& FriendsQueue() { return friendsQueue_; }
    CMsgQueue& SessionQueue() { return sessionQueue_; }
    CMsgQueue& LobbyQueue() { return lobbyQueue_; }
    CMsgQueue& PersistentQueue() { return persistentQueue_; }
    CConnection* RouterConnection() const { return routerConnection_; }

    const char* PlayerName() const { return playerName_; }
    const char* VersionText() const { return versionText_; }
    const char* LocalAddressText() const { return localAddress_; }
    const char* LocalNetmaskText() const { return localNetmask_; }
    bool RouterConnected() const { return routerConnected_; }
    bool SessionActive() const { return sessionActive_; }
    bool PersistentActive() const { return persistentActive_; }
    bool LobbyActive() const { return lobbyActive_; }

private:
    LobbyClient();
    // Whether construction got every part it needs.
    bool IsComplete() const;
    // Frees the router connection and detaches the modules that used it.
    void DropRouterConnection();

    char playerName_[PlayerNameSize] = {};
    // Kept as the login sent it; never written anywhere and wiped when the client goes.
    char password_[PasswordSize] = {};
    char versionText_[VersionTextSize] = {};
    char localAddress_[AddressTextSize] = {};
    char localNetmask_[AddressTextSize] = {};
    bool routerConnected_ = false;
    bool sessionActive_ = false;
    bool persistentActive_ = false;
    bool lobbyActive_ = false;
    CConnection* routerConnection_ = nullptr;
    LoginModule* login_ = nullptr;
    FriendsModule* friends_ = nullptr;
    SessionModule* session_ = nullptr;
    LobbyModule* lobby_ = nullptr;
    PersistentModule* persistent_ = nullptr;
    clMatchResults* matchResults_ = nullptr;
    CMsgQueue* loginQueue_ = nullptr;
    CMsgQueue friendsQueue_;
    CMsgQueue sessionQueue_;
    CMsgQueue lobbyQueue_;
    CMsgQueue persistentQueue_;
    std::int64_t lobbyWaitStart_ = 0;  // calendar seconds; 0 when not waiting
    CProxyHandler* proxyHandler_ = nullptr;
};

// The client the flat functions use (null when none exists), and the client the proxy handler
// posts to.
LobbyClient* GetLobbyClient();
void SetLobbyClient(LobbyClient* client);
LobbyClient* CurrentLobbyClient();
