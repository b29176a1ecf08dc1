#pragma once
// The front end shares the online front end's floor: the ways back to the multiplayer set-up go
// through these links, which the program installs. Until they are, nothing happens.

#include <cstdint>

namespace online {

struct OnlineFrontEndLinks {
    void (*enterMultiplayerSetup)(uint8_t showConnectFailed, uint8_t showJoinFailed) = nullptr;
    // Makes the hero chosen in the multiplayer set-up current again (read from the hero archive
    // when the current hero is another one).
    void (*reloadSetupHero)() = nullptr;
};
OnlineFrontEndLinks& GetOnlineFrontEndLinks();

// Opens the multiplayer set-up with no message.
void EnterMultiplayerSetupFromOnline();
// The set-up's hero again after an online game of the open mode.
void ReloadSetupHero();

}  // namespace online
