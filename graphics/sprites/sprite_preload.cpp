/*
 * Loads one animation set's frames ahead of use, after giving the online hook a turn.
 */
#include "graphics/sprites/sprite_preload.h"

#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/battle_view_extent.h"
#include "graphics/sprites/sprite_preload_links.h"

bool PreloadAnimation(AnimationManager& manager, uint32_t code, uint16_t mask) {
    // A code without a slot counts as done, so the caller's pass goes on.
    if (manager.FindAnimation(code) == NoAnimationSlotFound) return true;
    if (GetSpritePreloadLinks().pumpOnline) GetSpritePreloadLinks().pumpOnline();
    return manager.LoadAnimationFrames(code, mask);
}
