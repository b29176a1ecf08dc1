// The flat interface of the lobby library: the only functions the game calls.
//
// The game installs its allocator pair (ExtAlloc::SetAllocatorPair) before LobbyCreate, registers
// its callbacks, and then drives the client only by calling the three pump functions from its
// poll; every answer reaches it as a registered callback during such a call. Texts are copied and
// never kept after a call returns. Every function but LobbyCreate and LobbyDestroy needs a client
// and answers false (or 0) when there is none.
//
// Callbacks run inside the pumps. They may call the request functions, but must neither call a
// pump nor destroy the client.
#pragma once

#include <cstdint>

#include "lobby/client/callback_dispatchers.h"

// ---- creation, pumps and connections ----
bool LobbyCreate();
bool LobbyDestroy();
bool LoginEngine(std::uint32_t readBudgetMs, std::uint32_t dispatchBudgetMs);
bool LobbyEngine(std::uint32_t readBudgetMs, std::uint32_t dispatchBudgetMs);
bool PersistentEngine(std::uint32_t readBudgetMs, std::uint32_t dispatchBudgetMs);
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

// ---- lobby requests (a group is named by its group id and its lobby server's id) ----
bool LobbyJoin(std::uint32_t groupId, std::uint32_t serverId, const char* text, std::uint32_t mask);
bool LobbyJoinRoom(std::uint32_t groupId, std::uint32_t serverId, const char* password,
                   std::uint32_t flag, const char* version, std::uint32_t mask);
bool LobbyLeaveGroup(std::uint32_t groupId, std::uint32_t serverId);
bool LobbyCreateRoom(std::uint32_t parentGroupId, std::uint32_t serverId, const char* name,
                     const char* gameId, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                     const void* data, std::uint32_t dataLength, const char* text1,
                     const char* text2, const char* text3);
bool LobbyStartMatch(std::uint32_t groupId, std::uint32_t serverId);
bool LobbyFinishMatch(std::uint32_t groupId, std::uint32_t serverId);
bool LobbyKickPlayer(std::uint32_t groupId, std::uint32_t serverId, const char* playerName,
                     const char* text);
// A null address sends the local address found when the client was created.
bool LobbyGameReady(std::uint32_t groupId, std::uint32_t serverId, const void* data,
                    std::uint32_t dataLength, std::uint32_t value, const char* address);
bool LobbyGameFinished(std::uint32_t groupId, std::uint32_t serverId);
bool LobbyGameConnected(std::uint32_t groupId, std::uint32_t serverId);
bool LobbyStartGame(std::uint32_t groupId, std::uint32_t serverId);
bool LobbyRequestGroupInfo(std::uint32_t groupId, std::uint32_t serverId, std::uint32_t mask);
bool LobbyBanPlayer(std::uint32_t groupId, std::uint32_t serverId, const char* playerName,
                    const char* text);
bool LobbySetMemberData(const void* data, std::uint32_t length);
bool LobbyBeginMatchResults(std::uint32_t matchNumber);
bool LobbySetPlayerResult(const char* playerName, std::uint32_t field, std::int32_t value);
bool LobbySendMatchResults(std::uint32_t groupId, std::uint32_t serverId);
bool LobbyClearMatchResults();

// ---- persistent-data requests; each answers its request number, 0 when not made ----
std::uint32_t PersistentReadPrivate(const char* gameId, std::int32_t first, std::int32_t second);
std::uint32_t PersistentWritePrivate(const char* gameId, std::int32_t first, std::int32_t second,
                                     const void* data, std::uint32_t size);
std::uint32_t PersistentReadPublic(const char* gameId, const char* ownerName, std::int32_t first,
                                   std::int32_t second);
std::uint32_t PersistentWritePublic(const char* gameId, std::int32_t first, std::int32_t second,
                                    const void* data, std::uint32_t size);

// ---- callback registration: one function per slot; null empties the slot ----
bool LoginSetPlayerInfoCallback(LoginPlayerInfoFunction function);
bool LoginSetJoinWaitModuleCallback(LoginJoinWaitModuleFunction function);
bool LoginSetLoginCallback(LoginStatusFunction function);
bool LoginSetLoginWaitModuleCallback(LoginStatusFunction function);
bool LoginSetSystemPageCallback(LoginSystemPageFunction function);
bool LoginSetDisconnectCallback(LoginDisconnectFunction function);
bool LoginSetNewUserCallback(LoginStatusFunction function);
bool LoginSetModifyUserCallback(LoginStatusFunction function);

bool PersistentSetLoginCallback(PersistentStatusFunction function);
bool PersistentSetLogoutCallback(PersistentLogoutFunction function);
bool PersistentSetReadCallback(PersistentReadFunction function);
bool PersistentSetWriteCallback(PersistentWriteFunction function);

bool LobbySetDisconnectCallback(LobbyServerFunction function);
bool LobbySetRoomCreateCallback(LobbyRoomCreateFunction function);
bool LobbySetLobbyJoinCallback(LobbyJoinFunction function);
bool LobbySetRoomJoinCallback(LobbyJoinFunction function);
bool LobbySetGroupNewCallback(LobbyRoomRecordFunction function);
bool LobbySetGameGroupNewCallback(LobbyGameRecordFunction function);
bool LobbySetGroupInfoCallback(LobbyRoomRecordFunction function);
bool LobbySetGameGroupInfoCallback(LobbyGameRecordFunction function);
bool LobbySetGroupRemoveCallback(LobbyGroupFunction function);
bool LobbySetMemberJoinCallback(LobbyMemberJoinFunction function);
bool LobbySetMemberLeaveCallback(LobbyMemberLeaveFunction function);
bool LobbySetMatchStartCallback(LobbyGroupReplyFunction function);
bool LobbySetMasterChangeCallback(LobbyMasterChangeFunction function);
bool LobbySetCode61Callback(LobbyCodeNoticeFunction function);
bool LobbySetGroupConfigCallback(LobbyGroupValueFunction function);
bool LobbySetMatchStartedCallback(LobbyMatchStartedFunction function);
bool LobbySetMatchResultsCallback(LobbyMatchResultsFunction function);
bool LobbySetPingUpdateCallback(LobbyPingUpdateFunction function);
bool LobbySetGameStartCallback(LobbyGroupReplyFunction function);
bool LobbySetGameStartedCallback(LobbyGameStartedFunction function);
bool LobbySetCode63Callback(LobbyCodeNoticeFunction function);
