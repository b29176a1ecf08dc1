// The online front end shares the front end's floor, so the multiplayer screens reach it through
// these links, which the program installs. Until they are installed nothing opens.
#pragma once

#include <cstdint>

struct FrontEndOnlineLinks {
    void (*showMessageBox)(bool returnToSetup, uint16_t messageNumber) = nullptr;
    void (*openLogin)() = nullptr;
};
FrontEndOnlineLinks& GetFrontEndOnlineLinks();

// The online message box with the online texts' message `id`.
void ShowOnlineMessageBox(int32_t id);
// The online choice of the connection screen: the online front end's first window.
void OpenOnlineLogin();
