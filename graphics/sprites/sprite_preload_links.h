// What the sprite preload asks of the rooms above it: the kind of game (the campaign and the
// tutorial preload sprite sets of their own), and a turn of the online session between two
// loads so that a long preload does not stall the other machines.
#pragma once

#include <cstdint>

struct SpritePreloadLinks {
    // The game mode (records/game_mode.h); null: none (65535).
    uint16_t (*gameMode)() = nullptr;
    // Keeps the session and the loading screen alive; null: nothing.
    void (*pumpOnline)() = nullptr;
};
SpritePreloadLinks& GetSpritePreloadLinks();
