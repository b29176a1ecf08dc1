// The online service's poll, which lives in a room above: the message layer, the program frame
// and the loading screen call PollOnlineService, and the online front end installs the function
// that does the work. Until it is installed a poll does nothing.
#pragma once

#include <cstdint>

struct OnlinePollLink {
    void (*poll)(uint32_t now) = nullptr;
};
OnlinePollLink& GetOnlinePollLink();

// One poll of the online lobby and chat (from every tick and idle step, also while suspended,
// and from the session's waiting loops).
void PollOnlineService(uint32_t now);
