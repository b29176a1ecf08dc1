#pragma once
// The game room (interface window 8): the members of the game the player created or joined, with
// their hero and connection quality, the player limit and the admitted level range, the game's
// chat, and for the game's host the removal of members and the start. When the service confirms
// the start, every member is handed over to the network session and the pre-game set-up.

#include <cstdint>

#include "messages/session/net_session.h"
#include "online/lobby/player_names.h"

struct InterfaceEvent;

namespace online {

inline constexpr int32_t GameRoomWindow = 8;
inline constexpr int32_t MemberRowsPaint = 21013;
inline constexpr int GameRoomRows = 6;
inline constexpr int GameChatLines = 4;
inline constexpr int MaxGameMembers = 64;

struct GameMember {
    // Cut by the lobby's one rule for names, so that a member is the same player here and there.
    char name[PlayerNameLimit + 1] = {};
    int16_t portrait = -1;
    int16_t heroClass = -1;
    int16_t level = -1;
    uint8_t hostFlag = 0;
    uint8_t self = 0;
    uint32_t groupId1 = 0;
    uint32_t groupId2 = 0;
    char firstAddress[32] = {};
    char secondAddress[32] = {};
    uint16_t latency = 65000;
};

void OpenGameRoom(bool isHost);
void CloseGameRoom();
bool IsGameRoomOpen();
bool IsGameRoomHost();
int GetGameMemberCount();
int32_t GameRoomHandler(InterfaceEvent* event);
// The host of the game changed to the player of that name (compared ignoring case).
void OnGameMasterChanged(const char* name);
// The four chat lines, the newest last.
void AddGameChatLine(const char* text);
const char* GetGameChatLine(int line);
// A line typed by the player: sent to the game's chat channel (at most one line per 100 ms).
void SendGameChat(const char* text, uint32_t now);
void LeaveGameRoom();
void RequestGameStart();

// The member list; a name is stored in its cut form and names are compared ignoring ASCII case,
// as the lobby's players are ("Bryn" and "bryn" are one account).
void AddOrUpdateGameMember(const GameMember& member);
void RemoveGameMember(const char* name);
const GameMember* FindGameMember(const char* name);
const GameMember* GetGameMemberAt(int index);
bool IsGameMemberSelf(int index);
void ClearGameMembers();
void PingGameMembers();
void OnGameMemberPinged(uint8_t succeeded, uint32_t latency, uint32_t groupId1, uint32_t groupId2,
                        const char* name);
void DrawGameMemberRow(int32_t x, int32_t y, int index);
// Whether the player action window may be opened on a row: only by the room's host, never on
// the player's own row, only on a listed member.
bool MayActOnMember(int index);

// The game's chat channel (named by the current game's two ids); false without a current game.
bool JoinGameChannel();
bool LeaveGameChannel();

// The hand-over. The service confirmed the host's start: the host opens the session and the
// pre-game set-up. The service announced the start to a member: the member searches the host's
// session, a tick at a time with a cancel, and joins it.
void HostStartedGame();
void JoinStartedGame();
bool IsSessionSearchRunning();
// One step of the search (the status window's tick runs it every 50 ms; a step enumerates every
// 100 ms). `now` in milliseconds.
void TickSessionSearch(uint32_t now);
void CancelSessionSearch();
// The enumeration's test of a found session: 0 (and the session kept) when its name is the
// current game's, else the name comparison's non-zero result.
int MatchGameSession(const SessionListEntry& session);

// What the hand-over needs of the front end on the same floor, installed by the program.
struct GameRoomFrontEndLinks {
    // Back to the main menu, which leads to the lobby while the game is online.
    void (*enterMainMenu)() = nullptr;
};
GameRoomFrontEndLinks& GetGameRoomFrontEndLinks();

}  // namespace online
