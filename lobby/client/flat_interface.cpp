/*
 * Gives callers plain functions over one shared LobbyClient, so that they need no pointer to it.
 * LobbyCreate has to succeed before the requests have any effect: it installs the client that
 * GetLobbyClient hands to the later calls, and LobbyDestroy takes it out again. Connections, login
 * and persistent-data requests go to methods of the client, as do the lobby requests that need
 * state kept there, such as the local address or the match-results record; the other lobby
 * requests go straight to the lobby module. Callback registrations go through the Register
 * template into the dispatcher of the login, persistent or lobby module.
 */
#include "lobby/client/flat_interface.h"

#include "lobby/client/lobby_client.h"

// Each function fetches the client and forwards to it; without a client it answers false or 0.

bool LobbyCreate() {
    // A client that exists already is destroyed first, so that it is not lost with its sockets.
    LobbyDestroy();
    // Create answers null when a part of the client could not be made. The old client is gone by
    // then and the shared pointer is null, so a failed LobbyCreate leaves no client at all, not
    // the previous one.
    LobbyClient* client = LobbyClient::Create();
    if (client == nullptr) return false;
    // The client is installed only once it is known to be complete, because the functions below
    // use its modules without testing them for null.
    SetLobbyClient(client);
    return true;
}

// Answers true with or without a client, since deleting a null pointer does nothing. A callback
// must not call this because the pump that called it is still running inside the client that would
// be deleted.
bool LobbyDestroy() {
    LobbyClient* client = GetLobbyClient();
    // The shared pointer is cleared before the delete, so that GetLobbyClient already answers null
    // while the destructor runs and no function here can reach a half-destroyed client.
    SetLobbyClient(nullptr);
    delete client;
    return true;
}

// The client is looked up again on each call, since LobbyCreate may have put another object in its
// place; a pointer kept from an earlier call could be dangling.
bool LoginEngine(std::uint32_t readBudgetMs, std::uint32_t dispatchBudgetMs) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LoginEngine(readBudgetMs, dispatchBudgetMs) : false;
}

bool LobbyEngine(std::uint32_t readBudgetMs, std::uint32_t dispatchBudgetMs) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LobbyEngine(readBudgetMs, dispatchBudgetMs) : false;
}

bool PersistentEngine(std::uint32_t readBudgetMs, std::uint32_t dispatchBudgetMs) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->PersistentEngine(readBudgetMs, dispatchBudgetMs) : false;
}

// The first call makes the router connection, and later calls point that same connection at the
// new host. This has to come before LobbyConnect and PersistentStart, which answer false while the
// router is not marked as connected.
bool LoginConnect(const char* host, std::uint16_t port) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LoginConnect(host, port) : false;
}

// The lobby module is handed the player name stored in the client, so LoginSendLogin or
// LoginLoginWaitModule should have supplied that name before this call.
bool LobbyConnect(const char* gameIds, bool flag) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LobbyConnect(gameIds, flag) : false;
}

// Answers true at once when the persistent part is already active. Otherwise the start uses the
// stored player name and version text, and of the login calls only LoginSendLogin stores both.
bool PersistentStart() {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->PersistentStart() : false;
}

bool PersistentStop() {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->PersistentStop() : false;
}

// Besides sending the login, the client keeps its own copies of the name, password and version
// text. LobbyConnect and PersistentStart take the name from there and not from the game.
bool LoginSendLogin(const char* name, const char* password, const char* versionText, bool flag) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LoginSendLogin(name, password, versionText, flag) : false;
}

// Replaces the stored player name as LoginSendLogin does, but leaves the stored password and
// version text as they were.
bool LoginLoginWaitModule(const char* name) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LoginLoginWaitModule(name) : false;
}

bool LoginJoinWaitModule() {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LoginJoinWaitModule() : false;
}

// The name is only passed on; the player name stored for the later lobby and persistent requests
// does not change.
bool LoginRequestPlayerInfo(const char* name) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LoginRequestPlayerInfo(name) : false;
}

// The seven texts go on in the order given and the client stores none of them. They share one
// type, so two swapped texts would still compile; keep the order the same in the header, here and
// in the client.
bool LoginCreateUser(const char* text1, const char* text2, const char* text3, const char* text4,
                     const char* text5, const char* text6, const char* text7) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr
               ? client->LoginCreateUser(text1, text2, text3, text4, text5, text6, text7)
               : false;
}

bool LoginModifyUser(const char* text1, const char* text2, const char* text3, const char* text4,
                     const char* text5) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LoginModifyUser(text1, text2, text3, text4, text5) : false;
}

// Goes straight to the lobby module, so the client does not turn a null text into an empty one on
// this path. A false answer means either that there is no client or that the module itself
// answered false.
bool LobbyJoin(std::uint32_t groupId, std::uint32_t serverId, const char* text,
               std::uint32_t mask) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->Join(groupId, serverId, text, mask) : false;
}

// Here flag is a 32-bit number, not a bool as in LobbyConnect, and it reaches the module with its
// full value.
bool LobbyJoinRoom(std::uint32_t groupId, std::uint32_t serverId, const char* password,
                   std::uint32_t flag, const char* version, std::uint32_t mask) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr
               ? client->Lobby()->JoinRoom(groupId, serverId, password, flag, version, mask)
               : false;
}

bool LobbyLeaveGroup(std::uint32_t groupId, std::uint32_t serverId) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->LeaveGroup(groupId, serverId) : false;
}

// The first id names the parent group, as the new room has no id of its own to pass yet. The
// neighbouring integers a, b and c have the same type, so the compiler would not notice if two of
// them changed places.
bool LobbyCreateRoom(std::uint32_t parentGroupId, std::uint32_t serverId, const char* name,
                     const char* gameId, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                     const void* data, std::uint32_t dataLength, const char* text1,
                     const char* text2, const char* text3) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr
               ? client->Lobby()->CreateRoom(parentGroupId, serverId, name, gameId, a, b, c, data,
                                             dataLength, text1, text2, text3)
               : false;
}

bool LobbyStartMatch(std::uint32_t groupId, std::uint32_t serverId) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->StartMatch(groupId, serverId) : false;
}

bool LobbyFinishMatch(std::uint32_t groupId, std::uint32_t serverId) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->FinishMatch(groupId, serverId) : false;
}

bool LobbyKickPlayer(std::uint32_t groupId, std::uint32_t serverId, const char* playerName,
                     const char* text) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->KickPlayer(groupId, serverId, playerName, text)
                             : false;
}

// Goes through the client and not directly to the lobby module, because the client holds the local
// address that stands in for a null one.
bool LobbyGameReady(std::uint32_t groupId, std::uint32_t serverId, const void* data,
                    std::uint32_t dataLength, std::uint32_t value, const char* address) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr
               ? client->LobbyGameReady(groupId, serverId, data, dataLength, value, address)
               : false;
}

bool LobbyGameFinished(std::uint32_t groupId, std::uint32_t serverId) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->GameFinished(groupId, serverId) : false;
}

bool LobbyGameConnected(std::uint32_t groupId, std::uint32_t serverId) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->GameConnected(groupId, serverId) : false;
}

bool LobbyStartGame(std::uint32_t groupId, std::uint32_t serverId) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->StartGame(groupId, serverId) : false;
}

bool LobbyRequestGroupInfo(std::uint32_t groupId, std::uint32_t serverId, std::uint32_t mask) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->RequestGroupInfo(groupId, serverId, mask) : false;
}

bool LobbyBanPlayer(std::uint32_t groupId, std::uint32_t serverId, const char* playerName,
                    const char* text) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->BanPlayer(groupId, serverId, playerName, text)
                             : false;
}

// Names no group, unlike the other requests that are passed directly to the lobby module; data and
// length go on as a pair, unchanged.
bool LobbySetMemberData(const void* data, std::uint32_t length) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->Lobby()->SetMemberData(data, length) : false;
}

// Opens a sequence for reporting a match: begin, then LobbySetPlayerResult once for each value,
// then send, then clear. It answers false while an earlier record still exists.
bool LobbyBeginMatchResults(std::uint32_t matchNumber) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LobbyBeginMatchResults(matchNumber) : false;
}

// Only fills in the record held by the client; nothing is sent until LobbySendMatchResults.
// Without a record begun first it answers false.
bool LobbySetPlayerResult(const char* playerName, std::uint32_t field, std::int32_t value) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LobbySetPlayerResult(playerName, field, value) : false;
}

// Sending keeps the record, so the same results can be sent again, for instance after a false
// answer. LobbyClearMatchResults has to follow before the next match can begin its record.
bool LobbySendMatchResults(std::uint32_t groupId, std::uint32_t serverId) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LobbySendMatchResults(groupId, serverId) : false;
}

// Also answers false when there is no record to clear, so false need not mean that something
// failed.
bool LobbyClearMatchResults() {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->LobbyClearMatchResults() : false;
}

// Takes no player name because the client adds the stored one. Since 0 stands for no request, test
// for it before keeping the answer as a request number.
std::uint32_t PersistentReadPrivate(const char* gameId, std::int32_t first, std::int32_t second) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->PersistentReadPrivate(gameId, first, second) : 0u;
}

std::uint32_t PersistentWritePrivate(const char* gameId, std::int32_t first, std::int32_t second,
                                     const void* data, std::uint32_t size) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->PersistentWritePrivate(gameId, first, second, data, size)
                             : 0u;
}

// The one persistent request that takes a player name: public data can be read for a named owner,
// whereas the reads and writes of private data and the public write use the client's own stored
// name.
std::uint32_t PersistentReadPublic(const char* gameId, const char* ownerName, std::int32_t first,
                                   std::int32_t second) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->PersistentReadPublic(gameId, ownerName, first, second) : 0u;
}

std::uint32_t PersistentWritePublic(const char* gameId, std::int32_t first, std::int32_t second,
                                    const void* data, std::uint32_t size) {
    LobbyClient* client = GetLobbyClient();
    return client != nullptr ? client->PersistentWritePublic(gameId, first, second, data, size)
                             : 0u;
}

// ---- callback registration ----

namespace {

// Stores a callback in one slot of one module's dispatcher. The first argument picks the module
// through its getter on the client and the second picks the slot through its setter. For
// LoginSetLoginCallback, Dispatcher becomes clLoginCB and Function becomes LoginStatusFunction.
// Function is deduced from both the setter and the callback, so a callback of another type does
// not compile. A null callback works because the wrappers pass a typed parameter; a bare nullptr
// could not be deduced.
template <class Module, class Dispatcher, class Function>
bool Register(Module* (LobbyClient::*module)() const, void (Dispatcher::*setter)(Function),
              Function function) {
    // The slot is reached through the present client, so a registration made before LobbyCreate is
    // not remembered, and it has to be made again after a new client is created.
    LobbyClient* client = GetLobbyClient();
    if (client == nullptr) return false;
    // The result must convert to the dispatcher type that the setter belongs to, so pairing the
    // getter of one module with the setter of an unrelated dispatcher is a compile error.
    Dispatcher* callbacks = (client->*module)()->Callbacks();
    // Create has already checked these dispatchers, so a client installed by LobbyCreate is
    // expected to pass this test.
    if (callbacks == nullptr) return false;
    (callbacks->*setter)(function);
    return true;
}

}  // namespace

bool LoginSetPlayerInfoCallback(LoginPlayerInfoFunction function) {
    return Register(&LobbyClient::Login, &clLoginCB::SetPlayerInfo, function);
}

bool LoginSetJoinWaitModuleCallback(LoginJoinWaitModuleFunction function) {
    return Register(&LobbyClient::Login, &clLoginCB::SetJoinWaitModule, function);
}

// LoginStatusFunction also serves the wait-module, new-user and modify-user slots, so only the
// setter named here tells them apart; a wrong one among these would still compile.
bool LoginSetLoginCallback(LoginStatusFunction function) {
    return Register(&LobbyClient::Login, &clLoginCB::SetLogin, function);
}

bool LoginSetLoginWaitModuleCallback(LoginStatusFunction function) {
    return Register(&LobbyClient::Login, &clLoginCB::SetLoginWaitModule, function);
}

bool LoginSetSystemPageCallback(LoginSystemPageFunction function) {
    return Register(&LobbyClient::Login, &clLoginCB::SetSystemPage, function);
}

bool LoginSetDisconnectCallback(LoginDisconnectFunction function) {
    return Register(&LobbyClient::Login, &clLoginCB::SetDisconnect, function);
}

// The slot's name matches SendNewUser, the module request that LoginCreateUser ends in.
bool LoginSetNewUserCallback(LoginStatusFunction function) {
    return Register(&LobbyClient::Login, &clLoginCB::SetNewUser, function);
}

bool LoginSetModifyUserCallback(LoginStatusFunction function) {
    return Register(&LobbyClient::Login, &clLoginCB::SetModifyUser, function);
}

bool PersistentSetLoginCallback(PersistentStatusFunction function) {
    return Register(&LobbyClient::Persistent, &clPersistentCB::SetLogin, function);
}

bool PersistentSetLogoutCallback(PersistentLogoutFunction function) {
    return Register(&LobbyClient::Persistent, &clPersistentCB::SetLogout, function);
}

bool PersistentSetReadCallback(PersistentReadFunction function) {
    return Register(&LobbyClient::Persistent, &clPersistentCB::SetRead, function);
}

bool PersistentSetWriteCallback(PersistentWriteFunction function) {
    return Register(&LobbyClient::Persistent, &clPersistentCB::SetWrite, function);
}

// The slot behind this name is SetServerLost, and it belongs to the lobby dispatcher; the login
// module has a disconnect slot of its own, set by LoginSetDisconnectCallback.
bool LobbySetDisconnectCallback(LobbyServerFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetServerLost, function);
}

bool LobbySetRoomCreateCallback(LobbyRoomCreateFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetRoomCreate, function);
}

// Lobby joins and room joins have separate slots with the same function type, so one function can
// be registered for both.
bool LobbySetLobbyJoinCallback(LobbyJoinFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetLobbyJoin, function);
}

bool LobbySetRoomJoinCallback(LobbyJoinFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetRoomJoin, function);
}

bool LobbySetGroupNewCallback(LobbyRoomRecordFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetGroupNew, function);
}

bool LobbySetGameGroupNewCallback(LobbyGameRecordFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetGameGroupNew, function);
}

// Takes the same function type as LobbySetGroupNewCallback; the two slots are set independently,
// and filling one leaves the other as it was.
bool LobbySetGroupInfoCallback(LobbyRoomRecordFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetGroupInfo, function);
}

bool LobbySetGameGroupInfoCallback(LobbyGameRecordFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetGameGroupInfo, function);
}

bool LobbySetGroupRemoveCallback(LobbyGroupFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetGroupRemove, function);
}

bool LobbySetMemberJoinCallback(LobbyMemberJoinFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetMemberJoin, function);
}

bool LobbySetMemberLeaveCallback(LobbyMemberLeaveFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetMemberLeave, function);
}

// Not the same slot as LobbySetMatchStartedCallback, which takes a different function type. The
// game-start and game-started pair below is split in the same way.
bool LobbySetMatchStartCallback(LobbyGroupReplyFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetMatchStart, function);
}

bool LobbySetMasterChangeCallback(LobbyMasterChangeFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetMasterChange, function);
}

bool LobbySetCode61Callback(LobbyCodeNoticeFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetCode61, function);
}

bool LobbySetGroupConfigCallback(LobbyGroupValueFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetGroupConfig, function);
}

bool LobbySetMatchStartedCallback(LobbyMatchStartedFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetMatchStarted, function);
}

bool LobbySetMatchResultsCallback(LobbyMatchResultsFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetMatchResults, function);
}

bool LobbySetPingUpdateCallback(LobbyPingUpdateFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetPingUpdate, function);
}

bool LobbySetGameStartCallback(LobbyGroupReplyFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetGameStart, function);
}

bool LobbySetGameStartedCallback(LobbyGameStartedFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetGameStarted, function);
}

// Shares its function type with LobbySetCode61Callback, so the setter is all that keeps the two
// codes apart.
bool LobbySetCode63Callback(LobbyCodeNoticeFunction function) {
    return Register(&LobbyClient::Lobby, &clLobbyCB::SetCode63, function);
}
