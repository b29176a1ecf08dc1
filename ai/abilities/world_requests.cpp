// What the computer player asks of the world for its units and buildings: a unit's
// transformation (through the battle screen's unit actions), and a building's look for enemies
// around it.

#include "ai/abilities/abilities.h"
#include "ai/abilities/screen_requests.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/units/unit.h"

bool RequestUnitTransform(Unit* unit, uint32_t code, const int16_t costs[4]) {
    const AiScreenRequests& screen = GetAiScreenRequests();
    if (unit == nullptr || costs == nullptr || screen.transformUnit == nullptr) return false;
    return screen.transformUnit(unit->owner, unit->id, code, costs[0], costs[1], costs[2],
                                costs[3]);
}

WorldObject* FindEnemyNearBuilding(Building* building, int left, int right, int top, int bottom) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (building == nullptr || registry == nullptr) return nullptr;
    uint8_t score = 0;
    return registry->SearchAutoTarget(building->owner, left, right, top, bottom, building, score);
}
