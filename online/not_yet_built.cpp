// The online screens that are not built yet: none is ever open, and nothing is shown in them.
#include "online/not_yet_built.h"

#include <cstdio>

#include "online/login/account.h"
#include "online/service/online_front_end_links.h"
#include "online/service/online_service.h"
#include "online/texts/online_texts.h"
#include "online/texts/status_window.h"

namespace online {

namespace {

constexpr int ConnectedText = 15;

void LeaveConnection() {
    RequestOnlineStop();
    EnterMultiplayerSetupFromOnline();
}

}  // namespace

bool IsLobbyListOpen() {
    return false;
}
bool IsLobbyOpen() {
    return false;
}
bool IsGameRoomOpen() {
    return false;
}
void StartReconnectWatcher() {}

void EnterLobbyList(int) {
    std::fprintf(stderr, "online: logged in as %s\n", GetPlayerName());
    if (!IsStatusWindowOpen()) OpenStatusWindow();
    SetStatusText(GetOnlineText(ConnectedText));
    SetStatusWindowCloseAction(LeaveConnection);
}

void OnListedLobbyJoined(int) {}
void AddOnlineChatLine(bool, const char*) {}
void OpenCountryChoice(const char*, const CountryList*, void (*)(const char*)) {}

}  // namespace online
