// Operations of the online front end that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

class PingService;

// One poll of the online lobby and chat (from every tick and idle step, also while suspended).
void PollOnlineService(uint32_t now);
// Creates the ping service on its first call; null when there is none.
PingService* GetPingService();
void DeliverPingResults(PingService* service, uint32_t now);
void StopOnlineService();
// The online message box with the online texts' message `id`; nothing until the online front
// end exists.
void ShowOnlineMessageBox(int32_t id);
// Opens the online service's login; nothing until the online front end exists.
void OpenOnlineLogin();
// Whether the current game was arranged through the online service, and whether such a game
// keeps its heroes in the online hero store (a ranked game).
struct OnlineGameFlags {
    uint8_t arrangedOnline = 0;
    uint8_t heroesStoredOnline = 0;
};
OnlineGameFlags GetOnlineGameFlags();
