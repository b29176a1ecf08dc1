// What drawing a sprite frame reads of the player's options: whether the light effects (the
// level and tint modes) and the frame effects (the shadows) are on. The options record is kept
// with the game's records above the graphics, which install these readers at start-up; a null
// entry answers as a fresh record does (off).
#pragma once

#include <cstdint>

struct SpriteOptionLinks {
    uint8_t (*lightEffects)() = nullptr;
    uint8_t (*frameEffects)() = nullptr;
};
SpriteOptionLinks& GetSpriteOptionLinks();
