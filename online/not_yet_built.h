// Operations of the online screens that are not built yet (the game room and the country
// choice), with minimal bodies in not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

class CountryList;

namespace online {

bool IsGameRoomOpen();
// Meant to log in again after a lost connection while no online screen is open.
void StartReconnectWatcher();
// A chat line for the game room's chat.
void AddOnlineChatLine(bool gameRoom, const char* text);
// The country choice over a window: `chosen` receives the code the player picks (null when the
// choice is cancelled). Until it exists nothing opens and the window keeps its country.
void OpenCountryChoice(const char* code, const CountryList* list, void (*chosen)(const char* code));

// What the lobby screen calls of the screens not built yet.
// The game room after a game, with the host status it had, and the service told that the game
// finished.
void OpenGameRoomAgain(bool host);
void SendGameFinished();

}  // namespace online
