// Conversion: the hostile buildings around a cell that a caster can hold and take, and the
// message (260) that hands the ones still in reach to the caster's side.
#pragma once

#include <cstdint>

class MapSprite;
class WorldObject;

inline constexpr int16_t NetCodeUnitList = 260;
inline constexpr int16_t NetCodeRemoveUnit = 507;
inline constexpr int ConversionMaxBuildings = 8;

// The sprites of the hostile buildings whose footprint comes within `radius` cells of (x, y), at
// most `max`. A side's allies are never hostile to it.
int FindHostileBuildingsInRadius(int x, int y, int radius, int side, MapSprite** out, int max,
                                 bool mustFight);
// Whether a side could take the building by a conversion: it is hostile to the side, can be
// taken, and lies within the hold reach of one of the side's units or buildings (as the caster's
// machine measures it when its conversion ends). The host weighs a side's list by it.
bool IsBuildingInConversionReach(int side, const WorldObject* building);
// Posts 260 (side, count, 0, up to 8 ids) with the hostile buildings within the radius; nothing
// when there are none. Returns the count.
int SendUnitListCommand(int side, int x, int y, int radius, int filter);
// A side that leaves, gives up or is defeated: each of its units leaves the map (507) and each of
// its buildings passes to the neutral side (260), then the side is out of the game.
void SendPlayerUnitsCommand(int side);
