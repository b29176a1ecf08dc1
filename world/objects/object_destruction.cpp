/*
 * Takes an object and its figure out of play in a fixed order: sprite manager, registry, world,
 * then control panel. Both are released last, because the earlier steps still use their pointers
 * and fields.
 */
#include "world/objects/object_destruction.h"

#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"

void DestroyObjectAndSprite(WorldObject* object, MapSprite* figure) {
    if (object == nullptr) return;
    if (figure != nullptr) {
        if (SpriteManager* manager = GetSpriteManager()) manager->ForgetDestroyedSprite(figure);
        figure->RemoveSprite();
    }
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->RemoveObject(object);
    object->RemoveFromWorld();
    // The panel gets 0 for a unit and 1 for a building; other kinds send no notice.
    if (object->kind == ObjectKindUnitValue || object->kind == ObjectKindBuildingValue) {
        NotifyPanelObjectChanged(object->kind == ObjectKindUnitValue ? 0 : 1, object->owner,
                                 object->id);
    }
    if (figure != nullptr) ReleasePooledObject(figure);
    ReleaseObject(object);
}

void DestroyObject(WorldObject* object) {
    if (object != nullptr) DestroyObjectAndSprite(object, object->sprite);
}
