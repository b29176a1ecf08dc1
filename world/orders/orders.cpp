/*
 * Turns commands for a unit (move, act on a target, patrol, cast, combine, visit) into order nodes
 * and decides what happens to the orders it already has. A plain order follows the caller's queue
 * mode, while a sub-order is dropped, put in front or put in place of the head as the head's own
 * behaviour says. A head that is replaced is passed to FinishOrder before its node is freed. Once
 * the list is settled the queue is run, in several cases only if the unit is idle. IsOrderComplete
 * is the counterpart that tells from the state of unit and world whether an order has ended.
 */
#include "world/orders/orders.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "frame/clock/game_clock.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/sprite_sounds.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"
#include "world/units/unit.h"

namespace {

// While the followed unit is itself selected, a new order leaves the unit's following flag set.
bool FollowedIsSelected(const Unit* unit) {
    return unit->followed != nullptr && unit->followed->selected != 0;
}

void ForgetAutoTarget(Unit* unit) {
    unit->autoTargetId = -1;
    unit->autoTargetOwner = -1;
    unit->autoTargetSearch = 0;
}

// Without formation both coordinates keep the "none" value. With it, an explicit point wins over
// the unit's own cell; a unit without a sprite and without a given point ends up with none.
void SetFormationPoint(OrderNode& node, const Unit* unit, bool formation, const PackedCell* point) {
    node.formationX = node.formationY = NoFormationCoordinate;
    if (!formation) return;
    if (point != nullptr) {
        node.formationX = static_cast<uint16_t>(point->x);
        node.formationY = static_cast<uint16_t>(point->y);
    } else if (unit->sprite != nullptr) {
        node.formationX = static_cast<uint16_t>(unit->sprite->cellX);
        node.formationY = static_cast<uint16_t>(unit->sprite->cellY);
    }
}

bool StandsOn(const Unit* unit, int x, int y) {
    return unit->sprite != nullptr && unit->sprite->cellX == x && unit->sprite->cellY == y;
}

// Tells a repeated command from a new one, so that a second identical order does not restart the
// walk. A move that was itself put in as a sub-order never matches, and formation points are not
// compared.
bool SameMove(const OrderNode* node, const OrderNode& order) {
    return node != nullptr && node->type == OrderMove && node->x == order.x && node->y == order.y &&
           node->speedOverride == order.speedOverride && node->behaviour == order.behaviour &&
           node->subOrder == 0;
}

// FinishOrder needs the head node, so it must come before the clear that frees it. The orders
// waiting behind the head are freed without that step.
void FinishAndClear(Unit* unit) {
    if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
    OrderList_Clear(unit->orders);
}

// A busy unit is left to its present action; the new order just stays in the list.
void RunWhenIdle(Unit* unit) {
    if (unit->state == ObjectStateIdle) RunOrderQueue(unit);
}

// The type is found through the sprite's code, so an object without a sprite has none.
const ArmyTypeRecord* ArmyTypeOf(const WorldObject* object) {
    const MapSprite* sprite = GetObjectSprite(object);
    return sprite != nullptr ? FindArmyType(sprite->code) : nullptr;
}

// Distance in cells where a diagonal step counts as one: from (3, 4) to (10, 6) it is max(7, 2) =
// 7.
int OrderChebyshev(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

}  // namespace

void AckStop(Unit* unit) {
    MarkSpriteSoundEvent(unit->sprite, 0, -1);
}

bool OrderMoveTo(Unit* unit, uint16_t x, uint16_t y, uint16_t speedOverride, uint8_t behaviour,
                 uint8_t subOrder, int queueMode, bool formation,
                 const PackedCell* formationPoint) {
    if (unit == nullptr) return true;
    // A fleeing unit takes a plain move as a sub-order, so the head's behaviour decides about it
    // instead of the queue mode. The move itself is marked replaceable by the next sub-order.
    if (unit->Condition() == ConditionFleeing && subOrder == 0) {
        subOrder = 1;
        behaviour = BehaviourReplace;
    }
    OrderNode order;
    order.type = OrderMove;
    order.x = x;
    order.y = y;
    order.speedOverride = speedOverride;
    order.behaviour = behaviour;
    order.subOrder = subOrder;
    SetFormationPoint(order, unit, formation, formationPoint);

    OrderList& list = unit->orders;
    OrderNode* head = list.head;
    if (head == nullptr) {
        if (unit->owner == LocalSide() && subOrder == 0 && !FollowedIsSelected(unit)) {
            unit->following = 0;
        }
        AckStop(unit);
        OrderList_Append(list, order);
    } else if (subOrder != 0) {
        // The running order decides about the sub-order: it ignores it, lets it go first and
        // resumes later, or gives way to it for good.
        switch (head->behaviour) {
            case BehaviourDropNew:
                break;
            case BehaviourPutInFront:
                // A move to the cell the unit already stands on would be complete at once, so it
                // is not queued.
                if (!StandsOn(unit, x, y)) {
                    AckStop(unit);
                    OrderList_Prepend(list, order);
                    list.headChanged = 1;
                }
                break;
            default:
                AckStop(unit);
                FinishOrder(unit, head);
                OrderList_PopFront(list);
                // The old head is gone even when the unit is already on the cell and no new move
                // is queued.
                if (!StandsOn(unit, x, y)) OrderList_Prepend(list, order);
                break;
        }
    } else {
        if (!FollowedIsSelected(unit)) unit->following = 0;
        bool forget = false;
        if (queueMode == QueueInFront) {
            if (!SameMove(head, order)) {
                AckStop(unit);
                OrderList_Prepend(list, order);
                forget = true;
            }
        } else if (queueMode == QueueAtBack) {
            // Compared with the tail, not the head: only an immediate repeat of the last queued
            // move is dropped, so a route may come back to an earlier cell.
            if (!SameMove(list.tail, order)) OrderList_Append(list, order);
        } else if (SameMove(head, order)) {
            // The unit is already walking there. The running move and its planner are kept and
            // only the orders behind it go.
            OrderList_KeepFirst(list);
        } else if (head->type == OrderActOnTarget) {
            AckStop(unit);
            FinishAndClear(unit);
            OrderList_Append(list, order);
            // Breaking off an action on a target sets the unit idle at once; a dead unit keeps its
            // state.
            if (!unit->IsDead()) unit->state = ObjectStateIdle;
            forget = true;
        } else {
            AckStop(unit);
            FinishAndClear(unit);
            OrderList_Append(list, order);
            forget = true;
        }
        // An order that displaces the running one also ends the search for targets the unit chose
        // itself. Appending or repeating a move leaves that alone.
        if (forget) ForgetAutoTarget(unit);
    }
    // Reached on each path with a unit, even if the new order was dropped: a wait is ended before
    // the queue runs.
    if (unit->waiting) EndWait(unit, true);
    RunOrderQueue(unit);
    return true;
}

bool OrderTarget(Unit* unit, WorldObject* target, uint16_t speedOverride, uint8_t behaviour,
                 uint8_t subOrder, int queueMode, bool formation,
                 const PackedCell* formationPoint) {
    if (unit == nullptr || target == nullptr) return false;
    const ArmyTypeRecord* ownType = ArmyTypeOf(unit);
    // Which targets the unit may act on: 0 none, 1 units off layer 1, 2 only units on layer 1;
    // other values set no limit, and 3 stands in when the type is unknown. Buildings pass the
    // layer test in any case.
    const uint16_t targetClass = ownType != nullptr ? ownType->U16(ArmyField::TargetClass) : 3;
    // True although nothing is queued, and so is the answer for a fleeing unit: the result does
    // not prove that an order was made.
    if (targetClass == 0) return true;
    if (target->kind != ObjectKindUnitValue && target->kind != ObjectKindBuildingValue) {
        return false;
    }
    if (target->kind == ObjectKindUnitValue) {
        const ArmyTypeRecord* theirs = ArmyTypeOf(target);
        const bool onLayer1 = theirs != nullptr && theirs->U8(ArmyField::Layer) == 1;
        if (targetClass == 1 && onLayer1) return false;
        if (targetClass == 2 && !onLayer1) return false;
    }
    if (target == unit) return false;
    if (unit->Condition() == ConditionFleeing) {
        // Running away belongs to the unit's combat code; a fleeing unit does not engage.
        return true;
    }
    OrderNode order;
    order.type = OrderActOnTarget;
    order.targetOwner = target->owner;
    order.targetId = target->id;
    order.target = target;
    order.behaviour = behaviour;
    order.subOrder = subOrder;
    order.speedOverride = speedOverride;
    SetFormationPoint(order, unit, formation, formationPoint);

    OrderList& list = unit->orders;
    OrderNode* head = list.head;
    if (head != nullptr) {
        if (subOrder != 0) {
            // A sub-order inherits the formation point of the order it interrupts, so the unit
            // still heads for the same place in the formation.
            if (formation && head->HasFormationPoint()) {
                order.formationX = head->formationX;
                order.formationY = head->formationY;
            }
            if (head->behaviour == BehaviourPutInFront) {
                AckStop(unit);
                OrderList_Prepend(list, order);
                list.headChanged = 1;
            } else if (head->behaviour == BehaviourReplace) {
                AckStop(unit);
                FinishOrder(unit, head);
                OrderList_PopFront(list);
                OrderList_Prepend(list, order);
            }
        } else {
            if (queueMode == QueueReplace) {
                AckStop(unit);
                FinishAndClear(unit);
                OrderList_Append(list, order);
            } else if (queueMode == QueueInFront) {
                AckStop(unit);
                OrderList_Prepend(list, order);
                list.headChanged = 1;
            } else {
                // Appending leaves the running order, its wait and the unit's own target search
                // untouched.
                OrderList_Append(list, order);
            }
            if (queueMode == QueueReplace || queueMode == QueueInFront) {
                if (unit->waiting) EndWait(unit, true);
                if (!FollowedIsSelected(unit)) unit->following = 0;
                ForgetAutoTarget(unit);
            }
        }
    } else {
        if (unit->owner == LocalSide() && subOrder == 0 && !FollowedIsSelected(unit)) {
            unit->following = 0;
        }
        AckStop(unit);
        OrderList_Append(list, order);
    }
    RunWhenIdle(unit);
    return true;
}

// Each point packs x in the low and y in the high 16 bits. Fewer than one point, or none given,
// just ends the unit's orders.
bool OrderPatrol(Unit* unit, const uint32_t* points, int count) {
    if (unit == nullptr) return false;
    if (count < 1 || points == nullptr) {
        FinishAndClear(unit);
        return true;
    }
    std::vector<OrderNode> legs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Each leg starts where the one before ends, and the first starts at the last point, which
        // closes the loop: points A, B, C give the legs C to A, A to B and B to C.
        const uint32_t from = points[i == 0 ? count - 1 : i - 1];
        OrderNode& leg = legs[static_cast<size_t>(i)];
        leg.type = OrderPatrolLeg;
        leg.x = static_cast<uint16_t>(points[i]);
        leg.y = static_cast<uint16_t>(points[i] >> 16);
        leg.SetSecondPoint(from);
        // A sub-order goes in front of the leg, which stays in the list and can be taken up again
        // afterwards.
        leg.behaviour = BehaviourPutInFront;
        leg.subOrder = 0;
        leg.planner = PlanLeg(unit, leg.secondX, leg.secondY, leg.x, leg.y);
        // All legs are planned before the present orders are touched, so one leg without a path
        // leaves them as they were. Planners already made belong to no list yet and are freed
        // here.
        if (leg.planner == nullptr) {
            for (OrderNode& made : legs) FreePathPlanner(made.planner);
            return false;
        }
    }
    if (unit->waiting) EndWait(unit, false);
    if (unit->orders.head != nullptr) {
        AckStop(unit);
        FinishAndClear(unit);
    }
    for (OrderNode& leg : legs) {
        // The list owns the planner once the node is in it.
        if (!OrderList_Append(unit->orders, leg)) FreePathPlanner(leg.planner);
        // Two nodes must not hold the same planner. It now belongs to the list, or has just been
        // freed.
        leg.planner = nullptr;
    }
    RunWhenIdle(unit);
    return true;
}

bool OrderCastSpell(Unit* unit, int16_t spell, uint16_t value, const uint32_t* parameters) {
    if (unit == nullptr || unit->inside) return false;
    const OrderNode* head = unit->orders.head;
    // A cast already released (casting flag clear) no longer holds back a new one.
    if (head != nullptr && head->type == OrderCast && unit->casting != 0 &&
        head->targetId == static_cast<uint32_t>(static_cast<uint16_t>(spell))) {
        return true;
    }
    if (unit->owner == LocalSide()) PlayLordCastVoice(0);
    // Must be set before the queue runs: IsOrderComplete takes a cast order with casting at 0 as
    // done.
    unit->casting = 1;
    unit->castPending = 1;
    unit->spellNumber = spell;
    unit->spellPower = static_cast<int16_t>(value);
    // Without parameters the unit keeps the four values of its last cast.
    if (parameters != nullptr) {
        for (int i = 0; i < 4; ++i) unit->spellParameters[i] = parameters[i];
    }
    AckStop(unit);
    const uint32_t now = GetGameClock();
    // A timed action still running is ended and removed. Any other head stays in the list behind
    // the cast.
    if (unit->orders.head != nullptr && unit->actionRunning && unit->actionEnd > now) {
        FinishOrder(unit, unit->orders.head);
        OrderList_PopFront(unit->orders);
    }
    OrderNode order;
    order.type = OrderCast;
    order.targetId = static_cast<uint16_t>(spell);
    OrderList_Prepend(unit->orders, order);
    RunOrderQueue(unit);
    return true;
}

// group[0] leads, and its cell and id become the target of all four orders, its own included. A
// missing member ends the call before any unit's orders are changed.
void OrderCombineGroup(Unit* const group[4]) {
    Unit* leader = group[0];
    if (leader == nullptr || leader->sprite == nullptr) return;
    for (int k = 0; k < 4; ++k) {
        Unit* unit = group[k];
        if (unit == nullptr) return;
        leader->combineGroup[k] = unit->id;
    }
    for (int k = 0; k < 4; ++k) {
        Unit* unit = group[k];
        unit->carriedCount = 0;
        if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
        OrderList_Clear(unit->orders);
        OrderNode order;
        order.type = OrderCombine;
        order.targetOwner = leader->owner;
        order.targetId = leader->id;
        order.target = leader;
        order.x = static_cast<uint16_t>(leader->sprite->cellX);
        order.y = static_cast<uint16_t>(leader->sprite->cellY);
        OrderList_Append(unit->orders, order);
    }
    // The leader looks for the others' orders when its own starts.
    for (int k = 0; k < 4; ++k) {
        if (group[k]->state == ObjectStateIdle) RunOrderQueue(group[k]);
    }
}

bool HeroOrderOnTarget(Unit* unit, WorldObject* target, int mode) {
    if (unit == nullptr || target == nullptr || !unit->IsHero()) return false;
    const OrderNode* head = unit->orders.head;
    // Repeating the visit that is already running must not restart it.
    if (head != nullptr && head->type == OrderQuestVisit && head->target == target) return true;
    int16_t tx = 0, ty = 0;
    GetObjectCell(target, tx, ty);
    OrderNode order;
    order.type = OrderQuestVisit;
    order.x = static_cast<uint16_t>(tx);
    order.y = static_cast<uint16_t>(ty);
    order.targetOwner = target->owner;
    order.targetId = target->id;
    order.target = target;
    // Cleared before the order is queued: a mark left from an earlier visit would make
    // IsOrderComplete end the new one at once.
    unit->questVisited = 0;
    // With an empty list there is nothing to queue behind or in front of, so the order is simply
    // started.
    if (unit->orders.head == nullptr) mode = 0;
    if (mode == 1) {
        OrderList_Append(unit->orders, order);
    } else if (mode == 2) {
        // The visit goes in first and the move is then put before it, so the list reads move,
        // visit, earlier orders: the hero walks there before the visit starts.
        OrderList_Prepend(unit->orders, order);
        OrderMoveTo(unit, order.x, order.y, NoSpeedOverride, BehaviourDropNew, 0, QueueInFront,
                    false, nullptr);
    } else {
        AckStop(unit);
        FinishAndClear(unit);
        OrderList_Append(unit->orders, order);
        RunWhenIdle(unit);
    }
    return true;
}

namespace {
// A build order is done when a building of its code stands with its top row at the order's
// column (y is the anchor row), or when that row lies above the map and nothing can be built.
bool BuildingStandsAt(uint32_t code, int x, int anchorY) {
    const BuildingTypeRecord* type = FindBuildingType(code);
    const int h = type != nullptr ? std::max<int>(type->U8(BuildingField::FootprintHeight), 1) : 1;
    // With height 3 and anchor row 10 the top row is 10 - 1 = 9; height 4 gives 9 as well, since
    // the division rounds down. This matches the row from which a build order's site is released.
    const int top = anchorY - (h - 1) / 2;
    if (top < 0) return true;
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr || top >= sprites->GetRowCount()) return false;
    // Only the sprites of that one row are searched. The class is checked too, because a sprite of
    // another class could carry the same code.
    for (const MapSprite* s = sprites->GetRowSprites(top); s != nullptr; s = s->rowNext) {
        if (s->cellX == x && s->code == code && s->spriteClass == SpriteClassBuilding) return true;
    }
    return false;
}
}  // namespace

// A missing unit or order counts as complete. The call is not a pure query: for a target order
// with a formation point it also clears the unit's arrival mark.
bool IsOrderComplete(Unit* unit, OrderNode* node) {
    if (unit == nullptr || node == nullptr) return true;
    const uint32_t now = GetGameClock();
    switch (node->type) {
        case OrderStop:
        case OrderHoldAbility:
            return true;
        case OrderWait:
            return unit->waitCounter == 0 && unit->waiting != 0;
        case OrderPatrolLeg:
        case OrderMove:
            return StandsOn(unit, node->x, node->y);
        case OrderToBuild:
            return BuildingStandsAt(node->targetId, node->x, node->y);
        case OrderActOnTarget: {
            if (node->targetOwner > 6) return false;
            ObjectRegistry* registry = GetObjectRegistry();
            // Looked up by id and owner each time instead of through node->target, so an object
            // that has been removed gives null and does not leave a stale pointer in use.
            WorldObject* target = registry != nullptr
                                      ? registry->GetObjectById(node->targetId, node->targetOwner)
                                      : nullptr;
            // The local player's units leave alone a building that a conversion holds.
            if (unit->owner == LocalSide() && IsBuildingHeld(AsBuilding(target))) return true;
            // A target that has gone inside something ends the order once the unit is within 10
            // cells; from farther away the later tests decide.
            if (target != nullptr && target->inside && unit->sprite != nullptr) {
                int16_t tx = 0, ty = 0;
                if (GetObjectCell(target, tx, ty) &&
                    OrderChebyshev(tx, ty, unit->sprite->cellX, unit->sprite->cellY) <= 10) {
                    return true;
                }
            }
            if (target != nullptr && target->kind == ObjectKindUnitValue &&
                static_cast<Unit*>(target)->secondMark) {
                return true;
            }
            // A computer side's order ends when the target has come to belong to that same side.
            if (target != nullptr && IsSideComputerControlled(unit->owner) &&
                target->owner == unit->owner) {
                return true;
            }
            // With a formation point the order ends on arrival at that cell, whatever became of
            // the target. The mark is used up by the test, so each arrival counts once.
            if (node->HasFormationPoint()) {
                const bool arrived =
                    StandsOn(unit, node->formationX, node->formationY) && unit->formationArrived;
                unit->formationArrived = 0;
                return arrived;
            }
            return target == nullptr || target->IsDead() || target->GetHitPoints() <= 0;
        }
        case OrderTimedAction:
            // The action still runs in the very tick of actionEnd and is over from the next one,
            // or as soon as it is stopped.
            return now > unit->actionEnd || unit->actionRunning == 0;
        case OrderCast:
            return unit->casting == 0;
        case OrderQuestVisit:
            return unit->questVisited != 0;
        case OrderBoard:
            return unit->inside != 0;
        case OrderApproach:
            // Done as soon as the unit's action is of the approach type, not when the unit
            // arrives.
            return unit->action.type == ActionApproach;
        case OrderUnload:
            // targetId counts what is left to unload. Read as signed, a count that drops below
            // zero (0xFFFFFFFF is -1) ends the order too.
            return static_cast<int32_t>(node->targetId) <= 0;
        default:
            // The remaining types, such as combine or garrison orders, are never reported complete
            // from here.
            return false;
    }
}
