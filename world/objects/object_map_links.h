// The world-object operations that the battle map and the ground below it use: ids, kinds,
// owners, cells and sprites of objects, the alliances, the marks objects keep on the passability
// grid and what a unit's type says of its movement (served to the grid and the planner through
// InstallPathObjects), and the local side's figures, footprints and placement test that the
// map's drawing reads. Defined in world/objects/object_map_links.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "terrain/paths/path_objects.h"

class WorldObject;
class MapSprite;

// --- World objects -----------------------------------------------------------------------------
uint16_t GetObjectId(const WorldObject* object);
// 0 unit, 1 building, 2 feature, 3 ground item, 4 other.
int GetObjectKind(const WorldObject* object);
int16_t GetObjectOwner(const WorldObject* object);
uint8_t GetObjectScratchMark(const WorldObject* object);
void SetObjectScratchMark(WorldObject* object, uint8_t value);
// The height a feature adds to its cell's terrain height for the line of sight: its feature
// class (trees 6, bushes, plants and houses 5, boulders 4, the rest 0); 0 for other objects.
int GetFeatureSightHeight(const WorldObject* feature);
// The object registered under the id, null when none (or the id is negative).
WorldObject* GetObjectById(int id, int side);
// The cell of the object's sprite; false when it has none.
bool GetObjectCell(const WorldObject* object, int16_t& x, int16_t& y);
MapSprite* GetObjectSprite(const WorldObject* object);
// AllianceTable[a][b] != 0.
bool AreSidesAllied(int sideA, int sideB);
// False only for an allied unit walking a path.
bool CanPathThroughUnit(const WorldObject* unit, int side);
// A unit's own marks off the grid, and its re-mark operation.
void ClearTerrainMarks(WorldObject* unit, int zero);
void RemarkObject(WorldObject* object);
void RemoveBuildingFromGrid(WorldObject* building, int zero);
void PlaceBuildingOnGrid(WorldObject* building, int zero);
// The unit's type: movement kind (0 ground, 1 flying, 2 water, 3 amphibious) and footprint
// height in cells (1..3).
uint8_t GetUnitMovementKind(const WorldObject* unit);
uint8_t GetUnitFootprintSize(const WorldObject* unit);
// The missile range of the unit's status record (0 for melee units).
int GetUnitMissileRange(const WorldObject* unit);
bool IsCritterType(const WorldObject* unit);

// Serves the operations above to the passability grid and the path planner
// (world/objects/path_objects_install.cpp).
void InstallPathObjects();

// --- The local side and its population ----------------------------------------------------------
int GetMapLocalSide();
// The local side's population count and limit, as the last UpdatePlayerCounts left them.
void GetLocalPopulation(uint32_t& count, uint32_t& limit);
// The frame rate's slowness counter (0..20), for the effects that back off when frames are slow.
void SetFrameSlowness(int32_t slowness);

// A placement footprint: a cell whose row-mask bit is clear belongs to it.
struct PlacementFootprint {
    uint8_t width = 0, height = 0;
    std::array<uint16_t, 16> rowMasks{};
};
// The footprint of the building ('B'), unit ('A') or feature ('F') type of a code; false for
// other codes or an unknown type.
bool GetTypeFootprint(uint32_t code, PlacementFootprint& out);
// Whether an object drawn with the animation may stand at a view pixel (the placement test). A
// building with a placer (a unit id of the argument's side, -1 none) is tested as that unit's
// construction will test it.
bool CanPlaceGhostAt(uint16_t animation, int viewX, int viewY, int32_t argument, int32_t placerId);
// The local side's colour ramp (its side record's colour index).
int GetLocalSideColour();
