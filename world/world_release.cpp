/*
 * Resets or clears the sprite manager and the object registry before deleting each.
 */
#include "world/world_release.h"

#include "world/object_registry.h"
#include "world/sprite_manager.h"

void DiscardSpriteManager() {
    if (SpriteManager* sprites = GetSpriteManager()) {
        ResetSpriteManager(sprites);
        DeleteSpriteManager();
    }
}

void DiscardObjectRegistry() {
    // With no registry present, both steps are skipped.
    if (ObjectRegistry* registry = GetObjectRegistry()) {
        RegistryClear(registry);
        DeleteObjectRegistry();
    }
}
