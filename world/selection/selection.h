// The local player's selection (at most 32 grid places) and the orders given to it as a whole.
#pragma once

#include <cstdint>

class WorldObject;
class Unit;

inline constexpr int SelectionPlaces = 32;

WorldObject* GetSelectionHead();
int CountSelection();
// Grid places: units by their size value (at least 1), other objects 1.
int CountSelectionSize();
// Deselects every selected object.
void ClearSelection();
// From `from` (or the head) to the end: the unit with the largest ordering value, the first on
// a tie; null when the start is no unit.
Unit* GetTopSelectedUnit(WorldObject* from);
// The object shown in a slot (0..31) of the 8-column selection grid.
WorldObject* GetSelectionSlotObject(int slot);

// Moves the selection (from `unit`, else the head) to (x, y) in its leader's formation; with
// matchSpeed every unit walks at the slowest one's speed. False when nothing was ordered.
bool OrderSelectionMove(int x, int y, bool matchSpeed, Unit* unit, int queueMode, bool a6);
// Gives every selected unit a formation type and facing.
void SetSelectionFormation(int type, int facing);
