// Where a unit that leaves a building (trained, or let out when its work is done) stands: a cell
// of its own near the exit, never one that another unit already covers.
#pragma once

// The cell nearest to (x, y), clamped into the map, where a footprint of the size and movement
// kind may stand without covering a unit or a building: the spiral and scores of FindFreeCell,
// with every cell that another object's marks reach left out. When the units crowd every such
// cell within the search, the nearest cell that only units cover is taken, so that the unit is
// still made. False when the map has no cell at all.
bool FindUnitExitCell(int x, int y, int& outX, int& outY, int footprint, int movementKind);
