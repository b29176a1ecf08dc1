// The lobby screen paints its player rows through the interface's paint callback while it is
// open, and lends the game entry and the game room what they need of it.
#include <cstdint>

#include "interface/paint_handlers.h"
#include "online/games/game_entry.h"
#include "online/lobby/lobby_screen.h"
#include "online/lobbylist/lobby_list_screen.h"

namespace {

bool CurrentLobbyIds(uint32_t* groupId1, uint32_t* groupId2) {
    const online::LobbyEntry& lobby = online::GetCurrentLobby();
    if (lobby.groupId1 == 0 && lobby.groupId2 == 0) return false;
    if (groupId1) *groupId1 = lobby.groupId1;
    if (groupId2) *groupId2 = lobby.groupId2;
    return true;
}

}  // namespace

void InstallOnlineLobbyPaint() {
    RegisterPaintHandler(online::LobbyPlayerRowsPaint, [](const int32_t* record) {
        if (record && online::IsLobbyOpen())
            online::DrawLobbyPlayerRow(record[2], record[3], online::GetPlayersTop() + record[1]);
    });
    online::LobbyScreenLinks links;
    links.getCurrentLobby = CurrentLobbyIds;
    links.refreshLobbyScreen = online::RefreshLobbyScreen;
    links.leaveLobby = online::LeaveLobby;
    links.addLobbyChatLine = online::AddLobbyChatLine;
    links.joinLobbyChannel = online::JoinLobbyChannel;
    links.leaveLobbyChannel = online::LeaveLobbyChannel;
    links.firstShownGameRow = online::GetGamesTop;
    online::SetLobbyScreenLinks(&links);
}
