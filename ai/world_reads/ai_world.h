// What the computer player reads of the battle world, in one place: objects by id, their cells,
// codes and types, and the sides' relations.
#pragma once

#include <cstddef>
#include <cstdint>

class Building;
class Unit;
class WorldObject;

namespace ai_world {

WorldObject* ObjectById(int32_t id);
Unit* UnitOf(WorldObject* object);
Building* BuildingOf(WorldObject* object);
// The object's four-letter code (0 without a sprite) and cell.
uint32_t CodeOf(const WorldObject* object);
bool CellOf(const WorldObject* object, int& x, int& y);
int Chebyshev(int ax, int ay, int bx, int by);
bool Allied(int a, int b);
bool IsFinishedBuilding(const WorldObject* object);
// A unit's army-type value at a record offset (0 without a type).
int ArmyValueAt(const Unit* unit, size_t offset);
int ArmyValueOfCode(uint32_t code, size_t offset, bool* found = nullptr);
bool HasAbility(uint32_t code, int ability);
// Map size in cells (0 without a grid).
int MapWidth();
int MapHeight();
// The side's population count and limit.
void Population(int side, int& units, int& limit);
// Whether an object of the side is present at all.
bool SideOwnsObject(int side);
bool SideOwnsBuilding(int side);
// Whether a unit can use the hold ability (a hero of a living hero, or a troop with the flag),
// and the radius in cells it holds with (0 when it cannot).
bool HasHoldAbility(const Unit* unit);
int HoldRadius(const Unit* unit);

}  // namespace ai_world
