// Operations of the online front end that are not built yet, with minimal bodies until they
// are: there is no ping service.

#include "online/not_yet_built.h"

PingService* GetPingService() {
    return nullptr;
}
void DeliverPingResults(PingService*, uint32_t) {}
