// Operations of other parts of the game that the battle map calls: the world objects (defined in
// world/object_map_links.cpp), the sector graph of the computer player, the network session,
// scenario events, the graphics engine and the sound (declared by their owners).
#pragma once

#include <cstdint>

// The network session (IsNetHost), scenario events and sites (CheckEventConditions, SiteEnter),
// the graphics engine (IsPixelFormat555, GetMapBitmapBudget), the sound (PlayUnitAcknowledge) and
// the sector graph (SectorRegion and its operations), the side records (IsSideComputerControlled).
#include "ai/sectors/sector_graph.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "graphics/sprites/sprite_preload.h"
#include "map/sites/map_sites.h"
#include "messages/authority/authority.h"
#include "scenario/not_yet_built.h"
#include "soundevents/ambience/ambience.h"
#include "soundevents/events/object_sounds.h"
#include "world/not_yet_built.h"

class WorldObject;
class MapSprite;
class PopupDialog;

// --- The interface's popup dialogs
// ---------------------------------------------------------------- Destroys the popup dialog that
// the map view's cursor slot owns (null does nothing).
void DestroyMapCursorObject(PopupDialog* object);

// --- World objects -----------------------------------------------------------------------------
inline constexpr int ObjectKindUnit = 0;
inline constexpr int ObjectKindBuilding = 1;
uint16_t GetObjectId(const WorldObject* object);
// 0 unit, 1 building, 2 feature, 3 ground item, 4 other.
int GetObjectKind(const WorldObject* object);
int16_t GetObjectOwner(const WorldObject* object);
uint8_t GetObjectScratchMark(const WorldObject* object);
void SetObjectScratchMark(WorldObject* object, uint8_t value);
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

// --- The local side and its population (world/objects/object_map_links.cpp) -------------------
int GetMapLocalSide();
// The local side's population count and limit, as the last UpdatePlayerCounts left them.
void GetLocalPopulation(uint32_t& count, uint32_t& limit);
// The frame rate's slowness counter (0..20), for the effects that back off when frames are slow.
void SetFrameSlowness(int32_t slowness);

// The cursor object's drawing inside a rectangle of the view (interface/dialogs).
void DrawMapCursorObject(PopupDialog* object, int x, int y, int width, int height);

// The footprint of the building ('B'), unit ('A') or feature ('F') type of a code; false for
// other codes or an unknown type (world/objects/object_map_links.cpp).
struct PlacementFootprint;
bool GetTypeFootprint(uint32_t code, PlacementFootprint& out);
// Whether an object drawn with the animation may stand at a view pixel (the placement test).
bool CanPlaceGhostAt(uint16_t animation, int viewX, int viewY, int32_t argument);
// The local side's colour ramp (its side record's colour index).
int GetLocalSideColour();
