// The animation sets a battle reads before it begins: the hero's figure, the interface and
// common effect sets and the local race's types from the game-data load; the sprites on the map,
// the other sides' types, the hero's spell effects and the common map effects from the battle's
// preparation. Each pass stops where the animation budget is full (graphics/sprites/
// sprite_preload.h).
#pragma once

#include <cstdint>

// The hero figure's set for a race of the hero record, 0 for none.
uint32_t HeroFigureCode(int race);

// From the game-data load: catalogue pictures, the hero figure, the interface and common effect
// sets, and the local race's army and building types.
void PreloadBattleSprites();
// From the battle's preparation: the sprites on the map row by row, the other sides' types, the
// hero's spell effects and the common map effects.
void PreloadMapSprites();
