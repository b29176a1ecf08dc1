// The local player's selection (at most 32 grid places) and the orders given to it as a whole.
#pragma once

#include <cstdint>
#include <string>

class WorldObject;
class Unit;

inline constexpr int SelectionPlaces = 32;

int CountSelection();
// Grid places: units by their size value (at least 1), other objects 1.
int CountSelectionSize();
// The n-th selected object (0 the head), and the object n places after `object` (`object`
// itself for n < 1); null past the end.
WorldObject* GetSelectedAt(int n);
WorldObject* GetSelectedFrom(int n, WorldObject* object);
// The head when it is no unit, else the selected unit of the highest rank (the first on a tie).
WorldObject* GetSelectionLeader();
// Deselects every selected object.
void ClearSelection();
// From `from` (or the head) to the end: the unit with the largest ordering value, the first on
// a tie; null when the start is no unit.
Unit* GetTopSelectedUnit(WorldObject* from);
// The object shown in a slot (0..31) of the 8-column selection grid.
WorldObject* GetSelectionSlotObject(int slot);
// The display name of the object in a grid slot, empty when the slot is empty.
std::string GetSelectionSlotName(int32_t slot);
// The level of the head when it is a unit (a troop's rank, a hero's level), else -1.
int32_t GetSelectionHeadLevel();
// The head unit's condition bits (1, 2, 4, 8) with its disease and poison; 0 for no unit.
inline constexpr uint32_t StatusDiseased = 0x100;
inline constexpr uint32_t StatusPoisoned = 0x200;
uint32_t GetSelectionHeadStatus();

// Moves the selection (from `unit`, else the head) to (x, y) in its leader's formation; with
// matchSpeed every unit walks at the slowest one's speed. False when nothing was ordered.
bool OrderSelectionMove(int x, int y, bool matchSpeed, Unit* unit, int queueMode, bool a6);
// Acting on a target: a building at the head (or as `unit`) aims its tower at the target when its
// type's targeting value allows; otherwise every unit from `unit` (else the head) to the end is
// ordered onto the target, with matchSpeed at the slowest one's speed. False when nothing was
// ordered.
bool OrderSelectionTarget(WorldObject* target, WorldObject* unit, bool matchSpeed,
                          uint8_t behaviour, uint8_t subOrder, int queueMode);
// Every selected unit patrols the packed points (x | y << 16), each coordinate scattered by a
// roll that grows with the unit's place in the selection. False when the head is no unit.
bool OrderSelectionPatrol(const uint32_t* points, int count);
// A free cell next to a target for the unit of owner and id: the placement search on the unit's
// layer for its footprint, around the target's cell but never on it. False (x and y -1) when the
// target has no figure, the unit is unknown or no cell is found.
bool FindFreeCellNextTo(WorldObject* target, int owner, uint32_t id, int& x, int& y);
// Unit AI script n for every selected unit, the rally script of every selected building.
void SetSelectionAIScript(int n);
// The script all selected units share (-1 when they differ or nothing is selected); a building
// head's own rally script.
int32_t GetSelectionAIScript();

// Drag selection over a rectangle in map pixels: the local player's objects inside it up to 32
// places (filter 1 only ground objects, 2 only flying ones, else all); with nothing inside, the
// one object under the rectangle. The leader acknowledges and the control panel shows the kind.
void SelectInRectangle(int x1, int y1, int x2, int y2, int filter);
// Adds the local player's units inside the rectangle while the selection has room.
void AddToSelectionInRectangle(int x1, int y1, int x2, int y2, int filter);
// Selects the local player's units of an army type code inside the rectangle.
void SelectLocalUnitsOfType(int x1, int y1, int x2, int y2, uint32_t code);

// Gives every selected unit a formation type and facing.
void SetSelectionFormation(int type, int facing);
