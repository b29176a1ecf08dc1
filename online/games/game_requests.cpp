/*
 * Sends the lobby's requests through a replaceable table of function pointers and remembers which
 * single answer is awaited. Current points at the table in use, at first the library's own. A
 * sender records its expected answer with AwaitGameAnswer, and TakeGameAnswer accepts that answer
 * once.
 */
#include "online/games/game_requests.h"

#include "lobby/chat/chat_interface.h"
#include "lobby/client/flat_interface.h"

namespace online {

namespace {

bool CreateRoom(uint32_t parentGroupId, uint32_t serverId, const char* name, const char* gameId,
                uint32_t a, uint32_t b, uint32_t c, const void* data, uint32_t dataLength,
                const char* password, const char* version1, const char* version2) {
    return LobbyCreateRoom(parentGroupId, serverId, name, gameId, a, b, c, data, dataLength,
                           password, version1, version2);
}

// Filled by position, so the order must follow the fields of GameRequests; LobbyKickPlayer and
// LobbyBanPlayer share a signature and would swap without a compile error.
const GameRequests LibraryRequests = {
    CreateRoom,
    LobbyJoinRoom,
    LobbyLeaveGroup,
    LobbyStartGame,
    LobbyGameReady,
    LobbyGameConnected,
    LobbyGameFinished,
    LobbyRequestGroupInfo,
    LobbyKickPlayer,
    LobbyBanPlayer,
    LobbyStartMatch,
    LobbyFinishMatch,
    LobbyBeginMatchResults,
    LobbySetPlayerResult,
    LobbySendMatchResults,
    LobbyClearMatchResults,
    ChatJoinGroup,
    ChatLeaveGroup,
    ChatSendGroupMessage,
};

const GameRequests*& Current() {
    static const GameRequests* current = &LibraryRequests;
    return current;
}

GameAnswer& Awaited() {
    static GameAnswer awaited = GameAnswer::None;
    return awaited;
}

}  // namespace

void AwaitGameAnswer(GameAnswer answer) {
    Awaited() = answer;
}

// None is refused because it would match the idle state. A different answer leaves the awaited one
// standing.
bool TakeGameAnswer(GameAnswer answer) {
    if (answer == GameAnswer::None || Awaited() != answer) return false;
    Awaited() = GameAnswer::None;
    return true;
}

void ForgetGameAnswer() {
    Awaited() = GameAnswer::None;
}

GameAnswer GetAwaitedGameAnswer() {
    return Awaited();
}

const GameRequests& GetGameRequests() {
    return *Current();
}

// Keeps the pointer, not a copy: the table must outlive its use.
void SetGameRequests(const GameRequests* requests) {
    Current() = requests ? requests : &LibraryRequests;
}

}  // namespace online
