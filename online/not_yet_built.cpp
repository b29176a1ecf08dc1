// The online screens that are not built yet: none is ever open, nothing is shown in them, and an
// action they would take answers that it did not happen.
#include "online/not_yet_built.h"

namespace online {

bool IsGameRoomOpen() {
    return false;
}
void StartReconnectWatcher() {}
void LoginNewAccount() {}
void OpenNewAccountWindow() {}
void AddOnlineChatLine(bool, const char*) {}

bool StartPersistentData() {
    return false;
}
bool IsOnlineHeroStoreLoaded() {
    return false;
}
void OpenRankingsPage() {}
void OpenAccountDetails() {}
void OpenHeroStoreWindow() {}
void OpenPlayerStatistics(const char*) {}
void OpenGameRoomAgain(bool) {}
void SendGameFinished() {}

}  // namespace online
