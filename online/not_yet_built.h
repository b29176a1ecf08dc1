// Operations of the online front end that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

// The online service's poll (PollOnlineService) is the message layer's.
#include "messages/not_yet_built.h"

class PingService;

// Creates the ping service on its first call; null when there is none.
PingService* GetPingService();
void DeliverPingResults(PingService* service, uint32_t now);
