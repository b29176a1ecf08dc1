// Operations of the online screens that are not built yet (the lobby list, the lobby and the
// account windows), with minimal bodies in not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

namespace online {

bool IsLobbyListOpen();
bool IsLobbyOpen();
// Meant to log in again after a lost connection while no online screen is open.
void StartReconnectWatcher();
// The login that follows a new account.
void LoginNewAccount();
void OpenNewAccountWindow();
// The lobby list after the login. Until it exists the status window tells that the login went
// through, and closing it ends the connection and goes back to the multiplayer set-up.
void EnterLobbyList(int fresh);
void OnListedLobbyJoined(int status);
// A chat line for the game room's or the lobby's chat.
void AddOnlineChatLine(bool gameRoom, const char* text);

}  // namespace online
