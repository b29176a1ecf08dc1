/*
 * Holds the one shared set of preload hooks, created on first call.
 */
#include "graphics/sprites/sprite_preload_links.h"

SpritePreloadLinks& GetSpritePreloadLinks() {
    static SpritePreloadLinks links;
    return links;
}
