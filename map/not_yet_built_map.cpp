// Minimal bodies of the world-object operations that the battle map calls, until those are built.
// Weak, so that the real operation replaces them: no objects.

#include "map/map_links.h"

#define TESS_WEAK __attribute__((weak))

TESS_WEAK bool CanPathThroughUnit(const WorldObject*, int) { return true; }
TESS_WEAK void ClearTerrainMarks(WorldObject*, int) {}
TESS_WEAK void RemoveBuildingFromGrid(WorldObject*, int) {}
TESS_WEAK void PlaceBuildingOnGrid(WorldObject*, int) {}
TESS_WEAK uint8_t GetUnitMovementKind(const WorldObject*) { return 0; }
TESS_WEAK uint8_t GetUnitFootprintSize(const WorldObject*) { return 1; }
TESS_WEAK int GetUnitMissileRange(const WorldObject*) { return 0; }
TESS_WEAK bool IsCritterType(const WorldObject*) { return false; }
TESS_WEAK bool IsSideComputerControlled(int) { return false; }
