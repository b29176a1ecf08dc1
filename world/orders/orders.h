// The order entry points: what puts a move, an action on a target, a patrol, a cast or a hero's
// quest visit into a unit's order queue, and the completion test of each order type.
#pragma once

#include <cstdint>

#include "terrain/paths/path_planner.h"
#include "world/orders/order_list.h"

class Unit;
class WorldObject;

// Where a new order goes.
enum QueueMode : int {
    QueueReplace = 0,
    QueueInFront = 1,
    QueueAtBack = 2,
};

// formationPoint: the cell the order was given from in formation (null: the unit's cell); only
// used with the formation flag.
bool OrderMoveTo(Unit* unit, uint16_t x, uint16_t y, uint16_t speedOverride, uint8_t behaviour,
                 uint8_t subOrder, int queueMode, bool formation, const PackedCell* formationPoint);
bool OrderTarget(Unit* unit, WorldObject* target, uint16_t speedOverride, uint8_t behaviour,
                 uint8_t subOrder, int queueMode, bool formation, const PackedCell* formationPoint);
// A patrol over `count` packed cells (x | y << 16); the legs run from each point's predecessor
// (the last point for the first) to the point.
bool OrderPatrol(Unit* unit, const uint32_t* points, int count);
bool OrderCastSpell(Unit* unit, int16_t spell, uint16_t value, const uint32_t* parameters);
// Four units combine into one: each drops what it does and goes to the first one's cell, where
// the first one (the leader) combines them once all four have met.
void OrderCombineGroup(Unit* const group[4]);
bool HeroOrderOnTarget(Unit* unit, WorldObject* target, int mode);

bool IsOrderComplete(Unit* unit, OrderNode* node);
// The stop acknowledgement every entry point makes before it changes the head order.
void AckStop(Unit* unit);
