// The online screens that are not built yet: none is ever open, nothing is shown in them, and an
// action they would take answers that it did not happen.
#include "online/not_yet_built.h"

namespace online {

void StartReconnectWatcher() {}
void LoginNewAccount() {}
void OpenNewAccountWindow() {}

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

}  // namespace online
