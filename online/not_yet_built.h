// Operations of the online screens that are not built yet (the hero store, the statistics and
// the account windows), with minimal bodies in not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

namespace online {

// Meant to log in again after a lost connection while no online screen is open.
void StartReconnectWatcher();
// The login that follows a new account.
void LoginNewAccount();
void OpenNewAccountWindow();

// What the lobby list and the lobby screen call of the screens not built yet.
// The persistent-data module of the online hero store; false while it cannot start.
bool StartPersistentData();
bool IsOnlineHeroStoreLoaded();
void OpenRankingsPage();
void OpenAccountDetails();
void OpenHeroStoreWindow();
void OpenPlayerStatistics(const char* name);

}  // namespace online
