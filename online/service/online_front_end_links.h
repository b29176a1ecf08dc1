#pragma once
// The front end shares the online front end's floor: the ways back to the multiplayer set-up go
// through this link, which the program installs. Until it is, nothing opens.

#include <cstdint>

namespace online {

struct OnlineFrontEndLinks {
    void (*enterMultiplayerSetup)(uint8_t showConnectFailed, uint8_t showJoinFailed) = nullptr;
};
OnlineFrontEndLinks& GetOnlineFrontEndLinks();

// Opens the multiplayer set-up with no message.
void EnterMultiplayerSetupFromOnline();

}  // namespace online
