// Operations of the online screens that are not built yet (the lobby list, the lobby, the game
// room and the country choice), with minimal bodies in not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

class CountryList;

namespace online {

bool IsLobbyListOpen();
bool IsLobbyOpen();
bool IsGameRoomOpen();
// Meant to log in again after a lost connection while no online screen is open.
void StartReconnectWatcher();
// The lobby list after the login. Until it exists the status window tells that the login went
// through, and closing it ends the connection and goes back to the multiplayer set-up.
void EnterLobbyList(int fresh);
void OnListedLobbyJoined(int status);
// A chat line for the game room's or the lobby's chat.
void AddOnlineChatLine(bool gameRoom, const char* text);
// The country choice over a window: `chosen` receives the code the player picks (null when the
// choice is cancelled). Until it exists nothing opens and the window keeps its country.
void OpenCountryChoice(const char* code, const CountryList* list, void (*chosen)(const char* code));

}  // namespace online
