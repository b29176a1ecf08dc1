// Operations of the online front end that are not built yet, with minimal bodies until they
// are: there is no ping service.

#include "online/not_yet_built.h"

PingService* GetPingService() {
    return nullptr;
}
void DeliverPingResults(PingService*, uint32_t) {}
void StopOnlineService() {}
bool IsOnlineBusy() {
    return false;
}

void ShowOnlineMessageBox(int32_t) {}
void OpenOnlineLogin() {}
// Until the online front end exists no game is arranged through it.
OnlineGameFlags GetOnlineGameFlags() {
    return {};
}
