// The lobby window's game rows and the game room's member rows are drawn through the interface's
// paint callback.
#include <cstdint>

#include "interface/paint_handlers.h"
#include "online/games/game_entry.h"
#include "online/games/game_room.h"
#include "online/games/games_list.h"

void InstallOnlineGamesPaint() {
    RegisterPaintHandler(online::GameRowsControl, [](const int32_t* record) {
        if (!record) return;
        const online::LobbyScreenLinks& links = online::GetLobbyScreenLinks();
        const int first = links.firstShownGameRow ? links.firstShownGameRow() : 0;
        online::DrawGameRow(record[2], record[3], record[1] + first);
    });
    RegisterPaintHandler(online::MemberRowsPaint, [](const int32_t* record) {
        if (record && online::IsGameRoomOpen())
            online::DrawGameMemberRow(record[2], record[3], record[1]);
    });
}
