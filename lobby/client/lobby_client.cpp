/*
 * Owns the modules, their message queues, the single router connection, the match-results record
 * and the texts stored at login. Create builds and checks the object, LoginConnect opens the
 * router connection, a login call stores the player name, and LobbyConnect and PersistentStart
 * then lend the connection to their modules along with the stored texts. DropRouterConnection
 * takes the connection back from the modules before deleting it. The remaining requests are passed
 * to a module, with the client adding what it has stored.
 */
#include "lobby/client/lobby_client.h"

#include <cstring>

namespace {

// Set only through SetLobbyClient and not by the constructor, so a client under construction is
// not visible here.
LobbyClient* clientSingleton = nullptr;
// Set at the end of the constructor and cleared at the end of the destructor, so during
// LobbyDestroy it still names the client after clientSingleton is already null.
LobbyClient* currentClient = nullptr;

const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Copies at most capacity - 1 characters of `text` and a terminator.
void CopyCut(char* buffer, std::size_t capacity, const char* text) {
    const std::size_t length = std::strlen(OrEmpty(text));
    // With a capacity of 16, a text of 5 characters is kept whole, while one of 16 or 20 is cut to
    // 15. The capacity must be at least 1, since capacity - 1 would wrap round at 0.
    const std::size_t kept = length < capacity ? length : capacity - 1;
    std::memcpy(buffer, OrEmpty(text), kept);
    // Zeroing the whole rest, not just one terminator, leaves nothing of a longer earlier text
    // behind.
    std::memset(buffer + kept, 0, capacity - kept);
}

// Clears a buffer in a way the compiler may not leave out.
void Wipe(char* buffer, std::size_t size) {
    // Writes through a volatile pointer count as observable, so they stay even though the buffer
    // is not read again.
    volatile char* bytes = buffer;
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

}  // namespace

LobbyClient* GetLobbyClient() {
    return clientSingleton;
}
void SetLobbyClient(LobbyClient* client) {
    clientSingleton = client;
}
LobbyClient* CurrentLobbyClient() {
    return currentClient;
}

// ---- construction and destruction ----

LobbyClient::LobbyClient() {
    loginQueue_ = new CMsgQueue();
    login_ = new LoginModule();
    friends_ = new FriendsModule();
    // The session module gets a pointer to a member queue, which outlives it: the destructor body
    // deletes the module, and members are destroyed after that body.
    session_ = new SessionModule(&sessionQueue_);
    lobby_ = new LobbyModule();
    // The first interface in a private network gives the address the lobby servers see; without
    // one both texts stay empty.
    if (!FindLocalAddress(localAddress_, localNetmask_, 0, 0, AddressTextSize)) {
        localAddress_[0] = '\0';
        localNetmask_[0] = '\0';
    }
    persistent_ = new PersistentModule();
    proxyHandler_ = new CProxyHandler();
    currentClient = this;
}

// Covers the parts made in the constructor. The router connection and the match-results record are
// left out because they are made later, on demand, and may be null in a working client.
bool LobbyClient::IsComplete() const {
    return loginQueue_ != nullptr && login_ != nullptr && login_->Callbacks() != nullptr &&
           friends_ != nullptr && friends_->Callbacks() != nullptr && session_ != nullptr &&
           session_->Callbacks() != nullptr && lobby_ != nullptr &&
           lobby_->Callbacks() != nullptr && persistent_ != nullptr &&
           persistent_->Callbacks() != nullptr && proxyHandler_ != nullptr;
}

LobbyClient* LobbyClient::Create() {
    LobbyClient* client = new LobbyClient();
    if (client == nullptr) return nullptr;
    if (!client->IsComplete()) {
        // The destructor copes with a partly built client, as deleting a null part does nothing.
        delete client;
        return nullptr;
    }
    return client;
}

LobbyClient::~LobbyClient() {
    if (routerConnection_ != nullptr) {
        routerConnection_->Disconnect();
        delete routerConnection_;
        routerConnection_ = nullptr;
    }
    delete loginQueue_;
    delete login_;
    delete friends_;
    delete session_;
    delete lobby_;
    delete matchResults_;
    delete proxyHandler_;
    delete persistent_;
    Wipe(password_, sizeof password_);
    // A client constructed later may already have taken this place, and its pointer must then
    // stay.
    if (currentClient == this) currentClient = nullptr;
    // The member queues go last, persistent first and friends last, with what is left in them.
}

// ---- connections ----

void LobbyClient::DropRouterConnection() {
    // The modules let go of the connection before it is deleted, so that none is left with a
    // dangling pointer. routerConnected_ is not changed here; LoginConnect calls this with it
    // already false.
    CConnection* connection = routerConnection_;
    routerConnection_ = nullptr;
    login_->Detach();
    friends_->Detach();
    lobby_->ForgetRouter();
    persistent_->ForgetRouter();
    if (connection != nullptr) {
        connection->Disconnect();
        delete connection;
    }
}

bool LobbyClient::LoginConnect(const char* host, std::uint16_t port) {
    if (routerConnection_ != nullptr) {
        // The same connection moves to the new host; a failure shows on the next pump.
        return routerConnection_->Connect(OrEmpty(host), port, LoginModuleValue,
                                          RouterKeepAliveSeconds, 0, 0);
    }
    CConnection* connection = new CConnection();
    if (connection == nullptr) return false;
    routerConnection_ = connection;
    // The login module is attached before connecting, so it already has its connection and queue
    // when Connect runs.
    login_->Attach(connection, loginQueue_);
    routerConnected_ =
        connection->Connect(OrEmpty(host), port, LoginModuleValue, RouterKeepAliveSeconds, 0, 0);
    if (!routerConnected_) DropRouterConnection();
    return routerConnected_;
}

bool LobbyClient::LobbyConnect(const char* gameIds, bool flag) {
    if (!routerConnected_ || routerConnection_ == nullptr) return false;
    // The module borrows the router connection and the member queue; both stay the property of the
    // client.
    if (lobby_->Connect(routerConnection_, &lobbyQueue_, playerName_, localAddress_,
                        localNetmask_)) {
        lobby_->SetServersConnected(true);
        lobbyActive_ = lobby_->SendLobbyLogin(OrEmpty(gameIds), flag);
    }
    lobbyWaitStart_ = 0;
    return lobbyActive_;
}

bool LobbyClient::PersistentStart() {
    if (!routerConnected_ || routerConnection_ == nullptr) return false;
    // Prevents a second Start on a module that is already active.
    if (persistentActive_) return true;
    persistentActive_ = persistent_->Start(routerConnection_, &persistentQueue_, proxyHandler_,
                                           playerName_, versionText_);
    return persistentActive_;
}

bool LobbyClient::PersistentStop() {
    // persistentActive_ is not changed here, and while it stays set PersistentStart answers true
    // without starting anything.
    return persistent_->Stop();
}

// ---- login requests ----

bool LobbyClient::LoginSendLogin(const char* name, const char* password, const char* versionText,
                                 bool flag) {
    CopyCut(playerName_, sizeof playerName_, name);
    CopyCut(password_, sizeof password_, password);
    CopyCut(versionText_, sizeof versionText_, versionText);
    // The module receives the texts as the caller gave them; the cut copies above serve only later
    // use.
    return login_->SendLogin(name, password, versionText, flag);
}

bool LobbyClient::LoginLoginWaitModule(const char* name) {
    CopyCut(playerName_, sizeof playerName_, name);
    return login_->SendLoginWaitModule(name);
}

bool LobbyClient::LoginJoinWaitModule() {
    return login_->SendJoinWaitModule();
}

bool LobbyClient::LoginRequestPlayerInfo(const char* name) {
    return login_->SendPlayerInfo(name);
}

bool LobbyClient::LoginCreateUser(const char* text1, const char* text2, const char* text3,
                                  const char* text4, const char* text5, const char* text6,
                                  const char* text7) {
    return login_->SendNewUser(text1, text2, text3, text4, text5, text6, text7);
}

bool LobbyClient::LoginModifyUser(const char* text1, const char* text2, const char* text3,
                                  const char* text4, const char* text5) {
    return login_->SendModifyUser(text1, text2, text3, text4, text5);
}

// ---- lobby requests and the match-results record ----

bool LobbyClient::LobbyGameReady(std::uint32_t groupId, std::uint32_t serverId, const void* data,
                                 std::uint32_t dataLength, std::uint32_t value,
                                 const char* address) {
    // The module takes the address before the value, the reverse of the order here. If no local
    // address was found at construction, a null address becomes an empty text.
    return lobby_->GameReady(groupId, serverId, data, dataLength,
                             address != nullptr ? address : localAddress_, value);
}

bool LobbyClient::LobbyBeginMatchResults(std::uint32_t matchNumber) {
    if (matchResults_ != nullptr) return false;
    matchResults_ = new clMatchResults(matchNumber);
    return true;
}

bool LobbyClient::LobbySetPlayerResult(const char* playerName, std::uint32_t field,
                                       std::int32_t value) {
    if (matchResults_ == nullptr) return false;
    return matchResults_->SetPlayerResult(OrEmpty(playerName), field, value);
}

bool LobbyClient::LobbySendMatchResults(std::uint32_t groupId, std::uint32_t serverId) {
    if (matchResults_ == nullptr) return false;
    clDataList* list = new clDataList();
    if (list == nullptr) return false;
    bool sent = false;
    // Nothing is sent if encoding fails. The list is only a temporary form of the record, which
    // itself stays for another attempt.
    if (matchResults_->Encode(*list)) sent = lobby_->SendMatchResults(groupId, serverId, *list);
    delete list;
    return sent;
}

bool LobbyClient::LobbyClearMatchResults() {
    if (matchResults_ == nullptr) return false;
    matchResults_->Clear();
    delete matchResults_;
    // The null pointer is what lets LobbyBeginMatchResults make a new record.
    matchResults_ = nullptr;
    return true;
}

// ---- persistent-data requests: the client puts in its own player name where one is sent ----

std::uint32_t LobbyClient::PersistentReadPrivate(const char* gameId, std::int32_t first,
                                                 std::int32_t second) {
    return persistent_->ReadPrivate(OrEmpty(gameId), playerName_, first, second);
}

std::uint32_t LobbyClient::PersistentWritePrivate(const char* gameId, std::int32_t first,
                                                  std::int32_t second, const void* data,
                                                  std::uint32_t size) {
    return persistent_->WritePrivate(OrEmpty(gameId), playerName_, first, second, data, size);
}

std::uint32_t LobbyClient::PersistentReadPublic(const char* gameId, const char* ownerName,
                                                std::int32_t first, std::int32_t second) {
    // Uses the caller's owner name instead of playerName_, and a null owner becomes an empty text.
    return persistent_->ReadPublic(OrEmpty(gameId), OrEmpty(ownerName), first, second);
}

std::uint32_t LobbyClient::PersistentWritePublic(const char* gameId, std::int32_t first,
                                                 std::int32_t second, const void* data,
                                                 std::uint32_t size) {
    return persistent_->WritePublic(OrEmpty(gameId), playerName_, first, second, data, size);
}
