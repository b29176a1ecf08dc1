// Operations of the online screens that are not built yet (the game room, the hero store, the
// statistics and the account windows), with minimal bodies in not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

namespace online {

bool IsGameRoomOpen();
// Meant to log in again after a lost connection while no online screen is open.
void StartReconnectWatcher();
// The login that follows a new account.
void LoginNewAccount();
void OpenNewAccountWindow();
// A chat line for the game room's chat.
void AddOnlineChatLine(bool gameRoom, const char* text);

// What the lobby list and the lobby screen call of the screens not built yet.
// The persistent-data module of the online hero store; false while it cannot start.
bool StartPersistentData();
bool IsOnlineHeroStoreLoaded();
void OpenRankingsPage();
void OpenAccountDetails();
void OpenHeroStoreWindow();
void OpenPlayerStatistics(const char* name);
// The game room after a game, with the host status it had, and the service told that the game
// finished.
void OpenGameRoomAgain(bool host);
void SendGameFinished();

}  // namespace online
