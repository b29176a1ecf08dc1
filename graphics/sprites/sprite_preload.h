// Reading animation frame pictures before a battle begins, so that the first frames of the
// battle do not wait for the archives. Each load lets the online service run first, and a pass
// stops at the first load after which the animation budget would not hold another picture of
// the same size; what is left is loaded on first use. Which sets a battle reads is the game's
// choice (scenario/battle_sprites.h).
#pragma once

#include <cstdint>

class AnimationManager;

// Action masks (bit n: action n).
inline constexpr uint16_t PreloadMaskHero = 479;      // actions 0..4, 6, 7, 8
inline constexpr uint16_t PreloadMaskUnit = 287;      // actions 0..4, 8
inline constexpr uint16_t PreloadMaskBuilding = 289;  // actions 0, 5, 8
inline constexpr uint16_t PreloadMaskOther = 1;       // action 0

// Reads the actions of `mask` of a set that has a slot; false when the pass must stop.
bool PreloadAnimation(AnimationManager& manager, uint32_t code, uint16_t mask);
