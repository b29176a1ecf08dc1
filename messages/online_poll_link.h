// The online service, which lives in a room above: the message layer, the program frame and the
// loading screen call PollOnlineService, the screens ask IsOnlineBusy, the session tells the
// match table who dropped out of a battle, and the program installs the online front end's
// functions. Until they are installed a poll does nothing, the service is never busy and the
// match table hears nothing.
#pragma once

#include <cstdint>

struct OnlinePollLink {
    void (*poll)(uint32_t now) = nullptr;
    bool (*busy)() = nullptr;
    // Whether the player of a side is still in the game (0 once he dropped out).
    void (*matchPlayerActive)(int slot, bool stillIn) = nullptr;
};
OnlinePollLink& GetOnlinePollLink();

// One poll of the online lobby and chat (from every tick and idle step, also while suspended,
// and from the session's waiting loops).
void PollOnlineService(uint32_t now);
// Whether a request of the online service is in flight (the front end's screen then shows the
// busy cursor).
bool IsOnlineBusy();
// The player of side `slot` dropped out of the battle (false) or stays in it (true): a ranked
// match then reports him as the loser he is, whatever the computer does with his side.
void SetOnlineMatchPlayerActive(int slot, bool stillIn);
