// Operations the message layer calls that are not built yet, with minimal bodies until they are:
// there is no online service to poll.

#include "messages/not_yet_built.h"

void PollOnlineService(uint32_t) {}
