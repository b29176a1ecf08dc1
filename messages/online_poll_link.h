// The online service, which lives in a room above: the message layer, the program frame and the
// loading screen call PollOnlineService, the screens ask IsOnlineBusy, and the program installs
// the online front end's functions. Until they are installed a poll does nothing and the service
// is never busy.
#pragma once

#include <cstdint>

struct OnlinePollLink {
    void (*poll)(uint32_t now) = nullptr;
    bool (*busy)() = nullptr;
};
OnlinePollLink& GetOnlinePollLink();

// One poll of the online lobby and chat (from every tick and idle step, also while suspended,
// and from the session's waiting loops).
void PollOnlineService(uint32_t now);
// Whether a request of the online service is in flight (the front end's screen then shows the
// busy cursor).
bool IsOnlineBusy();
