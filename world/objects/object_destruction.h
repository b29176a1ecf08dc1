// Destroying an object with its figure: out of the sprite manager and the registry, off the map,
// the control panel told, and both back to their pools.
#pragma once

class WorldObject;
class MapSprite;

void DestroyObjectAndSprite(WorldObject* object, MapSprite* figure);
void DestroyObject(WorldObject* object);
