// What the info box's texts read from the game's records above the interface framework: the
// tooltip level (how much the box shows) and the game mode (the tutorial and the multiplayer
// start show less).
#pragma once

#include <cstdint>

struct InfoTextLinks {
    // 0 none, 1 short, 2 full; null: 2.
    uint16_t (*tooltipLevel)() = nullptr;
    // records/game_mode.h; null: none (65535).
    uint16_t (*gameMode)() = nullptr;
};
InfoTextLinks& GetInfoTextLinks();
