// Serves the world's objects to the passability grid and the path planner below the world.

#include "world/objects/object_map_links.h"
#include "world/sides/side_records.h"

// Stores function addresses and calls none of them, so no world object has to exist yet. Running
// it again writes the same entries.
void InstallPathObjects() {
    // The table is taken by reference; a copy would be filled here and then lost when the function
    // returns.
    PathObjects& o = GetPathObjects();
    o.id = GetObjectId;
    o.kind = GetObjectKind;
    o.owner = GetObjectOwner;
    o.scratchMark = GetObjectScratchMark;
    o.setScratchMark = SetObjectScratchMark;
    o.byId = GetObjectById;
    o.cell = GetObjectCell;
    o.sprite = GetObjectSprite;
    o.sidesAllied = AreSidesAllied;
    o.sideComputerControlled = IsSideComputerControlled;
    o.canPathThroughUnit = CanPathThroughUnit;
    o.clearTerrainMarks = ClearTerrainMarks;
    o.remark = RemarkObject;
    o.removeBuildingFromGrid = RemoveBuildingFromGrid;
    o.placeBuildingOnGrid = PlaceBuildingOnGrid;
    o.movementKind = GetUnitMovementKind;
    o.footprintSize = GetUnitFootprintSize;
    o.missileRange = GetUnitMissileRange;
    o.isCritter = IsCritterType;
}
