// What the game's messages ask of the front end above them while a game starts or ends: the kind
// of game, a side's loading progress for the wait-for-players window, and the way back to the main
// menu after a network game was torn down.
#pragma once

#include <cstdint>

struct MessagesFrontEndLinks {
    // records/game_mode.h; null: none (65535).
    uint16_t (*gameMode)() = nullptr;
    // The last progress a side reported (0-100); null: 0.
    uint16_t (*playerLoadingPercent)(int side) = nullptr;
    // Enters the main menu; null: nothing.
    void (*returnToMainMenu)() = nullptr;
};
MessagesFrontEndLinks& GetMessagesFrontEndLinks();
