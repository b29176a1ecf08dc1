// The world-object operations that the battle map calls. Only these live here, so that a map
// test with fakes of its own never pulls this file in.

#include "map/map_links.h"
#include "world/map_sprite.h"
#include "world/object_registry.h"
#include "world/world_object.h"

// The id is narrowed to 16 bits, and null gives 0xFFFF, the largest value that fits.
uint16_t GetObjectId(const WorldObject* object) {
    return object != nullptr ? static_cast<uint16_t>(object->id) : 0xFFFF;
}
int GetObjectKind(const WorldObject* object) {
    return object != nullptr ? object->GetKind() : ObjectKindEffect;
}
// Null gives -1, which AreSidesAllied keeps out of its table lookup.
int16_t GetObjectOwner(const WorldObject* object) {
    return object != nullptr ? object->owner : int16_t{-1};
}
uint8_t GetObjectScratchMark(const WorldObject* object) {
    return object != nullptr ? object->scratchMark : 0;
}
void SetObjectScratchMark(WorldObject* object, uint8_t value) {
    if (object != nullptr) object->scratchMark = value;
}
// Null can mean either that the lookup gave nothing or that no registry exists yet, so callers
// must check the result.
WorldObject* GetObjectById(int id, int side) {
    const ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->GetObjectById(id, side) : nullptr;
}
// On false, x and y keep whatever the caller put in them.
bool GetObjectCell(const WorldObject* object, int16_t& x, int16_t& y) {
    if (object == nullptr || object->sprite == nullptr) return false;
    x = object->sprite->cellX;
    y = object->sprite->cellY;
    return true;
}
MapSprite* GetObjectSprite(const WorldObject* object) {
    return object != nullptr ? object->sprite : nullptr;
}
// Numbers outside 0..SideCount-1 must not index the table, so they match only themselves: -1 with
// -1 is true, -1 with 3 false.
bool AreSidesAllied(int a, int b) {
    if (a < 0 || b < 0 || a >= SideCount || b >= SideCount) return a == b;
    return GetWorldObjectsState().alliance[a][b] != 0;
}
void RemarkObject(WorldObject* object) {
    if (object != nullptr) object->MarkOnGrid(0);
}
