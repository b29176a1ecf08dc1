/*
 * Each function empties its global object while it is still alive, then deletes it; a null getter
 * result skips both steps.
 */
#include "world/objects/world_release.h"

#include "world/objects/object_registry.h"
#include "world/sprites/sprite_manager.h"

void DiscardSpriteManager() {
    if (SpriteManager* sprites = GetSpriteManager()) {
        ResetSpriteManager(sprites);
        DeleteSpriteManager();
    }
}

void DiscardObjectRegistry() {
    if (ObjectRegistry* registry = GetObjectRegistry()) {
        RegistryClear(registry);
        DeleteObjectRegistry();
    }
}
