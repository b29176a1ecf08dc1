#include "program/room_interfaces.h"

// The heroes and the computer player: what the scenarios, the dialogs and the battle screen serve
// to them.
void InstallHeroBattle();
void InstallRosterSavedGames();
void InstallHeroDialogs();
void InstallHeroBattleScreen();
void InstallAiScreenRequests();

void InstallRoomInterfaces() {
    // The heroes and the computer player (heroes, ai).
    InstallHeroBattle();
    InstallRosterSavedGames();
    InstallHeroDialogs();
    InstallHeroBattleScreen();
    InstallAiScreenRequests();
}
