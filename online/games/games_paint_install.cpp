// The game room's member rows are drawn through the interface's paint callback (the lobby screen
// paints the games list's rows).
#include <cstdint>

#include "interface/paint_handlers.h"
#include "online/games/game_room.h"

void InstallOnlineGamesPaint() {
    RegisterPaintHandler(online::MemberRowsPaint, [](const int32_t* record) {
        if (record && online::IsGameRoomOpen())
            online::DrawGameMemberRow(record[2], record[3], record[1]);
    });
}
