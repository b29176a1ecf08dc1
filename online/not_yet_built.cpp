// Operations of the online front end that are not built yet, with minimal bodies until they
// are: there is no online service to poll and no ping service.

#include "online/not_yet_built.h"

void PollOnlineService(uint32_t) {}
PingService* GetPingService() {
    return nullptr;
}
void DeliverPingResults(PingService*, uint32_t) {}
bool IsOnlineBusy() {
    return false;
}
