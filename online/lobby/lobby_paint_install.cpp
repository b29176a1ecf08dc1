// The lobby screen paints its player rows and the games list's rows through the interface's
// paint callback, while the screen is open.
#include <cstdint>

#include "interface/paint_handlers.h"
#include "online/games/games_list.h"
#include "online/lobby/lobby_screen.h"

void InstallOnlineLobbyPaint() {
    RegisterPaintHandler(online::LobbyPlayerRowsPaint, [](const int32_t* record) {
        if (online::IsLobbyOpen())
            online::DrawLobbyPlayerRow(record[2], record[3], online::GetPlayersTop() + record[1]);
    });
    RegisterPaintHandler(online::LobbyGameRowsPaint, [](const int32_t* record) {
        if (online::IsLobbyOpen())
            online::DrawGameRow(record[2], record[3], online::GetGamesTop() + record[1]);
    });
}
