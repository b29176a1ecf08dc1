// Operations of the online front end that are not built yet, with minimal bodies until they
// are: there is no online service to poll and no ping service.

#include "online/not_yet_built.h"

void PollOnlineService(uint32_t) {}
PingService* GetPingService() {
    return nullptr;
}
void DeliverPingResults(PingService*, uint32_t) {}
void StopOnlineService() {}

void ShowOnlineMessageBox(int32_t) {}
void OpenOnlineLogin() {}
// Until the online front end exists no game is arranged through it.
OnlineGameFlags GetOnlineGameFlags() {
    return {};
}
