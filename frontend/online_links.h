// The online front end shares the front end's floor, so the multiplayer screens reach it through
// these links, which the program installs. Until they are installed nothing opens.
#pragma once

#include <cstdint>

struct FrontEndOnlineLinks {
    void (*showMessageBox)(bool returnToSetup, uint16_t messageNumber) = nullptr;
    void (*openLogin)() = nullptr;
    // The lobby again after an online game (instead of the main menu).
    void (*returnToLobby)() = nullptr;
    // Whether the current game was arranged online, and whether it keeps its heroes online.
    bool (*arrangedOnline)() = nullptr;
    bool (*heroesStoredOnline)() = nullptr;
    // The set-up is entered (the match table is emptied), and the game it set up starts.
    void (*resetMatchPlayers)() = nullptr;
    void (*startOnlineMatch)() = nullptr;
    // A person's slot is filled for the game that starts: he goes into the match table.
    void (*setMatchPlayer)(int slot, const char* name) = nullptr;
};
FrontEndOnlineLinks& GetFrontEndOnlineLinks();

// The online message box with the online texts' message `id`.
void ShowOnlineMessageBox(int32_t id);
// The online choice of the connection screen: the online front end's first window.
void OpenOnlineLogin();
// Hands over to the online front end: back to the lobby after an online game.
void ReturnToOnlineLobby();
// Whether the current game was arranged through the online service, and whether such a game
// keeps its heroes in the online hero store (a ranked game).
struct OnlineGameFlags {
    uint8_t arrangedOnline = 0;
    uint8_t heroesStoredOnline = 0;
};
OnlineGameFlags GetOnlineGameFlags();
// The set-up's reports of an online match: entered, and the game started.
void ResetOnlineMatchPlayers();
void StartOnlineMatchFromSetup();
// The game that starts gives side `slot` to the person `name`.
void SetOnlineMatchPlayer(int slot, const char* name);
