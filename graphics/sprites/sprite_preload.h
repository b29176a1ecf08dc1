// Reading animation frame pictures before a battle begins, so that the first frames of the
// battle do not wait for the archives. Each load lets the online service run first, and a pass
// stops at the first load after which the animation budget would not hold another picture of
// the same size; what is left is loaded on first use.
#pragma once

#include <cstdint>

// Action masks (bit n: action n).
inline constexpr uint16_t PreloadMaskHero = 479;      // actions 0..4, 6, 7, 8
inline constexpr uint16_t PreloadMaskUnit = 287;      // actions 0..4, 8
inline constexpr uint16_t PreloadMaskBuilding = 289;  // actions 0, 5, 8
inline constexpr uint16_t PreloadMaskOther = 1;       // action 0

// The hero figure's set for a race of the hero record, 0 for none.
uint32_t HeroFigureCode(int race);

// From the game-data load: catalogue pictures, the hero figure, the interface and common effect
// sets, and the local race's army and building types.
void PreloadBattleSprites();
// From the battle's preparation: the sprites on the map row by row, the other sides' types, the
// hero's spell effects and the common map effects.
void PreloadMapSprites();
