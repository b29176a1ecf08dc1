#pragma once
// The callbacks through which the lobby client library reaches the game. The library calls them
// inside the poll, on the main thread; what each does depends on the online state. Answers and
// notices meant for another state, another game id or another group are dropped.

#include <cstdint>

namespace online {

// Registers every callback slot of the login, lobby, chat and persistent-data modules.
void RegisterLobbyCallbacks();

// Status bytes of the library's answers.
inline constexpr uint8_t AnswerSuccess = 38;
inline constexpr uint8_t AnswerFailure = 39;
// Lobby and persistent-data error codes are kept apart from the login codes by this offset.
inline constexpr uint32_t LobbyErrorOffset = 500;

// The callbacks the login goes through (called by the library; public for the tests).
int32_t OnLoginResult(uint8_t status, int32_t code);
int32_t OnJoinWaitModuleResult(uint8_t status, const char* host, uint32_t port, int32_t code);
int32_t OnLoginWaitModuleResult(uint8_t status, int32_t code);
int32_t OnPlayerInfo(uint8_t status, const char* text1, const char* text2, const char* text3,
                     const char* text4, const char* text5, const char* text0, const char* text6,
                     int32_t code);
int32_t OnModifyUserResult(uint8_t status, int32_t code);
int32_t OnLoginConnectionLost();
int32_t OnLobbyConnectionLost(uint32_t serverId);
int32_t OnLobbyJoinResult(uint8_t status, int32_t code, const char* text, int32_t value,
                          uint32_t serverId);
int32_t OnGameGroupNew(uint16_t kind, const char* name, uint32_t groupId, uint32_t serverId,
                       uint32_t parentGroupId, uint32_t flags, uint16_t valueA, const char* gameId,
                       const char* textB, const char* textC, const uint8_t* data,
                       uint32_t dataLength, int32_t valueE, int32_t valueF, int32_t valueD);
int32_t OnGameGroupInfo(uint16_t kind, const char* name, uint32_t groupId, uint32_t serverId,
                        uint32_t parentGroupId, uint32_t flags, uint16_t valueA, const char* gameId,
                        const char* textB, const char* textC, const uint8_t* data,
                        uint32_t dataLength, int32_t limit, int32_t players, int32_t ranking);
int32_t OnMemberJoin(const char* name, bool flag, uint32_t groupId, uint32_t serverId,
                     const char* first, const char* second, uint16_t value, const uint8_t* data,
                     uint32_t dataLength, int32_t joined);
int32_t OnMemberLeave(const char* name, uint32_t groupId, uint32_t serverId);
int32_t OnRoomCreateResult(uint8_t status, int32_t code, const char* name, uint32_t groupId,
                           uint32_t serverId);
int32_t OnRoomJoinResult(uint8_t status, int32_t code, const char* text, int32_t value,
                         uint32_t serverId);
int32_t OnGameStartResult(uint8_t status, int32_t code, uint32_t groupId, uint32_t serverId);
int32_t OnMatchStarted(uint32_t groupId, uint32_t serverId, uint32_t matchNumber);
int32_t OnChatWelcome();
int32_t OnChatJoin(const char* name, int32_t second, int32_t first);
int32_t OnChatText(const char* text);

// Whether a chat line would be shown (in a game or lobby channel) rather than dropped.
bool ChatLineHasChannel();

}  // namespace online
