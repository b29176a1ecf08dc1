// What the computer player reads of the battle world.

#include "ai/world_reads/ai_world.h"

#include <cstdlib>

#include "map/map_links.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/object_registry.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

namespace ai_world {

// A negative id never reaches the registry, so an id that stands for no object comes back as null,
// like a missing registry.
WorldObject* ObjectById(int32_t id) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || id < 0) return nullptr;
    return registry->GetObjectById(id, -1);
}

// The kind is checked before the static_cast, which itself checks nothing. Null in gives null out,
// so UnitOf(ObjectById(id)) needs a single test at the end.
Unit* UnitOf(WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindUnitValue ? static_cast<Unit*>(object)
                                                                    : nullptr;
}

Building* BuildingOf(WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindBuildingValue
               ? static_cast<Building*>(object)
               : nullptr;
}

uint32_t CodeOf(const WorldObject* object) {
    return object != nullptr && object->sprite != nullptr ? object->sprite->code : 0;
}

// On false x and y keep what they held, so callers test the result before using them.
bool CellOf(const WorldObject* object, int& x, int& y) {
    if (object == nullptr || object->sprite == nullptr) return false;
    x = object->sprite->cellX;
    y = object->sprite->cellY;
    return true;
}

// A diagonal step costs the same as a straight one: from (2, 3) to (7, 5) the distance is max(5,
// 2) = 5.
int Chebyshev(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// A side counts as its own ally without AreSidesAllied being asked.
bool Allied(int a, int b) {
    return a == b || AreSidesAllied(a, b);
}

bool IsFinishedBuilding(const WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindBuildingValue &&
           object->state != ObjectStateNewBuilding && !object->IsDead();
}

// A missing type and a stored value of 0 both return 0; found is what tells them apart.
int ArmyValueOfCode(uint32_t code, size_t offset, bool* found) {
    const ArmyTypeRecord* type = FindArmyType(code);
    if (found != nullptr) *found = type != nullptr;
    return type != nullptr ? type->I16(offset) : 0;
}

int ArmyValueAt(const Unit* unit, size_t offset) {
    return unit != nullptr ? ArmyValueOfCode(CodeOf(unit), offset) : 0;
}

// The search runs through all slots and does not stop at an empty one, so a gap cannot hide a
// later ability.
bool HasAbility(uint32_t code, int ability) {
    const ArmyTypeRecord* type = FindArmyType(code);
    if (type == nullptr) return false;
    for (size_t i = 0; i < ArmyField::AbilitySlotCount; ++i) {
        if (type->U16(ArmyField::Abilities + i * ArmyField::AbilitySlotSize) == ability)
            return true;
    }
    return false;
}

int MapWidth() {
    const PassGrid* grid = GetPassGrid();
    return grid != nullptr ? grid->width : 0;
}

int MapHeight() {
    const PassGrid* grid = GetPassGrid();
    return grid != nullptr ? grid->height : 0;
}

// Both numbers are taken from one call, so they describe the same moment.
void Population(int side, int& units, int& limit) {
    const SidePopulation population = GetSidePopulation(side);
    units = static_cast<int>(population.unitCount);
    limit = static_cast<int>(population.limit);
}

// The range check comes first because side indexes sideHeads. Inactive and dead objects can still
// be linked in the list, so the walk passes over them and stops at the first live one.
bool SideOwnsObject(int side) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || side < 0 || side >= SideCount) return false;
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (!o->inactive && !o->IsDead()) return true;
    }
    return false;
}

// Unlike IsFinishedBuilding, this does not look at the state, so a building still going up counts
// as owned.
bool SideOwnsBuilding(int side) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || side < 0 || side >= SideCount) return false;
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->kind == ObjectKindBuildingValue && !o->inactive && !o->IsDead()) return true;
    }
    return false;
}

bool HasHoldAbility(const Unit* unit) {
    int seconds = 0, radius = 0;
    return unit != nullptr && GetHoldAbilityParams(unit, seconds, radius);
}

// A radius of 0 can also come from a successful call, so HasHoldAbility is the test for the
// ability itself.
int HoldRadius(const Unit* unit) {
    int seconds = 0, radius = 0;
    return unit != nullptr && GetHoldAbilityParams(unit, seconds, radius) ? radius : 0;
}

}  // namespace ai_world
