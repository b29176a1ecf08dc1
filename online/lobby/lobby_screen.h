#pragma once
// The lobby screen (window 6): the lobby's players with their hero and connection quality, the
// lobby's games (online/games) and its chat. The lobby callbacks keep the players up to date.

#include <cstdint>

#include "online/lobby/lobby_players.h"

struct InterfaceEvent;

namespace online {

inline constexpr int32_t LobbyScreenWindow = 6;
inline constexpr int32_t LobbyPlayerRowsPaint = 21009;
inline constexpr int PlayerRowsShown = 10;
// The field masks of the lobby's and the current game's information requests.
inline constexpr uint32_t LobbyInformationMask = 384;
inline constexpr uint32_t GameInformationMask = 128;

// Opens the screen for the lobby just joined.
void EnterLobby();
// Back to the lobby after an online game (the main menu's place while the player is online).
void ReturnToLobby();
void LeaveLobby();
bool IsLobbyOpen();
void RefreshLobbyScreen();
int32_t LobbyHandler(InterfaceEvent* event);

void AddLobbyChatLine(const char* text);
void SendLobbyChat(const char* text);
// The text of chat line i (0 oldest, 7 newest).
const char* GetLobbyChatLine(int i);

// The player list.
void ClearLobbyPlayers();
void AddOrUpdateLobbyPlayer(const LobbyPlayer& player);
void RemoveLobbyPlayer(const char* name);
bool IsLobbyPlayerListed(const char* name);
void SetLobbyPlayerInGame(const char* name, bool inGame);
int CountLobbyPlayers(bool includeInGame);
void PingLobbyPlayers();
void RedrawLobbyPlayerRows();
// Paints the player row of `index` (players top + instance) at (x, y); render thread.
void DrawLobbyPlayerRow(int32_t x, int32_t y, int index);
int GetPlayersTop();
int GetGamesTop();

// A member of the current lobby or of one of its games joined or left (lobby callbacks, lobby
// state). `data`/`size` are the member's data block.
void OnLobbyMemberJoin(const char* name, uint32_t groupId1, uint32_t groupId2,
                       const char* firstAddress, const char* secondAddress, const uint8_t* data,
                       uint32_t size);
void OnLobbyMemberLeave(const char* name, uint32_t groupId1, uint32_t groupId2);

// The connection was lost while no online screen was open (during a game arranged in the lobby):
// the return after the game goes to the multiplayer set-up with message 28 instead of reopening
// the lobby on a dead connection.
void StartReconnectWatcher();

// The lobby's chat channel; on failure the service stops and message 23 is shown.
bool JoinLobbyChannel();
bool LeaveLobbyChannel();
// The chat client's own join of a channel (b is the group's second id).
void OnOwnChatJoin(int32_t b, int32_t a);

}  // namespace online
