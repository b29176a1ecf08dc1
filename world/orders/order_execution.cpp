#include "world/orders/order_execution.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "terrain/paths/path_planner.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/buildings/work_orders.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/quest_notices.h"
#include "world/orders/hold_actions.h"
#include "world/orders/melee_hit_roll.h"
#include "world/orders/orders.h"
#include "world/sides/local_side.h"
#include "world/sides/resource_messages.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_sounds.h"
#include "world/sprites/unit_figure_hold.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"
#include "world/units/unit_requests.h"
#include "world/units/unit_save.h"
#include "world/units/unit_values.h"

namespace {

// Frames a unit waits before it tries its path again.
constexpr int WaitOwnCell = 5;
constexpr int WaitShort = 20;
constexpr int WaitLong = 50;
constexpr int WaitVeryLong = 100;
// How near to the meeting cell the members of a combine group gather.
constexpr int CombineReach = 1;

// A queued hold ability that came up starts the unit's hold (false while nothing serves it).
bool StartQueuedHold(Unit* unit) {
    const auto hold = GetHoldActions().holdEnemiesAround;
    return hold != nullptr && hold(unit, 2);
}

int Chebyshev(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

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

UnitSprite* FigureOf(Unit* unit) {
    if (unit->sprite == nullptr || unit->sprite->spriteClass != SpriteClassUnit) return nullptr;
    return static_cast<UnitSprite*>(unit->sprite);
}

// A replayed action: the figure stands on the cell the action was taken from, faces its target
// and plays its attack at the speed the owner's machine sent; the slot stays current until the
// animation ends and the figure asks for the next one.
void ReplayPlaceAndAct(Unit* unit, const RemoteStateSlot& slot) {
    UnitSprite* figure = FigureOf(unit);
    if (figure == nullptr) {
        unit->remoteCurrent.kind = RemoteSlotEmpty;
        unit->remoteMoving = 0;
        return;
    }
    if (figure->cellX != slot.x || figure->cellY != slot.y) {
        ClearTerrainMarks(unit, 0);
        figure->MoveSpriteToTile(slot.x, slot.y);
    }
    // The owner's figure acts from the middle of its cell; a replica that was put on the cell or
    // stopped short of it would otherwise be drawn where it stood before, sorted into the row it
    // now stands in: beside a building that row puts it under the building's picture.
    figure->MoveSpriteToPixel(CellCenterPixelX(figure->cellX), CellCenterPixelY(figure->cellY));
    figure->row = slot.facing;
    unit->remoteMoving = 1;
    figure->StartAttackAnimation(slot.facing, slot.speed);
    if (!figure->animating) {
        unit->remoteCurrent.kind = RemoteSlotEmpty;
        unit->remoteMoving = 0;
    }
}

// The object an act-on-target order aims at.
WorldObject* CurrentTarget(Unit* unit) {
    if (unit->action.target != nullptr) return unit->action.target;
    const OrderNode* head = unit->orders.head;
    if (head != nullptr && head->type == OrderActOnTarget) {
        return head->target != nullptr ? head->target : LookUp(head->targetId);
    }
    return nullptr;
}

// The row of a target that an attacker turns to: a building's centre row.
int TargetRow(const WorldObject* target, int cellY) {
    if (target->kind != ObjectKindBuildingValue || target->sprite == nullptr) return cellY;
    const BuildingTypeRecord* type = FindBuildingType(target->sprite->code);
    const int h = type != nullptr ? std::max<int>(type->U8(BuildingField::FootprintHeight), 1) : 1;
    return cellY + (h - 1) / 2;
}

bool IsBroadsideShip(uint32_t code) {
    for (const char* ship : {"ASWC", "ASFC", "ASFM", "ASWP", "ASFP", "ASWM"}) {
        if (code == tess::bytes::FourCC(ship)) return true;
    }
    return false;
}

uint32_t Field(uint32_t value, int width, int shift) {
    return (value & ((1u << width) - 1u)) << shift;
}
uint32_t Take(uint32_t word, int width, int shift) {
    return (word >> shift) & ((1u << width) - 1u);
}

void DropPlanner(Unit* unit, OrderNode* node) {
    if (node->planner == unit->path) unit->path = nullptr;
    FreePathPlanner(node->planner);
    node->planner = nullptr;
}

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
        head->planner = PlanLeg(unit, head->secondX, head->secondY, head->x, head->y);
        OrderList_RotateFront(list);
    } else {
        OrderList_PopFront(list);
    }
}

// After a build or entry request: a refused one ends the order and the next one is tried; a
// sent one makes the unit wait for the answer instead of asking again at every frame while the
// host decides.
void SendRequest(Unit* unit, bool sent) {
    if (sent) {
        StartWaiting(unit, WaitLong);
        return;
    }
    AckStop(unit);
    if (OrderNode* head = unit->orders.head) {
        FinishOrder(unit, head);
        RetireHead(unit);
    }
    if (unit->orders.head != nullptr) {
        RunOrderQueue(unit);
    } else if (!unit->IsDead()) {
        unit->state = ObjectStateIdle;
    }
}

// One step toward (goalX, goalY) by the outcome table of the order's type. True: an action was
// set (a step, a wait or an action on a blocker), or the order needs none now.
bool MoveTowardGoal(Unit* unit, OrderNode* node, int goalX, int goalY, bool starting) {
    const int type = node->type;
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
        node->planner = planner;
    }
    unit->path = node->planner;
    bool finished = false;
    const PackedCell next = GetNextPathStep(*node->planner, true, finished);
    int ux = 0, uy = 0;
    UnitCell(unit, ux, uy);
    if (next.IsNone() && finished) {
        switch (type) {
            case OrderActOnTarget:
                DropPlanner(unit, node);
                StartWaiting(unit, WaitLong);
                return true;
            case OrderQuestVisit:
                return starting;
            case OrderBoard:
                DropPlanner(unit, node);
                StartWaiting(unit, WaitShort);
                return true;
            case OrderApproach:
                StartWaiting(unit, WaitShort);
                return true;
            default:
                return false;
        }
    }
    if (!next.IsNone() && next.x == ux && next.y == uy) {
        int frames = WaitOwnCell;
        if (type == OrderBoard) frames = WaitShort;
        if (type == OrderApproach && !starting) frames = WaitShort;
        StartWaiting(unit, frames);
        return true;
    }
    if (next.IsNone()) {
        WorldObject* blocker = node->planner->blocking;
        if (type == OrderApproach) {
            DropPlanner(unit, node);
            StartWaiting(unit, WaitVeryLong);
            return true;
        }
        // A member of a combine group finds its way round the others gathering at the cell.
        if (type == OrderCombine) {
            DropPlanner(unit, node);
            StartWaiting(unit, WaitShort);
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
            ActOn(unit, node, ActionOnTarget, blocker);
        }
        return true;
    }
    unit->waiting = 0;
    SetAction(unit, ActionMoveStep, node, next.x, next.y);
    return true;
}

// Hunters that kill their prey in close combat whatever their weapons.
bool IsHuntingPair(uint32_t hunter, const WorldObject* prey) {
    using tess::bytes::FourCC;
    if (prey == nullptr || prey->sprite == nullptr) return false;
    const uint32_t p = prey->sprite->code;
    const auto any = [p](std::initializer_list<const char*> codes) {
        for (const char* c : codes) {
            if (p == FourCC(c)) return true;
        }
        return false;
    };
    if (hunter == FourCC("AOMX")) return p == FourCC("ACSH");
    if (hunter == FourCC("ASCA")) return p == FourCC("ACCO");
    if (hunter == FourCC("AMIX") || hunter == FourCC("AMMX") || hunter == FourCC("ABHX")) {
        return any({"ACSH", "ACCO", "ACGO", "ACPE", "ACCA"});
    }
    if (hunter == FourCC("AADE") || hunter == FourCC("AVGX") || hunter == FourCC("AVHX")) {
        return p == FourCC("ACSO");
    }
    return false;
}

// Long-range siege units cannot shoot at what stands close to them.
int MinimumAttackDistance(uint32_t code, int range) {
    if (code != tess::bytes::FourCC("ASCA") && code != tess::bytes::FourCC("ADNX")) return 0;
    if (range >= 15) return 8;
    if (range >= 12) return 6;
    return 0;
}

// The act-on-target step: in range the action, else a step toward the target.
bool TargetStep(Unit* unit, OrderNode* node, bool starting) {
    WorldObject* target = node->target != nullptr ? node->target : LookUp(node->targetId);
    if (target == nullptr || target->IsDead()) return false;
    node->target = target;
    unit->actionTarget = target;
    int16_t tx = 0, ty = 0;
    int ux = 0, uy = 0;
    if (!GetObjectCell(target, tx, ty) || !UnitCell(unit, ux, uy)) return false;
    node->secondX = static_cast<uint16_t>(tx);
    node->secondY = static_cast<uint16_t>(ty);
    // Distances count to the nearest cell the target covers, so large targets are reached at
    // their edge.
    const int distance = DistanceToFootprint(unit, target);
    if (distance < 0) return false;
    if (node->type == OrderActOnTarget) {
        int attack = unit->record.I16(unit_record::Damage);
        int range = unit->record.I16(unit_record::Range);
        if (IsHuntingPair(unit->Code(), target)) {
            attack = 100;
            range = 0;
        }
        if (attack < 1) return false;
        if (distance <= range + 1 && distance >= MinimumAttackDistance(unit->Code(), range) &&
            (starting || unit->action.type != 8)) {
            ActOn(unit, node, ActionOnTarget, target);
            return true;
        }
    } else if (node->type == OrderQuestVisit) {
        if (distance <= 1) {
            ActOn(unit, node, ActionQuestVisit, target);
            return true;
        }
    } else {
        const int reach = IsSideComputerControlled(unit->owner) ? 8 : 4;
        if (distance <= reach) {
            ActOn(unit, node, node->type == OrderBoard ? ActionBoard : ActionApproach, target);
            return true;
        }
    }
    return MoveTowardGoal(unit, node, tx, ty, starting);
}

// A build or entry request went out when its order started, and the unit waits for the answer,
// which takes it inside (into the site, the building or the tower). A unit still outside when
// its wait is over was refused: its order ends instead of asking again.
bool AnswerMayStillCome(const Unit* unit) {
    return unit->inside != 0 || unit->action.type != ActionWait;
}

// The four members of a combine group and their leader (the node's id) stay together: a member
// that is gone, has left the map or was given another order ends the combine for all of them.
bool HoldsCombineOrder(const WorldObject* object, uint32_t leaderId) {
    if (object == nullptr || object->kind != ObjectKindUnitValue || object->IsDead() ||
        object->sprite == nullptr) {
        return false;
    }
    const OrderNode* head = static_cast<const Unit*>(object)->orders.head;
    return head != nullptr && head->type == OrderCombine && head->targetId == leaderId;
}

Unit* AsUnit(WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindUnitValue ? static_cast<Unit*>(object)
                                                                    : nullptr;
}

// The crystal a combine takes from its side, the price of one merged unit.
int CombineCrystal(int side) {
    ProductionCost cost;
    GetProductionCost(tess::bytes::FourCC("AEAX"), tess::bytes::FourCC("AEBX"), side, cost);
    return cost.costs[ResourceCrystal];
}

// The combine: the members walk to the meeting cell, the leader waits there until every member
// stands beside it (a cell holds one figure, so meeting means standing next to the cell) and
// the side can still pay, then combines.
bool CombineStep(Unit* unit, OrderNode* node, bool starting) {
    const uint32_t leaderId = node->targetId;
    int ux = 0, uy = 0;
    if (!UnitCell(unit, ux, uy)) return false;
    if (unit->id != leaderId) {
        if (!HoldsCombineOrder(LookUp(leaderId), leaderId)) return false;
        if (Chebyshev(ux, uy, node->x, node->y) <= CombineReach) {
            DropPlanner(unit, node);
            StartWaiting(unit, WaitLong);
            return true;
        }
        if (starting) DropPlanner(unit, node);
        return MoveTowardGoal(unit, node, node->x, node->y, starting);
    }
    bool met = true;
    for (uint32_t id : unit->combineGroup) {
        if (id == unit->id) continue;
        const WorldObject* member = LookUp(id);
        if (!HoldsCombineOrder(member, leaderId)) return false;
        if (Chebyshev(member->sprite->cellX, member->sprite->cellY, node->x, node->y) >
            CombineReach) {
            met = false;
        }
    }
    if (!met) {
        StartWaiting(unit, WaitShort);
        return true;
    }
    // The price is taken when the group combines, so a combine that never happens costs nothing.
    if (GetSideResourceStock(unit->owner, ResourceCrystal) < CombineCrystal(unit->owner)) {
        return false;
    }
    SetAction(unit, ActionCombine, node, node->x, node->y);
    return true;
}

// Once per group: the side pays, every member leaves the map on every machine (507, decided by
// the host) and the host makes the merged unit at the meeting cell (250).
void Combine(Unit* leader) {
    if (leader->combineDone) return;
    leader->combineDone = 1;
    const int side = leader->owner;
    const int crystal = CombineCrystal(side);
    if (crystal > 0) {
        int16_t amounts[ResourceCount] = {};
        amounts[ResourceCrystal] = static_cast<int16_t>(crystal);
        SendResourceMessage(NetCodeSpendResources, side, amounts);
    }
    const int x = leader->action.x, y = leader->action.y;
    Unit* members[4] = {};
    for (int k = 0; k < 4; ++k) members[k] = AsUnit(LookUp(leader->combineGroup[k]));
    for (Unit* member : members) {
        if (member == nullptr) continue;
        NotifyPanelUnitChanged(member, 0);
        RequestRemoveUnit(member->id, member->owner,
                          RemoveEverywhereBit | RemoveHostDecidesBit | RemoveDropOrdersBit);
    }
    RequestSpawn(side, "AEAX", x, y, "EZ13", 0);
    if (side == LocalSide()) RebuildPanelCommands();
}

bool DeriveAction(Unit* unit, bool starting) {
    OrderNode* node = unit->orders.head;
    if (node == nullptr) return false;
    int ux = 0, uy = 0;
    switch (node->type) {
        case OrderPatrolLeg:
        case OrderMove:
            if (starting) DropPlanner(unit, node);
            return MoveTowardGoal(unit, node, node->x, node->y, starting);
        case OrderActOnTarget:
        case OrderQuestVisit:
        case OrderBoard:
        case OrderApproach:
            return TargetStep(unit, node, starting);
        case OrderToBuild:
            if (!starting) return AnswerMayStillCome(unit);
            // The builder must have reached its site (the move before the order takes it there).
            if (!UnitCell(unit, ux, uy) || Chebyshev(ux, uy, node->x, node->y) > BuildReach) {
                ReportUnreachedSite(unit, node->targetId, node->x, node->y);
                return false;
            }
            SetAction(unit, ActionBuild, node, node->x, node->y);
            return true;
        case OrderEnterWork:
        case OrderToGarrison:
        case OrderEnterProducing:
            if (!starting) return AnswerMayStillCome(unit);
            SetAction(unit, static_cast<uint16_t>(node->type), node, node->x, node->y);
            return true;
        case OrderTimedAction:
        case OrderCast:
            if (!starting) return true;
            SetAction(unit, static_cast<uint16_t>(node->type), node, node->x, node->y);
            return true;
        case OrderCombine:
            return CombineStep(unit, node, starting);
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

bool PrepareOrderAction(Unit* unit) {
    return DeriveAction(unit, true);
}

bool ContinueOrderAction(Unit* unit) {
    return DeriveAction(unit, false);
}

bool RunOrderQueue(Unit* unit) {
    if (unit == nullptr) return false;
    for (;;) {
        OrderNode* node = unit->orders.head;
        if (node == nullptr) {
            if (!unit->IsDead()) unit->state = ObjectStateIdle;
            return false;
        }
        DropPlanner(unit, node);
        unit->path = nullptr;
        if ((node->type == OrderActOnTarget || node->type == OrderQuestVisit ||
             node->type == OrderBoard) &&
            node->target == nullptr && node->targetId != NoObjectId) {
            node->target = LookUp(node->targetId);
        }
        if (IsOrderComplete(unit, node)) {
            AckStop(unit);
            FinishOrder(unit, node);
            const bool queuedHold = node->type == OrderHoldAbility;
            RetireHead(unit);
            // A queued hold ability that came up starts the hold; the queue stops there.
            if (queuedHold && StartQueuedHold(unit)) return true;
            continue;
        }
        if (PrepareOrderAction(unit)) {
            StartOrderAction(unit);
            // A visit, or a request refused with nothing queued behind it, leaves the unit idle.
            if (unit->orders.head != nullptr && unit->action.type != ActionQuestVisit &&
                !unit->IsDead()) {
                unit->state = ObjectStateBusy;
            }
            unit->orders.headChanged = 0;
            return true;
        }
        AckStop(unit);
        FinishOrder(unit, node);
        RetireHead(unit);
    }
}

namespace {
void FollowQueuedTarget(Unit* unit, OrderNode* head, OrderNode* queued);
}

bool ExecuteCurrentOrder(Unit* unit, int event) {
    if (unit == nullptr) return true;
    if (!IsUnitRunLocally(unit)) {
        if (unit->remotePending.kind == RemoteSlotEmpty) {
            unit->remoteCurrent.kind = RemoteSlotEmpty;
            unit->remoteMoving = 0;
            return true;
        }
        unit->remoteCurrent = unit->remotePending;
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
                ReplayPlaceAndAct(unit, slot);
                return !figure || !figure->animating;
            case RemoteSlotThirdAction:
                // A hold that waited for the step: played now, as one that finds the figure
                // standing is. Its end asks for the next slot; a step sent meanwhile cuts it
                // short, as the owner's own move did. Leaving the slot unplayed stopped the
                // replica for good: nothing would ask for the steps queued behind it.
                if (figure != nullptr) {
                    unit->remoteMoving = 0;
                    figure->StartHoldAnimation();
                    if (figure->animating) return false;
                }
                unit->remoteCurrent.kind = RemoteSlotEmpty;
                unit->remoteMoving = 0;
                return true;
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
        if ((head->type == OrderActOnTarget && head->planner != nullptr) ||
            head->type == OrderBoard) {
            FollowTarget(unit, head);
        }
        // A fire ship keeps after the target of the approach queued behind its current order.
        if (unit->Code() == tess::bytes::FourCC("ASFP") && head->next != nullptr &&
            head->next->type == OrderApproach) {
            FollowQueuedTarget(unit, head, head->next);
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
        const bool queuedHold = head->type == OrderHoldAbility;
        RetireHead(unit);
        if (queuedHold && StartQueuedHold(unit)) return false;
    }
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
            if (GetProgramOptions().options.moveAcknowledgements == 1 && !IsCritterType(unit)) {
                MarkSpriteSoundEvent(unit->sprite, 1, 1);
            }
            break;
        case ActionOnTarget: {
            WorldObject* target = CurrentTarget(unit);
            int ux = 0, uy = 0;
            int16_t tx = 0, ty = 0;
            if (target == nullptr || !UnitCell(unit, ux, uy) || !GetObjectCell(target, tx, ty)) {
                break;
            }
            int direction = DirectionToCell(ux, uy, tx, TargetRow(target, ty));
            if (IsBroadsideShip(unit->Code()) && unit->sprite != nullptr) {
                // A ship fires broadside: the side nearest to where it already faces.
                const int facing = unit->sprite->row;
                int best = direction - 2;
                for (int candidate : {direction - 2, direction + 2, direction - 6, direction + 6}) {
                    if (std::abs(candidate - facing) < std::abs(best - facing)) best = candidate;
                }
                direction = (best + 8) % 8;
            }
            PostObjectAction(unit, direction);
            MarkSpriteSoundEvent(unit->sprite, 1, 2);
            break;
        }
        case ActionTimed:
            // The timed action of a unit is its hold: every machine plays it.
            PostHoldEnemies(FigureOf(unit));
            break;
        case ActionCast:
            // The spell is released at the cast animation's moment (the unit's attack step).
            if (UnitSprite* figure = FigureOf(unit)) figure->StartCastAnimation(-1);
            break;
        case ActionQuestVisit: {
            // Finishing the order clears the unit's target: the giver is taken first.
            Building* giver = AsBuilding(unit->action.target);
            unit->questVisited = 1;
            AckStop(unit);
            unit->state = ObjectStateIdle;
            if (unit->orders.head != nullptr) {
                FinishOrder(unit, unit->orders.head);
                OrderList_PopFront(unit->orders);
            }
            ReportQuestGiverVisit(unit, giver);
            break;
        }
        case ActionBuild:
            SendRequest(unit,
                        StartConstruction(unit, unit->action.id, unit->action.x, unit->action.y));
            break;
        case ActionEnterWork:
            SendRequest(unit, SendJoinProduction(unit, unit->action.targetOwner, unit->action.id));
            break;
        case ActionGarrison:
            SendRequest(unit, RequestGarrison(unit, unit->action.targetOwner, unit->action.id));
            break;
        case ActionBoard:
            SendRequest(unit, RequestEmbark(unit, unit->action.targetOwner, unit->action.id));
            break;
        case ActionEnterProducing:
            SendRequest(unit,
                        RequestEnterProduction(unit, unit->action.targetOwner, unit->action.id));
            break;
        case ActionCombine:
            Combine(unit);
            break;
        case ActionUnload:
            // Once: the continuation of the order clears the value and completes it.
            if (unit->action.id != 0) UnloadCarriedUnits(unit, 0, -1);
            break;
        default:
            break;
    }
    return true;
}

void FinishOrder(Unit* unit, OrderNode* node) {
    if (unit == nullptr || node == nullptr) return;
    switch (node->type) {
        case OrderWait:
            if (ObjectRegistry* registry = GetObjectRegistry()) registry->RemoveWaitingUnit(unit);
            break;
        case OrderPatrolLeg:
        case OrderMove:
            unit->path = nullptr;
            break;
        case OrderActOnTarget:
        case OrderQuestVisit:
            unit->actionTarget = nullptr;
            break;
        case OrderTimedAction:
            if (GetHoldActions().finishHoldAction != nullptr) {
                GetHoldActions().finishHoldAction(unit, node);
            }
            break;
        default:
            break;
    }
}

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
    MarkSpriteSoundEvent(unit->sprite, 1, -1);
    ExecuteCurrentOrder(unit, 0);
}

namespace {
// The current order's path is steered toward the target of a queued order as it moves; the
// queued order remembers where the target was.
void FollowQueuedTarget(Unit* unit, OrderNode* head, OrderNode* queued) {
    if (head->planner == nullptr) return;
    WorldObject* target = LookUp(queued->targetId);
    int16_t tx = 0, ty = 0;
    int ux = 0, uy = 0;
    if (target == nullptr || !GetObjectCell(target, tx, ty) || !UnitCell(unit, ux, uy)) return;
    const int moved = Chebyshev(tx, ty, queued->secondX, queued->secondY);
    if (moved <= (Chebyshev(ux, uy, tx, ty) >> 3)) return;
    queued->secondX = static_cast<uint16_t>(tx);
    queued->secondY = static_cast<uint16_t>(ty);
    ReplanPathTo(*head->planner, tx, ty);
}
}  // namespace

void FollowTarget(Unit* unit, OrderNode* node) {
    WorldObject* target = LookUp(node->targetId);
    int16_t tx = 0, ty = 0;
    int ux = 0, uy = 0;
    if (target == nullptr || !GetObjectCell(target, tx, ty) || !UnitCell(unit, ux, uy)) return;
    const int d1 = Chebyshev(tx, ty, node->secondX, node->secondY);
    const int d2 = Chebyshev(ux, uy, tx, ty);
    if (d1 <= (d2 >> 3)) return;
    node->secondX = static_cast<uint16_t>(tx);
    node->secondY = static_cast<uint16_t>(ty);
    if (node->planner == nullptr) {
        node->planner = CreatePathPlanner(unit);
        if (node->planner == nullptr) return;
        node->planner->target = target;
        unit->path = node->planner;
        uint16_t length = 0;
        PlanPath(*node->planner, PackedCell{int16_t(ux), int16_t(uy)}, PackedCell{tx, ty}, nullptr,
                 0, length, false, 0);
        return;
    }
    ReplanPathTo(*node->planner, tx, ty);
}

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

// A step or action that another machine sent and this one will not play (its object gone, never
// made, or not the side's): counted and logged as a dropped message.
static void RefuseRemoteMessage(int16_t code, const char* reason) {
    const NetDelivery* delivery = GetMessagesState().delivery;
    if (delivery == nullptr || !delivery->fromNetwork) return;
    CountDroppedNetMessage(&NetDropCounters::notAllowed, code, delivery->senderSlot, reason);
}

void PostSpriteMove(Unit* unit, int x, int y) {
    // The cell travels in one byte each; maps are at most 256 cells on a side.
    if (unit == nullptr || unit->sprite == nullptr || unit->owner < 0 || unit->owner > 6) return;
    if (x < 0 || x > 255 || y < 0 || y > 255 || unit->id >= ObjectIdCount) return;
    uint8_t payload[SpriteMovePayloadSize];
    // The speed has five bits: a faster unit is sent at the fastest that fits, never wrapped
    // round to a slow one (walking is capped below that anyway).
    const int speed = std::min<int>(GetMoveSpeed(unit), 31);
    payload[0] = static_cast<uint8_t>((unit->owner & 7) | (speed << 3));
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
    const int16_t id = static_cast<int16_t>(tess::bytes::LoadU16(payload + 1));
    const int x = payload[3], y = payload[4];
    if (id < 0) return;
    if (!IsObjectIdLive(id)) {
        RefuseRemoteMessage(NetCodeSpriteMove, "the unit is not live here");
        return;
    }
    WorldObject* object = LookUp(static_cast<uint32_t>(id));
    // A step names its unit and that unit's side; anything else is a stale or forged message.
    if (object != nullptr && object->owner != owner) {
        RefuseRemoteMessage(NetCodeSpriteMove, "the unit is not the side's");
        return;
    }
    if (object == nullptr || object->kind != ObjectKindUnitValue || object->owner != owner ||
        object->IsDead()) {
        return;
    }
    Unit* unit = static_cast<Unit*>(object);
    UnitSprite* figure = FigureOf(unit);
    if (figure == nullptr) return;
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
    if (unit->remoteMoving) {
        unit->remotePending = slot;
        return;
    }
    unit->remoteCurrent = slot;
    unit->remoteMoving = 1;
    figure->SpriteMoveTo(x, y, speed);
}

void EncodeObjectAction(const ObjectAction& a, uint8_t out[ObjectActionPayloadSize]) {
    const uint32_t words[4] = {
        Field(a.objectId, 14, 0) | Field(a.targetId, 14, 14) | Field(a.owner, 4, 28),
        Field(a.damage, 10, 0) | Field(a.shotSerial, 8, 10) | Field(a.closeCombatC, 7, 18) |
            Field(a.speed, 7, 25),
        Field(a.x, 8, 0) | Field(a.y, 8, 8) | Field(a.targetX, 8, 16) | Field(a.targetY, 8, 24),
        Field(a.roll, 7, 0) | Field(a.range, 6, 7) | Field(a.facing, 3, 13) |
            Field(a.closeCombatJ, 3, 16) | Field(a.targetOwner, 3, 19) |
            Field(a.missileKind, 4, 22),
    };
    for (size_t i = 0; i < 4; ++i) tess::bytes::StoreU32(out + 4 * i, words[i]);
}

bool DecodeObjectAction(const uint8_t* payload, size_t size, ObjectAction& a) {
    if (payload == nullptr) return false;
    tess::bytes::ByteReader reader(payload, size, "game message 311");
    const uint32_t w0 = reader.U32("ids and owner");
    const uint32_t w1 = reader.U32("action values");
    const uint32_t w2 = reader.U32("cells");
    const uint32_t w3 = reader.U32("roll, range and facing");
    if (!reader.Ok()) return false;
    a.objectId = static_cast<uint16_t>(Take(w0, 14, 0));
    a.targetId = static_cast<uint16_t>(Take(w0, 14, 14));
    a.owner = static_cast<uint8_t>(Take(w0, 4, 28));
    a.damage = static_cast<uint16_t>(Take(w1, 10, 0));
    a.shotSerial = static_cast<uint8_t>(Take(w1, 8, 10));
    a.closeCombatC = static_cast<uint8_t>(Take(w1, 7, 18));
    a.speed = static_cast<uint8_t>(Take(w1, 7, 25));
    a.x = static_cast<uint8_t>(Take(w2, 8, 0));
    a.y = static_cast<uint8_t>(Take(w2, 8, 8));
    a.targetX = static_cast<uint8_t>(Take(w2, 8, 16));
    a.targetY = static_cast<uint8_t>(Take(w2, 8, 24));
    a.roll = static_cast<uint8_t>(Take(w3, 7, 0));
    a.range = static_cast<uint8_t>(Take(w3, 6, 7));
    a.facing = static_cast<uint8_t>(Take(w3, 3, 13));
    a.closeCombatJ = static_cast<uint8_t>(Take(w3, 3, 16));
    a.targetOwner = static_cast<uint8_t>(Take(w3, 3, 19));
    a.missileKind = static_cast<uint8_t>(Take(w3, 4, 22));
    return true;
}

int DirectionToCell(int fromX, int fromY, int toX, int toY) {
    if (toX < fromX) return toY < fromY ? 7 : (toY == fromY ? 6 : 5);
    if (toX > fromX) return toY < fromY ? 1 : (toY == fromY ? 2 : 3);
    return toY < fromY ? 0 : 4;
}

void PostObjectAction(Unit* unit, int direction) {
    if (unit == nullptr || unit->owner < 0 || unit->owner > 6 || unit->id >= ObjectIdCount) return;
    UnitSprite* figure = FigureOf(unit);
    WorldObject* target = CurrentTarget(unit);
    int16_t tx = 0, ty = 0;
    if (figure == nullptr || target == nullptr || target->id >= ObjectIdCount ||
        target->owner < 0 || target->owner > 6 || !GetObjectCell(target, tx, ty)) {
        return;
    }
    // Values that do not fit their field are held at its largest value rather than wrapped.
    auto fit = [](int value, int width) {
        return static_cast<uint32_t>(std::clamp(value, 0, (1 << width) - 1));
    };
    ObjectAction a;
    a.objectId = static_cast<uint16_t>(unit->id);
    a.targetId = static_cast<uint16_t>(target->id);
    a.owner = static_cast<uint8_t>(unit->owner);
    a.targetOwner = static_cast<uint8_t>(target->owner);
    // The other machines play the attack as it is now: weakened, barred from shooting, with
    // fire arrows, slowed or hastened; the raw record values would replay a different attack.
    StatusRecord status;
    unit->FillStatusRecord(&status, 1);
    int damage = status.values[0];
    if (unit->record.U8(unit_record::ReachBonus) <= 1) {
        // The melee hit roll: the damage the target takes, and the outcome class in J.
        HitResult hit;
        RollMeleeHitFor(unit, target, hit);
        damage = hit.damage;
        a.closeCombatC = static_cast<uint8_t>(fit(hit.spare, 7));
        a.closeCombatJ = static_cast<uint8_t>(fit(hit.outcome, 3));
    }
    a.damage = static_cast<uint16_t>(fit(damage, 10));
    a.shotSerial = figure->NextShotSerial();
    a.speed = static_cast<uint8_t>(fit(GetSpeed(unit, 1), 7));
    a.x = static_cast<uint8_t>(fit(figure->cellX, 8));
    a.y = static_cast<uint8_t>(fit(figure->cellY, 8));
    a.targetX = static_cast<uint8_t>(fit(tx, 8));
    a.targetY = static_cast<uint8_t>(fit(ty, 8));
    a.roll = static_cast<uint8_t>(RollDice(1, 100, 0));
    a.range = static_cast<uint8_t>(fit(status.values[2], 6));
    a.facing = static_cast<uint8_t>(direction & 7);
    a.missileKind = static_cast<uint8_t>(fit(status.values[1], 4));
    uint8_t payload[ObjectActionPayloadSize];
    EncodeObjectAction(a, payload);
    SendNetMessage(0, NetCodeObjectAction, payload, sizeof payload, DispatchNetMessage, false,
                   false, true);
}

void HandleObjectAction(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    ObjectAction a;
    if (!DecodeObjectAction(payload, size, a)) return;
    if (a.objectId >= ObjectIdCount || a.targetId >= ObjectIdCount || a.owner >= SideCount) return;
    if (!IsObjectIdLive(a.objectId) || !IsObjectIdLive(a.targetId)) {
        RefuseRemoteMessage(NetCodeObjectAction, "the actor or its target is not live here");
        return;
    }
    WorldObject* object = LookUp(a.objectId);
    WorldObject* target = LookUp(a.targetId);
    // Both objects must be known here and belong to the sides the message names.
    if (object != nullptr && object->owner != a.owner) {
        RefuseRemoteMessage(NetCodeObjectAction, "the actor is not the side's");
        return;
    }
    if (object == nullptr || target == nullptr || object->owner != a.owner ||
        target->owner != a.targetOwner || object->IsDead()) {
        return;
    }
    RemoteStateSlot slot;
    slot.kind = RemoteSlotPlaceAndAct;
    slot.x = a.x;
    slot.y = a.y;
    slot.value = a.damage;
    slot.facing = a.facing;
    slot.speed = a.speed;
    slot.damage = static_cast<int16_t>(a.damage);
    slot.missileKind = a.missileKind;
    slot.range = a.range;
    slot.targetId = a.targetId;
    slot.targetSide = a.targetOwner;
    slot.targetX = a.targetX;
    slot.targetY = a.targetY;
    slot.roll = a.roll;
    if (object->kind == ObjectKindBuildingValue) {
        BuildingShoot(static_cast<Building*>(object), target, a.targetX, a.targetY);
        return;
    }
    if (object->kind != ObjectKindUnitValue) return;
    Unit* unit = static_cast<Unit*>(object);
    UnitSprite* figure = FigureOf(unit);
    if (figure == nullptr) return;
    unit->action.id = a.targetId;
    unit->action.targetOwner = a.targetOwner;
    unit->action.target = target;
    if (IsUnitRunLocally(unit)) {
        // The strike frame reads the attack from the current slot on every machine.
        unit->remoteCurrent = slot;
        unit->shotRoll = a.roll;
        figure->row = a.facing;
        figure->StartAttackAnimation(a.facing, a.speed);
        return;
    }
    if (unit->remoteMoving) {
        unit->remotePending = slot;
        return;
    }
    unit->remoteCurrent = slot;
    unit->shotRoll = a.roll;
    ReplayPlaceAndAct(unit, slot);
}

void InstallOrderExecution() {
    InstallUnitNetState();
    SetNetCodeHandler(NetCodeSpriteMove, HandleSpriteMove);
    SetNetCodeHandler(NetCodeObjectAction, HandleObjectAction);
    InstallHoldEnemies();
    RegistryHooks& hooks = GetRegistryHooks();
    hooks.endWait = [](WorldObject* object) {
        if (object != nullptr && object->kind == ObjectKindUnitValue) {
            EndWait(static_cast<Unit*>(object), true);
        }
    };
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
