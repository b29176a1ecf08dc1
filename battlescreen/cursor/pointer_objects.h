// What the battlefield pointer is over, and the tests of those objects and of the selection head
// that the pointer shapes and the mouse schemes share.
#pragma once

#include <cstdint>

class MapSprite;
class WorldObject;
class Unit;
class Building;

// The one sprite under a view point that passes the search filter and lies nearest to it; null
// when none (or without a sprite manager).
MapSprite* FindSpriteUnderPoint(int32_t x, int32_t y, int32_t filter);

Unit* AsUnitObject(WorldObject* object);
bool IsOwnObject(const WorldObject* object);
bool IsBuildingSprite(const MapSprite* sprite);
bool IsUnitSprite(const MapSprite* sprite);
// A unit's type flags word (0 for anything else).
uint32_t UnitTypeFlags(const WorldObject* object);
inline bool HasTypeFlag(const WorldObject* object, int bit) {
    return (UnitTypeFlags(object) >> bit) & 1u;
}
// A building site that waits for a worker.
bool OffersFreeWorkPlace(const Building* building);
int16_t OccupantCount(const Building* building);
// A fighting building with fewer than 8 inside; a building that takes a converted unit (room in
// its queue of 4).
bool HasFightingRoom(const Building* building);
bool HasConversionRoom(const Building* building);
// The quest visit: the set-up's quest setting on, a quest building, a hero head.
bool IsQuestVisit(const WorldObject* head, const WorldObject* object);
