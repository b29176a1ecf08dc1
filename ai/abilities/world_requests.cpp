// What the computer player asks of the world for its units and buildings: a unit's
// transformation, and a building's look for enemies around it.

#include "ai/abilities/abilities.h"
#include "battlescreen/buttons/unit_actions.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/units/unit.h"

bool RequestUnitTransform(Unit* unit, uint32_t code, const int16_t costs[4]) {
    if (unit == nullptr || costs == nullptr) return false;
    return TransformUnitById(unit->owner, unit->id, code, costs[0], costs[1], costs[2], costs[3]);
}

WorldObject* FindEnemyNearBuilding(Building* building, int left, int right, int top, int bottom) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (building == nullptr || registry == nullptr) return nullptr;
    uint8_t score = 0;
    return registry->SearchAutoTarget(building->owner, left, right, top, bottom, building, score);
}
