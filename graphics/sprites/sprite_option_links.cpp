/*
 * Holds the one shared set of option readers, created on first call.
 */
#include "graphics/sprites/sprite_option_links.h"

SpriteOptionLinks& GetSpriteOptionLinks() {
    static SpriteOptionLinks links;
    return links;
}
