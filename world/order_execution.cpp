/*
 * Drives a unit through its order queue, one action at a time. RunOrderQueue starts the head
 * order, retiring finished or impossible ones until one can start; ExecuteCurrentOrder continues
 * that order on later calls. Both use DeriveAction to fill unit->action and StartOrderAction to
 * carry it out. A move step is posted as a message, and the figure starts walking in
 * HandleSpriteMove, on the machine that runs the unit too. Elsewhere the orders are not consulted:
 * received steps pass through a current and a pending slot. A finished wait re-enters through the
 * registry's endWait hook.
 */
#include "world/order_execution.h"

#include <algorithm>
#include <cstdlib>

#include "frame/game_clock.h"
#include "map/map_links.h"
#include "map/path_planner.h"
#include "messages/net_message.h"
#include "messages/net_session.h"
#include "messages/not_yet_built.h"
#include "platform/bytes/bytes.h"
#include "world/map_sprite.h"
#include "world/object_registry.h"
#include "world/orders.h"
#include "world/unit.h"

namespace {

// Frames a unit waits before it tries its path again.
constexpr int WaitOwnCell = 5;
constexpr int WaitShort = 20;
constexpr int WaitLong = 50;
constexpr int WaitVeryLong = 100;

// Distance in steps when a diagonal counts as one: from (2,3) to (5,4) it is max(3, 1) = 3.
int Chebyshev(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// False means the unit has no sprite and therefore no cell; x and y then keep the caller's values.
bool UnitCell(const Unit* unit, int& x, int& y) {
    if (unit->sprite == nullptr) return false;
    x = unit->sprite->cellX;
    y = unit->sprite->cellY;
    return true;
}

WorldObject* LookUp(uint32_t id) {
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->GetObjectById(id, -1) : nullptr;
}

// The class tag is tested first because static_cast checks nothing itself; a sprite of another
// class yields null.
UnitSprite* FigureOf(Unit* unit) {
    if (unit->sprite == nullptr || unit->sprite->spriteClass != SpriteClassUnit) return nullptr;
    return static_cast<UnitSprite*>(unit->sprite);
}

// The node owns its planner and unit->path merely borrows it, so a matching path is cleared before
// the planner is freed and cannot dangle.
void DropPlanner(Unit* unit, OrderNode* node) {
    if (node->planner == unit->path) unit->path = nullptr;
    FreePathPlanner(node->planner);
    node->planner = nullptr;
}

// Starts from a blank action so that nothing of the previous one survives, then copies the order's
// target fields; a null node leaves those at their defaults.
void SetAction(Unit* unit, uint16_t type, const OrderNode* node, int x, int y) {
    unit->action = UnitAction{};
    unit->action.type = type;
    unit->action.x = static_cast<uint16_t>(x);
    unit->action.y = static_cast<uint16_t>(y);
    if (node != nullptr) {
        unit->action.behaviour = node->behaviour;
        unit->action.subOrder = node->subOrder;
        unit->action.targetOwner = node->targetOwner;
        unit->action.id = node->targetId;
        unit->action.target = node->target;
        unit->action.secondPoint = node->SecondPoint();
    }
}

// Replaces the target fields that SetAction took from the node, because the object acted on may be
// a blocker in the way rather than the order's own target.
void ActOn(Unit* unit, const OrderNode* node, uint16_t type, WorldObject* target) {
    SetAction(unit, type, node, 0, 0);
    unit->action.target = target;
    unit->action.id = target != nullptr ? target->id : NoObjectId;
    unit->action.targetOwner = target != nullptr ? target->owner : 0;
    unit->actionTarget = target;
}

// The end of an order that is finished: a patrol leg is planned again and goes to the end of
// the patrol, any other order leaves the queue.
void RetireHead(Unit* unit) {
    OrderList& list = unit->orders;
    OrderNode* head = list.head;
    if (head == nullptr) return;
    if (head->type == OrderPatrolLeg) {
        DropPlanner(unit, head);
        // The new path runs from the leg's second point to its main point, not from the unit's
        // present cell. A null result is stored as it is; MoveTowardGoal plans afresh when it
        // finds no planner.
        head->planner = PlanLeg(unit, head->secondX, head->secondY, head->x, head->y);
        OrderList_RotateFront(list);
    } else {
        OrderList_PopFront(list);
    }
}

// One step toward (goalX, goalY) by the outcome table of the order's type. True: an action was
// set (a step, a wait or an action on a blocker), or the order needs none now.
bool MoveTowardGoal(Unit* unit, OrderNode* node, int goalX, int goalY, bool starting) {
    const int type = node->type;
    // The path is searched once and then followed over many calls; a new search happens only after
    // something has dropped the planner.
    if (node->planner == nullptr) {
        int ux = 0, uy = 0;
        if (!UnitCell(unit, ux, uy)) return false;
        PathPlanner* planner = CreatePathPlanner(unit);
        if (planner == nullptr) return false;
        if (type == OrderActOnTarget || type == OrderBoard || type == OrderApproach ||
            type == OrderQuestVisit) {
            planner->target = node->target;
        }
        uint16_t length = 0;
        if (!PlanPath(*planner, PackedCell{int16_t(ux), int16_t(uy)},
                      PackedCell{int16_t(goalX), int16_t(goalY)}, nullptr, 0, length, false, 0)) {
            FreePathPlanner(planner);
            return false;
        }
        // The node takes ownership only after planning has succeeded, so the failure branch above
        // can free the planner without leaving a pointer behind.
        node->planner = planner;
    }
    unit->path = node->planner;
    bool finished = false;
    // Four results are told apart below: no cell with finished set (the path is used up), the
    // unit's own cell, no cell without finished (the way is blocked), and a real cell to step to.
    const PackedCell next = GetNextPathStep(*node->planner, true, finished);
    int ux = 0, uy = 0;
    UnitCell(unit, ux, uy);
    // False makes the callers retire the order, which for a plain move is the normal end on
    // arrival. Boarding and act-on-target orders instead drop the used path, so that the next try
    // plans a new one after the wait.
    if (next.IsNone() && finished) {
        switch (type) {
            case OrderActOnTarget: DropPlanner(unit, node); StartWaiting(unit, WaitLong); return true;
            case OrderQuestVisit: return starting;
            case OrderBoard: DropPlanner(unit, node); StartWaiting(unit, WaitShort); return true;
            case OrderApproach: StartWaiting(unit, WaitShort); return true;
            default: return false;
        }
    }
    // The next cell is the one the unit stands on, so it waits instead of posting a step. Boarding
    // waits 20 frames; an approach waits 5 when starting and 20 when continuing; the others wait
    // 5.
    if (!next.IsNone() && next.x == ux && next.y == uy) {
        int frames = WaitOwnCell;
        if (type == OrderBoard) frames = WaitShort;
        if (type == OrderApproach && !starting) frames = WaitShort;
        StartWaiting(unit, frames);
        return true;
    }
    if (next.IsNone()) {
        WorldObject* blocker = node->planner->blocking;
        // An approach never acts on what blocks it: it gives up the path and plans again after 100
        // frames.
        if (type == OrderApproach) {
            DropPlanner(unit, node);
            StartWaiting(unit, WaitVeryLong);
            return true;
        }
        if (blocker == nullptr) {
            if (type == OrderBoard && !starting) {
                StartWaiting(unit, WaitLong);
                return false;
            }
            return false;
        }
        if (type == OrderQuestVisit && blocker == node->target) {
            ActOn(unit, node, ActionQuestVisit, blocker);
        } else {
            // Whatever else stands in the way becomes the object of the action, even for a plain
            // move. The order node is not changed and keeps its own goal.
            ActOn(unit, node, ActionOnTarget, blocker);
        }
        return true;
    }
    unit->waiting = 0;
    SetAction(unit, ActionMoveStep, node, next.x, next.y);
    return true;
}

// The act-on-target step: in range the action, else a step toward the target.
bool TargetStep(Unit* unit, OrderNode* node, bool starting) {
    // The cached pointer is preferred and the id is the fallback. A target that is missing or dead
    // ends the order.
    WorldObject* target = node->target != nullptr ? node->target : LookUp(node->targetId);
    if (target == nullptr || target->IsDead()) return false;
    node->target = target;
    unit->actionTarget = target;
    int16_t tx = 0, ty = 0;
    int ux = 0, uy = 0;
    if (!GetObjectCell(target, tx, ty) || !UnitCell(unit, ux, uy)) return false;
    // Records the target's cell as of this step; FollowTarget measures from here how far the
    // target has moved.
    node->secondX = static_cast<uint16_t>(tx);
    node->secondY = static_cast<uint16_t>(ty);
    const int distance = Chebyshev(ux, uy, tx, ty);
    if (node->type == OrderActOnTarget) {
        const int attack = unit->record.I16(unit_record::Damage);
        const int range = unit->record.I16(unit_record::Range);
        if (attack < 1) return false;
        // The added 1 lets a unit with range 0 act on a neighbouring cell (distance 1), and range
        // 3 reach distance 4. Out of range, control falls through to the walking step at the end.
        if (distance <= range + 1 && (starting || unit->action.type != 8)) {
            ActOn(unit, node, ActionOnTarget, target);
            return true;
        }
    } else if (node->type == OrderQuestVisit) {
        if (distance <= 1) {
            ActOn(unit, node, ActionQuestVisit, target);
            return true;
        }
    } else {
        // Units of a computer-controlled side board or approach from up to 8 cells away, other
        // units from up to 4.
        const int reach = IsSideComputerControlled(unit->owner) ? 8 : 4;
        if (distance <= reach) {
            ActOn(unit, node, node->type == OrderBoard ? ActionBoard : ActionApproach, target);
            return true;
        }
    }
    return MoveTowardGoal(unit, node, tx, ty, starting);
}

// Chooses the next action from the head order's type. starting is true when the order comes up and
// false when it is continued. False as a result means the order cannot go on, and the callers then
// retire it.
bool DeriveAction(Unit* unit, bool starting) {
    OrderNode* node = unit->orders.head;
    if (node == nullptr) return false;
    switch (node->type) {
        case OrderPatrolLeg:
        case OrderMove:
            // A start discards any old path so that planning begins at the unit's present cell; a
            // continuation keeps walking the path it has.
            if (starting) DropPlanner(unit, node);
            return MoveTowardGoal(unit, node, node->x, node->y, starting);
        case OrderActOnTarget:
        case OrderQuestVisit:
        case OrderBoard:
        case OrderApproach:
            return TargetStep(unit, node, starting);
        case OrderBuild:
        case OrderTimedAction:
        case OrderCast:
        case OrderEnterWork:
        case OrderGarrison:
        case OrderEnterProducing:
            // These orders set their action once, at the start, with the order's type number used
            // directly as the action type. A continuation leaves the action alone, and the order
            // stays until IsOrderComplete accepts it.
            if (!starting) return true;
            SetAction(unit, static_cast<uint16_t>(node->type), node, node->x, node->y);
            return true;
        // Here the id serves as a flag, not as an object: 1 at the start, then 0 from the first
        // continuation on, in the order as well as in the action.
        case OrderUnload:
            if (starting) {
                SetAction(unit, ActionUnload, node, 0, 0);
                unit->action.id = 1;
            } else {
                node->targetId = 0;
                unit->action.id = 0;
            }
            return true;
        default:
            return true;
    }
}

}  // namespace

// The caller owns the returned planner; one whose planning failed is freed here.
PathPlanner* PlanLeg(Unit* unit, int fromX, int fromY, int toX, int toY) {
    PathPlanner* planner = CreatePathPlanner(unit);
    if (planner == nullptr) return nullptr;
    uint16_t length = 0;
    if (!PlanPath(*planner, PackedCell{int16_t(fromX), int16_t(fromY)},
                  PackedCell{int16_t(toX), int16_t(toY)}, nullptr, 0, length, false, 0)) {
        FreePathPlanner(planner);
        return nullptr;
    }
    return planner;
}

// The starting pass: moves plan a new path and one-time orders set their action.
bool PrepareOrderAction(Unit* unit) {
    return DeriveAction(unit, true);
}

// The continuing pass: an existing path is kept and one-time orders leave their action untouched.
bool ContinueOrderAction(Unit* unit) {
    return DeriveAction(unit, false);
}

// Each turn of the loop either returns or retires the head. True means an order was started, false
// that the queue is empty or the unit is null.
bool RunOrderQueue(Unit* unit) {
    if (unit == nullptr) return false;
    for (;;) {
        OrderNode* node = unit->orders.head;
        if (node == nullptr) {
            if (!unit->IsDead()) unit->state = ObjectStateIdle;
            return false;
        }
        // A path planned earlier may begin at a cell the unit has since left, so each order starts
        // without one.
        DropPlanner(unit, node);
        unit->path = nullptr;
        if ((node->type == OrderActOnTarget || node->type == OrderQuestVisit ||
             node->type == OrderBoard) &&
            node->target == nullptr && node->targetId != NoObjectId) {
            node->target = LookUp(node->targetId);
        }
        if (IsOrderComplete(unit, node)) {
            AckStop(unit);
            // FinishOrder reads the node, so it must run before RetireHead takes that node off the
            // front of the queue.
            FinishOrder(unit, node);
            RetireHead(unit);
            continue;
        }
        if (PrepareOrderAction(unit)) {
            StartOrderAction(unit);
            // A quest visit has already finished its order and set the unit idle inside
            // StartOrderAction; marking it busy here would undo that.
            if (unit->action.type != ActionQuestVisit && !unit->IsDead()) {
                unit->state = ObjectStateBusy;
            }
            // Cleared once the new head is running; while it is set, ExecuteCurrentOrder restarts
            // the queue instead of continuing the head.
            unit->orders.headChanged = 0;
            return true;
        }
        AckStop(unit);
        FinishOrder(unit, node);
        RetireHead(unit);
    }
}

// True means nothing is under way for the unit, false that a step, an action or a wait is. Event 3
// returns true without touching the head order.
bool ExecuteCurrentOrder(Unit* unit, int event) {
    if (unit == nullptr) return true;
    if (!IsUnitRunLocally(unit)) {
        // Nothing is waiting, so the replica stops. With remoteMoving at 0 the next message is
        // played at once instead of being parked.
        if (unit->remotePending.kind == RemoteSlotEmpty) {
            unit->remoteCurrent.kind = RemoteSlotEmpty;
            unit->remoteMoving = 0;
            return true;
        }
        unit->remoteCurrent = unit->remotePending;
        // Emptying the pending slot after the copy makes room for the next message while this one
        // plays.
        unit->remotePending.kind = RemoteSlotEmpty;
        const RemoteStateSlot& slot = unit->remoteCurrent;
        UnitSprite* figure = FigureOf(unit);
        switch (slot.kind) {
            case RemoteSlotMove:
                if (figure != nullptr) {
                    figure->SpriteMoveTo(slot.x, slot.y, slot.value);
                }
                return false;
            case RemoteSlotPlaceAndAct:
                if (figure != nullptr &&
                    (figure->cellX != slot.x || figure->cellY != slot.y)) {
                    // The marks come off before the figure changes cell. A figure already on the
                    // right cell skips both calls and only turns.
                    ClearTerrainMarks(unit, 0);
                    figure->MoveSpriteToTile(slot.x, slot.y);
                }
                if (figure != nullptr) figure->row = slot.facing;
                return false;
            case RemoteSlotThirdAction:
                return false;
            default:
                unit->remoteCurrent.kind = RemoteSlotEmpty;
                unit->remoteMoving = 0;
                return true;
        }
    }
    OrderNode* head = unit->orders.head;
    if (head == nullptr) {
        if (!unit->IsDead()) unit->state = ObjectStateIdle;
        return true;
    }
    if (event == 3) return true;
    if (unit->orders.headChanged) {
        RunOrderQueue(unit);
        return false;
    }
    if (!IsOrderComplete(unit, head)) {
        // An act-on-target order is followed only once it has a path; a boarding order may get its
        // first planner from FollowTarget.
        if ((head->type == OrderActOnTarget && head->planner != nullptr) ||
            head->type == OrderBoard) {
            FollowTarget(unit, head);
        }
        if (ContinueOrderAction(unit)) {
            StartOrderAction(unit);
            return false;
        }
        AckStop(unit);
        FinishOrder(unit, head);
        RetireHead(unit);
    } else {
        AckStop(unit);
        FinishOrder(unit, head);
        RetireHead(unit);
    }
    // The result is inverted: RunOrderQueue returns true when it started something, whereas true
    // from here means that nothing is running.
    return !RunOrderQueue(unit);
}

bool StartOrderAction(Unit* unit) {
    unit->castPending = 0;
    switch (unit->action.type) {
        case ActionNone:
            AckStop(unit);
            break;
        case ActionMoveStep:
            PostSpriteMove(unit, unit->action.x, unit->action.y);
            break;
        // The visit is complete at once, so its order is popped here. A node pointer that a caller
        // took from the head earlier may be invalid after this call.
        case ActionQuestVisit:
            unit->questVisited = 1;
            AckStop(unit);
            unit->state = ObjectStateIdle;
            if (unit->orders.head != nullptr) {
                FinishOrder(unit, unit->orders.head);
                OrderList_PopFront(unit->orders);
            }
            break;
        default:
            // Attacks, builds, casts and entries are started by the figure and the combat,
            // construction and garrison code.
            break;
    }
    return true;
}

// Undoes what the order left on the unit, such as its place in the waiting list or its action
// target. It does not dequeue the node; callers do that afterwards.
void FinishOrder(Unit* unit, OrderNode* node) {
    if (unit == nullptr || node == nullptr) return;
    switch (node->type) {
        case OrderWait:
            if (ObjectRegistry* registry = GetObjectRegistry()) registry->RemoveWaitingUnit(unit);
            break;
        case OrderPatrolLeg:
        case OrderMove:
            // Only the borrowed pointer is cleared; the planner still belongs to the node.
            unit->path = nullptr;
            break;
        case OrderActOnTarget:
        case OrderQuestVisit:
            unit->actionTarget = nullptr;
            break;
        case OrderTimedAction:
            unit->actionRunning = 0;
            break;
        default:
            break;
    }
}

// Enters the unit in the registry's waiting list, which EndWait takes it out of. The current
// action is overwritten with a wait, so a caller that still needs its values must read them first.
void StartWaiting(Unit* unit, int frames) {
    unit->waiting = 1;
    if (!unit->IsDead()) unit->state = ObjectStateBusy;
    if (unit->sprite != nullptr) unit->sprite->SetSpriteIdle();
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->AddWaitingUnit(unit);
    unit->waitCounter = static_cast<int16_t>(frames == -1 ? WaitOwnCell : frames);
    unit->action = UnitAction{};
    unit->action.type = ActionWait;
    AckStop(unit);
}

// The unit leaves the waiting list before its order is executed again, because that execution may
// call StartWaiting; removing it afterwards would cancel the new wait.
void EndWait(Unit* unit, bool restart) {
    if (unit == nullptr) return;
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->RemoveWaitingUnit(unit);
    unit->waiting = 0;
    unit->waitCounter = -1;
    if (!restart) {
        if (!unit->IsDead()) unit->state = ObjectStateIdle;
        return;
    }
    if (unit->IsDead()) return;
    PlayUnitAcknowledge(unit->sprite, 1, -1);
    ExecuteCurrentOrder(unit, 0);
}

void FollowTarget(Unit* unit, OrderNode* node) {
    WorldObject* target = LookUp(node->targetId);
    int16_t tx = 0, ty = 0;
    int ux = 0, uy = 0;
    if (target == nullptr || !GetObjectCell(target, tx, ty) || !UnitCell(unit, ux, uy)) return;
    const int d1 = Chebyshev(tx, ty, node->secondX, node->secondY);
    const int d2 = Chebyshev(ux, uy, tx, ty);
    // The tolerance grows with distance, which saves searches for far targets. At 24 cells it is
    // 24 >> 3 = 3, so a shift of 4 replans; below 8 cells it is 0 and any shift does.
    if (d1 <= (d2 >> 3)) return;
    node->secondX = static_cast<uint16_t>(tx);
    node->secondY = static_cast<uint16_t>(ty);
    if (node->planner == nullptr) {
        node->planner = CreatePathPlanner(unit);
        if (node->planner == nullptr) return;
        node->planner->target = target;
        unit->path = node->planner;
        uint16_t length = 0;
        PlanPath(*node->planner, PackedCell{int16_t(ux), int16_t(uy)}, PackedCell{tx, ty},
                 nullptr, 0, length, false, 0);
        return;
    }
    ReplanPathTo(*node->planner, tx, ty);
}

// The order's own speed counts only during a move step of a move or act-on-target order. Otherwise
// the record's speed is used, clamped to 0..SpeedTableSize - 1.
uint16_t GetMoveSpeed(const Unit* unit) {
    const OrderNode* head = unit->orders.head;
    if (unit->action.type == ActionMoveStep && head != nullptr &&
        (head->type == OrderMove || head->type == OrderActOnTarget) &&
        head->speedOverride < NoSpeedOverride) {
        return head->speedOverride;
    }
    const int16_t speed = unit->record.I16(unit_record::Speed);
    return static_cast<uint16_t>(std::clamp<int>(speed, 0, SpeedTableSize - 1));
}

void PostSpriteMove(Unit* unit, int x, int y) {
    // The cell travels in one byte each; maps are at most 256 cells on a side.
    if (unit == nullptr || unit->sprite == nullptr || unit->owner < 0 || unit->owner > 6) return;
    if (x < 0 || x > 255 || y < 0 || y > 255 || unit->id >= ObjectIdCount) return;
    uint8_t payload[SpriteMovePayloadSize];
    // The owner takes the low three bits and the speed the upper five: owner 2 at speed 9 gives 2
    // | (9 << 3) = 74, which the handler splits back into 2 and 9.
    payload[0] = static_cast<uint8_t>((unit->owner & 7) | ((GetMoveSpeed(unit) & 31) << 3));
    tess::bytes::StoreU16(payload + 1, static_cast<uint16_t>(unit->id));
    payload[3] = static_cast<uint8_t>(x);
    payload[4] = static_cast<uint8_t>(y);
    SendNetMessage(0, NetCodeSpriteMove, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
}

void HandleSpriteMove(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (payload == nullptr || size < SpriteMovePayloadSize) return;
    const int owner = payload[0] & 7;
    const int speed = payload[0] >> 3;
    // Read as signed, so an id with its top bit set turns negative and is dropped by the check
    // below.
    const int16_t id = static_cast<int16_t>(tess::bytes::LoadU16(payload + 1));
    const int x = payload[3], y = payload[4];
    if (id < 0) return;
    WorldObject* object = LookUp(static_cast<uint32_t>(id));
    // A step names its unit and that unit's side; anything else is a stale or forged message.
    if (object == nullptr || object->kind != ObjectKindUnitValue || object->owner != owner ||
        object->IsDead()) {
        return;
    }
    Unit* unit = static_cast<Unit*>(object);
    UnitSprite* figure = FigureOf(unit);
    if (figure == nullptr) return;
    // The machine that runs the unit takes the speed from its own data, not from the message.
    if (IsUnitRunLocally(unit)) {
        figure->SpriteMoveTo(x, y, GetMoveSpeed(unit));
        unit->remoteMoving = 0;
        return;
    }
    RemoteStateSlot slot;
    slot.kind = RemoteSlotMove;
    slot.x = static_cast<int16_t>(x);
    slot.y = static_cast<int16_t>(y);
    slot.value = static_cast<uint16_t>(speed);
    // A step still playing is not interrupted: the new one is parked until ExecuteCurrentOrder
    // fetches it. There is one pending slot, so a later message replaces one not yet played.
    if (unit->remoteMoving) {
        unit->remotePending = slot;
        return;
    }
    unit->remoteCurrent = slot;
    unit->remoteMoving = 1;
    figure->SpriteMoveTo(x, y, speed);
}

void InstallOrderExecution() {
    SetNetCodeHandler(NetCodeSpriteMove, HandleSpriteMove);
    RegistryHooks& hooks = GetRegistryHooks();
    // The registry passes plain world objects, so the kind is checked before the cast. Restarting
    // makes the unit try its head order again after the wait.
    hooks.endWait = [](WorldObject* object) {
        if (object != nullptr && object->kind == ObjectKindUnitValue) {
            EndWait(static_cast<Unit*>(object), true);
        }
    };
    // Clears the unit's pointers to an object being removed, so that later steps do not follow
    // them; following is reset together with followed.
    hooks.unitForgetObject = [](WorldObject* object, const WorldObject* removed) {
        if (object == nullptr || object->kind != ObjectKindUnitValue) return;
        Unit* unit = static_cast<Unit*>(object);
        OrderList_ForgetTarget(unit->orders, removed);
        if (unit->actionTarget == removed) unit->actionTarget = nullptr;
        if (unit->hitTarget == removed) unit->hitTarget = nullptr;
        if (unit->followed == removed) {
            unit->followed = nullptr;
            unit->following = 0;
        }
        if (unit->action.target == removed) unit->action.target = nullptr;
    };
}
