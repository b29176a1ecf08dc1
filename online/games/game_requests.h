#pragma once
// The lobby library's requests that the games list, the game entry, the game room and the match
// reports send. The real library's by default; tests put their own in to see what is sent
// without a service. Null puts the real set back.

#include <cstdint>

namespace online {

struct GameRequests {
    bool (*createRoom)(uint32_t parentGroupId, uint32_t serverId, const char* name,
                       const char* gameId, uint32_t a, uint32_t b, uint32_t c, const void* data,
                       uint32_t dataLength, const char* password, const char* version1,
                       const char* version2);
    bool (*joinRoom)(uint32_t groupId, uint32_t serverId, const char* password, uint32_t flag,
                     const char* version, uint32_t mask);
    bool (*leaveGroup)(uint32_t groupId, uint32_t serverId);
    bool (*startGame)(uint32_t groupId, uint32_t serverId);
    bool (*gameReady)(uint32_t groupId, uint32_t serverId, const void* data, uint32_t dataLength,
                      uint32_t value, const char* address);
    bool (*gameConnected)(uint32_t groupId, uint32_t serverId);
    bool (*gameFinished)(uint32_t groupId, uint32_t serverId);
    bool (*requestGroupInfo)(uint32_t groupId, uint32_t serverId, uint32_t mask);
    bool (*kickPlayer)(uint32_t groupId, uint32_t serverId, const char* name, const char* text);
    bool (*banPlayer)(uint32_t groupId, uint32_t serverId, const char* name, const char* text);
    bool (*startMatch)(uint32_t groupId, uint32_t serverId);
    bool (*finishMatch)(uint32_t groupId, uint32_t serverId);
    bool (*beginMatchResults)(uint32_t matchNumber);
    bool (*setPlayerResult)(const char* name, uint32_t field, int32_t value);
    bool (*sendMatchResults)(uint32_t groupId, uint32_t serverId);
    bool (*clearMatchResults)();
    bool (*chatJoinGroup)(int32_t a, int32_t b);
    bool (*chatLeaveGroup)(int32_t a, int32_t b, const char* text);
    bool (*chatSendGroupMessage)(int32_t a, int32_t b, const char* text);
};
const GameRequests& GetGameRequests();
void SetGameRequests(const GameRequests* requests);

// The answer the lobby or the game room waits for: one request at a time is in flight. Leaving
// the lobby or the room forgets it, so that an answer to a request the player walked away from
// (one the service never answered in time) changes nothing when it comes at last.
enum class GameAnswer : uint8_t { None, Creation, Join, Start };
void AwaitGameAnswer(GameAnswer answer);
// True (and no answer awaited any more) when `answer` was the one awaited.
bool TakeGameAnswer(GameAnswer answer);
void ForgetGameAnswer();
GameAnswer GetAwaitedGameAnswer();

}  // namespace online
