// Placement tests and searches: whether an object of a code may stand at a view pixel (the player
// placing a building, the editor placing objects), the building-site search of the computer
// player over a window of up to 70 x 70 cells, and the nearest free cell for a footprint. The
// type lookups by code that the rest of the game needs live here too.
#pragma once

#include <cstdint>

#include "world/types/type_records.h"

class WorldObject;
struct StatusRecord;

inline constexpr int BuildingSiteWindow = 70;
inline constexpr uint32_t NoBuildingSite = 0xFFFFFFFFu;

FeatureTypeRecord* FindFeatureType(uint32_t code);
// The Army.cfg index of a code among the armies (not the heroes), -1 when absent.
int FindArmyTypeIndex(uint32_t code);

bool CanPlaceObjectAt(uint32_t code, int viewX, int viewY, int side, bool fogTest);
// The same test for a building its builder is to put up: the builder's own cell does not count
// as occupied, so a builder that walked onto the site does not refuse its own construction.
bool CanPlaceBuildingFor(uint32_t code, int viewX, int viewY, const WorldObject* builder,
                         bool fogTest);
bool CanPlaceSpriteSet(int animationIndex, int viewX, int viewY, int side, bool fogTest);
// 1 after a placement test or search found a place, 0 after one failed.
uint8_t GetEditorPlacementFlag();
// Why the last placement test of a building refused its place; None after one that passed.
enum class PlacementRefusal { None, Ground, Occupied, Unseen };
PlacementRefusal GetBuildingPlacementRefusal();

// The building site nearest the reference point and the window's centre, packed x | y << 16;
// NoBuildingSite when none.
uint32_t FindBuildingSite(uint32_t code, int x, int y, int width, int height, uint32_t reference,
                          int side);
bool FindFreeCellNear(int x, int y, int& outX, int& outY, int footprint, int movementKind);

// The missile code an attacker of `code` shoots with its attack record's missile kind.
uint32_t SubstituteAnimCode(const StatusRecord& attack, uint32_t code, int side);
