// One step of a unit's AI script: the enabled rule of highest priority whose conditions hold
// carries out its action, else the script's default action. Also the queue of recent hits that
// conditions and actions consult, and the escort scripts' wait for a target.

#include <algorithm>
#include <cstdlib>

#include "ai/ai_state.h"
#include "ai/scripts/unit_ai_scripts.h"
#include "ai/world_reads/ai_world.h"
#include "frame/system/random_numbers.h"
#include "platform/clock/clock.h"
#include "soundevents/events/object_sounds.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/combat/unit_combat.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"
#include "world/units/unit.h"
#include "world/units/unit_ai_control.h"

namespace {

// The queue is swept at most once per 1000 clock units and drops hits older than 4000, so a hit
// can still be found a while past 4000: one aged 3999 at a sweep stays until a sweep 1000 or more
// later.
inline constexpr uint32_t PruneInterval = 1000;
inline constexpr uint32_t EventLifetime = 4000;
// A unit with a shorter range still searches this far, and it is the whole radius for a building
// subject in EnemyInRange.
inline constexpr int MinimumScriptRange = 12;

// All four bounds are inclusive. The default has right below left and bottom below top, which is
// how an empty square is told.
struct Square {
    int left = 0, right = -1, top = 0, bottom = -1;
};

// Null until GetUnitAIScripts has built the library; this never builds it.
UnitAIScripts* RunLibrary() {
    return GetAIState().unitScripts.get();
}

bool IsUnitOrBuilding(const WorldObject* o) {
    return o != nullptr && (o->kind == ObjectKindUnitValue || o->kind == ObjectKindBuildingValue);
}

// A square wholly off the map comes out reversed, and so empty: on a map 100 wide, columns
// 105..110 become left 105, right 99.
Square ClipToMap(Square s) {
    s.left = std::max(s.left, 0);
    s.top = std::max(s.top, 0);
    s.right = std::min(s.right, ai_world::MapWidth() - 1);
    s.bottom = std::min(s.bottom, ai_world::MapHeight() - 1);
    return s;
}

Square Around(int x, int y, int radius) {
    return ClipToMap({x - radius, x + radius, y - radius, y + radius});
}

// The cell is packed with x in the low 16 bits and y in the high 16. 0xFFFF in either half means
// that none is set.
bool GuardCellSet(uint32_t cell) {
    return (cell & 0xFFFF) != 0xFFFF && (cell >> 16) != 0xFFFF;
}

// The unit's guard cell, or its own cell while none is set; false without either.
bool GuardCellOf(const Unit* unit, int& x, int& y) {
    if (GuardCellSet(unit->aiState.guardCell)) {
        x = static_cast<int>(unit->aiState.guardCell & 0xFFFF);
        y = static_cast<int>(unit->aiState.guardCell >> 16);
        return true;
    }
    return ai_world::CellOf(unit, x, y);
}

// Does no range check: the caller must have passed the unit's script number through
// IsUnitAIScriptNumber, which also proves that the library exists.
const UnitAIScriptBody& ScriptOf(const Unit* unit) {
    return RunLibrary()->bodies[static_cast<size_t>(unit->aiScript)];
}

// Empty for a unit without a script or a cell.
Square GuardSquare(const Unit* unit) {
    int x = 0, y = 0;
    // The script number is tested first because ScriptOf indexes with it. A leash of 10 around
    // guard cell (50, 50) gives 40..60 both ways.
    if (!IsUnitAIScriptNumber(unit->aiScript) || !GuardCellOf(unit, x, y)) return {};
    return Around(x, y, ScriptOf(unit).leash);
}

bool Inside(const Square& s, int x, int y) {
    return x >= s.left && x <= s.right && y >= s.top && y <= s.bottom;
}

// Squares that don't overlap give reversed bounds: 10..20 with 30..40 gives left 30, right 20. The
// caller must test for that before searching.
Square Intersect(const Square& a, const Square& b) {
    return {std::max(a.left, b.left), std::min(a.right, b.right), std::max(a.top, b.top),
            std::min(a.bottom, b.bottom)};
}

StatusRecord StatusOf(WorldObject* o) {
    StatusRecord s;
    o->FillStatusRecord(&s, 0);
    return s;
}

int RangeOf(WorldObject* o) {
    return StatusOf(o).values[2];
}

int ScriptRangeOf(WorldObject* o) {
    return std::max(RangeOf(o), MinimumScriptRange);
}

// The footprint of a unit or building type, its bottom row on the figure's row and its first
// column at the figure's x minus (width - 1) / 2.
Square Footprint(const WorldObject* o) {
    int x = 0, y = 0;
    if (!ai_world::CellOf(o, x, y)) return {};
    // A type without a record, or with a stored size of 0, counts as one cell.
    int width = 1, height = 1;
    if (o->kind == ObjectKindUnitValue) {
        if (const ArmyTypeRecord* t = FindArmyType(o->sprite->code)) {
            width = std::max<int>(1, t->U8(ArmyField::FootprintWidth));
            height = std::max<int>(1, t->U8(ArmyField::FootprintHeight));
        }
    } else if (const BuildingTypeRecord* t = FindBuildingType(o->sprite->code)) {
        width = std::max<int>(1, t->U8(BuildingField::FootprintWidth));
        height = std::max<int>(1, t->U8(BuildingField::FootprintHeight));
    }
    // The integer division puts the spare column of an even width on the right: at x 10 a width of
    // 3 covers 9..11 and a width of 4 covers 9..12.
    const int left = x - (width - 1) / 2;
    return {left, left + width - 1, y - height + 1, y};
}

Square Grown(Square s, int by) {
    return ClipToMap({s.left - by, s.right + by, s.top - by, s.bottom + by});
}

bool IsHostileTo(const WorldObject* o, int side) {
    if (o->owner == NeutralSide) return true;
    return !ai_world::Allied(o->owner, side);
}

// Looks the object up anew on each call instead of keeping a pointer. Null stands for an unset
// kept target (-1) and for an unknown code; RuleConditionsHold then fails the rule, and RunAction
// skips the actions that need a subject.
WorldObject* Subject(Unit* unit, int16_t code) {
    switch (code) {
        case SubjectSelf:
            return unit;
        case SubjectHero:
            return GetSideHeroObject(unit->owner);
        case SubjectKeptTarget:
            return unit->aiState.keptTarget == -1 ? nullptr
                                                  : ai_world::ObjectById(unit->aiState.keptTarget);
        default:
            return nullptr;
    }
}

// The kind decides the cast, since units and buildings each hold their own order list.
OrderNode* HeadOrder(WorldObject* o) {
    if (o->kind == ObjectKindUnitValue) return static_cast<Unit*>(o)->orders.head;
    if (o->kind == ObjectKindBuildingValue) return static_cast<Building*>(o)->orders.head;
    return nullptr;
}

// A sub-order of 1 marks an order as the script's own, which later steps may clear.
bool IsUnitAIOrder(const OrderNode* node) {
    return node != nullptr && node->subOrder == 1;
}

// Script orders are issued with BehaviourReplace, so even an unmarked one from a busy rule isn't
// taken for a player's.
bool IsPlayerOrder(const OrderNode* node) {
    return node != nullptr && node->behaviour == BehaviourDropNew && node->subOrder == 0;
}

// Orders of a busy rule go out with mark 0, so IsUnitAIOrder doesn't claim them: ClearUnitAIOrders
// leaves them, and the default action waits while one is at the head. Other rules, and the default
// action with no current rule, use 1.
uint8_t AIOrderMark() {
    const UnitAIRule* rule = RunLibrary()->currentRule;
    return rule != nullptr && rule->busy ? 0 : 1;
}

// Actions that run again step after step ask this first, so that a move under way isn't replaced
// by an identical one.
bool MovesTo(const Unit* unit, int x, int y) {
    const OrderNode* head = unit->orders.head;
    return head != nullptr && head->type == OrderMove && head->x == x && head->y == y;
}

bool ActsOn(const Unit* unit, const WorldObject* target) {
    const OrderNode* head = unit->orders.head;
    return head != nullptr && head->type == OrderActOnTarget && head->targetId == target->id;
}

void MoveTo(Unit* unit, int x, int y) {
    OrderMoveTo(unit, static_cast<uint16_t>(x), static_cast<uint16_t>(y), NoSpeedOverride,
                BehaviourReplace, AIOrderMark(), QueueReplace, false, nullptr);
}

void Attack(Unit* unit, WorldObject* target) {
    // An order already aimed at this target is left to run; replacing it on each step would start
    // the attack over.
    if (ActsOn(unit, target)) return;
    OrderTarget(unit, target, NoSpeedOverride, BehaviourReplace, AIOrderMark(), QueueReplace, false,
                nullptr);
}

void ClearUnitAIOrders(Unit* unit) {
    // Stops at the first order without the script's mark, so orders given otherwise stay.
    // FinishOrder gets the node while it is still in the list, before the removal.
    while (IsUnitAIOrder(unit->orders.head)) {
        OrderNode* head = unit->orders.head;
        FinishOrder(unit, head);
        OrderList_Remove(unit->orders, head);
        unit->orders.headChanged = 1;
        PlayUnitAcknowledge(unit->sprite, 0, -1);
    }
}

// The attacker of the subject in the queue: the unit's own AI target when it struck, else the
// latest attacker; null when none (or it is gone).
WorldObject* FindAttackerOf(const Unit* unit, const WorldObject* subject) {
    // Sweeps before taking pointers into the queue, since erasing would invalidate them. Events
    // stand in order of arrival, so the last match is the latest: with hits from 5, 9 and 7 the
    // answer is 7, or 9 if aiTarget is 9, where the loop stops early.
    PruneAttackedQueue();
    const AttackedEvent* chosen = nullptr;
    for (const AttackedEvent& e : RunLibrary()->attacked) {
        if (e.unitId != subject->id) continue;
        chosen = &e;
        if (static_cast<int64_t>(e.attackerId) == unit->aiState.aiTarget) break;
    }
    return chosen != nullptr ? ai_world::ObjectById(static_cast<int32_t>(chosen->attackerId))
                             : nullptr;
}

// An enemy inside a square, asked of the subject's own search.
bool EnemyInSquare(WorldObject* subject, const Square& s) {
    // Just whether something is found matters here. The first flag is true for this question and
    // false in AttackInSquare, which ignores the result and relies on the call to act.
    if (subject->kind == ObjectKindUnitValue) {
        return static_cast<Unit*>(subject)->AcquireAutoTarget(s.left, s.right, s.top, s.bottom,
                                                              true, false) != nullptr;
    }
    if (subject->kind == ObjectKindBuildingValue) {
        return FindEnemyNearBuilding(static_cast<Building*>(subject), s.left, s.right, s.top,
                                     s.bottom) != nullptr;
    }
    return false;
}

// Builds the search square around the subject and, for guardArea, narrows it to the guard square
// of the unit that runs the script, not the subject's. A subject at column 30 with range 12 gives
// 18..42; a guard square of 35..45 leaves 35..42.
bool EnemyInRange(const Unit* unit, WorldObject* subject, bool aroundGuardCell, bool guardArea) {
    int x = 0, y = 0;
    if (!IsUnitOrBuilding(subject) || !ai_world::CellOf(subject, x, y)) return false;
    int range = MinimumScriptRange;
    if (subject->kind == ObjectKindUnitValue) {
        range = ScriptRangeOf(subject);
        // The result needs no check: x and y already hold the subject's cell, and GuardCellOf
        // falls back on that same cell.
        if (aroundGuardCell) GuardCellOf(static_cast<const Unit*>(subject), x, y);
    }
    Square s = Around(x, y, range);
    if (guardArea) s = Intersect(s, GuardSquare(unit));
    if (s.left > s.right || s.top > s.bottom) return false;
    return EnemyInSquare(subject, s);
}

// Looks at the head order alone, so an attack queued behind a move doesn't count. Alliance is
// judged for the script's unit, not for the subject.
bool TargetOfOrderIs(const Unit* unit, WorldObject* subject, uint16_t kind) {
    const OrderNode* head = HeadOrder(subject);
    if (head == nullptr || head->type != OrderActOnTarget) return false;
    const WorldObject* target = ai_world::ObjectById(static_cast<int32_t>(head->targetId));
    return target != nullptr && target->kind == kind &&
           !ai_world::Allied(target->owner, unit->owner);
}

// A hostile unit or building on the subject's footprint grown by its range.
bool HostileTouches(WorldObject* subject) {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || subject->sprite == nullptr) return false;
    // The growth is the range but at least 1: ranges 0 and 1 both reach the neighbouring cells,
    // range 5 reaches five cells out. AttackAround builds the same square, so the two must change
    // together.
    const Square s = Grown(Footprint(subject), std::max(RangeOf(subject) - 1, 0) + 1);
    for (int y = s.top; y <= s.bottom; ++y) {
        for (int x = s.left; x <= s.right; ++x) {
            if (!grid->InMap(x, y)) continue;
            for (int layer = 0; layer < 2; ++layer) {
                WorldObject* o = grid->Cell(layer, x, y).occupant;
                if (o == nullptr || o == subject || !IsUnitOrBuilding(o)) continue;
                // A neutral with a non-zero first status value counts whatever the alliances say;
                // other occupants count when they aren't allied with the subject's side.
                if ((o->owner == NeutralSide && StatusOf(o).values[0] != 0) ||
                    !ai_world::Allied(o->owner, subject->owner)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Answers the bare question of one condition; ConditionHolds applies the sense. Setting decided
// makes the answer final, so an unknown kind passes and can't be inverted.
bool ConditionTest(Unit* unit, const UnitAICondition& c, WorldObject* subject, bool& decided) {
    decided = false;
    switch (c.kind) {
        case 0:
            return EnemyInRange(unit, subject, false, c.guardArea != 0);
        // Differs from kind 0 in the centre alone: a unit subject's guard cell instead of the cell
        // it stands on.
        case 1:
            return EnemyInRange(unit, subject, true, c.guardArea != 0);
        case 2:
            return subject->sprite != nullptr && !subject->IsDead();
        case 3:
            return TargetOfOrderIs(unit, subject, ObjectKindBuildingValue);
        case 4:
            return TargetOfOrderIs(unit, subject, ObjectKindUnitValue);
        case 5: {
            // A maximum of 0 fails before the division. The percentage is cut to a whole number:
            // 49 of 150 points gives 32, so the test is true for a value of 33 and false for 32.
            const int maximum = subject->GetMaxHitPoints(0);
            return maximum > 0 && subject->GetHitPoints() * 100 / maximum < c.value;
        }
        case 6:
            // Sweeping first keeps old hits from counting as a present attack.
            PruneAttackedQueue();
            for (const AttackedEvent& e : RunLibrary()->attacked) {
                if (e.unitId == subject->id) return true;
            }
            return false;
        case 7:
            return HostileTouches(subject);
        case 8: {
            // With the unit as its own subject the condition holds whatever the sense and the
            // value; FollowSubject then does nothing for such a subject.
            if (subject == unit) {
                decided = true;
                return true;
            }
            // If either cell is missing the test is false, which a condition with sense 0 takes as
            // being far away.
            int ax = 0, ay = 0, bx = 0, by = 0;
            return ai_world::CellOf(subject, ax, ay) && ai_world::CellOf(unit, bx, by) &&
                   ai_world::Chebyshev(ax, ay, bx, by) < c.value;
        }
        default:
            decided = true;
            return true;
    }
}

bool ConditionHolds(Unit* unit, const UnitAICondition& c, WorldObject* subject) {
    // Indexed by condition kind. For kinds marked true the subject itself must stand in the guard
    // area; kinds 0 and 1 narrow their search square instead, and kind 6 ignores the flag.
    static constexpr bool GuardedKinds[9] = {false, false, true, true, true,
                                             true,  false, true, true};
    // Comes before the sense is applied, so a subject outside the area fails the condition even
    // with sense 0. The bounds on kind protect the table.
    if (c.guardArea && c.kind >= 0 && c.kind <= 8 && GuardedKinds[c.kind] &&
        !IsInGuardArea(unit, subject)) {
        return false;
    }
    bool decided = false;
    const bool test = ConditionTest(unit, c, subject, decided);
    if (decided) return test;
    // Sense 1 wants the test true, any other value wants it false.
    return test == (c.sense == 1);
}

bool RuleConditionsHold(Unit* unit, const UnitAIRule& rule) {
    // A player's order silences the rules that aren't busy; a busy rule may break in on it.
    if (!rule.busy && IsPlayerOrder(unit->orders.head)) return false;
    // The used conditions must all hold. A missing subject fails the rule whatever the sense, and
    // a rule with no used condition never holds, so a blank one can't fire.
    bool used = false;
    for (const UnitAICondition& c : rule.conditions) {
        if (!c.used) continue;
        used = true;
        WorldObject* subject = Subject(unit, c.subject);
        if (subject == nullptr || !ConditionHolds(unit, c, subject)) return false;
    }
    return used;
}

// Lets an action run on: wandering would otherwise roll a new goal on each step. Once the script's
// order has left the head, the action may start again.
bool IsRepeatedAIAction(const Unit* unit, int kind) {
    return unit->aiState.lastAction == kind && IsUnitAIOrder(unit->orders.head);
}

void FollowSubject(Unit* unit, WorldObject* subject) {
    int x = 0, y = 0;
    if (subject == unit || !ai_world::CellOf(subject, x, y)) return;
    const OrderNode* head = unit->orders.head;
    const int near = subject->kind == ObjectKindUnitValue ? 5 : 8;
    // Compares the goal of the present move, not the unit's place, with the subject's cell. A move
    // to (40, 40) stands while a unit subject is at (44, 42), 4 cells off, and is renewed once the
    // gap passes 5.
    if (head != nullptr && head->type == OrderMove &&
        ai_world::Chebyshev(head->x, head->y, x, y) <= near) {
        return;
    }
    MoveTo(unit, x, y);
}

// Strikes the first hostile found on the unit's footprint grown by its range, column by column.
void AttackAround(Unit* unit) {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || unit->sprite == nullptr) return;
    const Square s = Grown(Footprint(unit), std::max(RangeOf(unit) - 1, 0) + 1);
    for (int x = s.left; x <= s.right; ++x) {
        for (int y = s.top; y <= s.bottom; ++y) {
            if (!grid->InMap(x, y)) continue;
            WorldObject* candidate = nullptr;
            // Within one cell the second layer's occupant takes the place of the first's, unless
            // the first is already the AI target or a neutral with a non-zero first status value.
            for (int layer = 0; layer < 2; ++layer) {
                WorldObject* o = grid->Cell(layer, x, y).occupant;
                if (o == nullptr || o == unit || !IsUnitOrBuilding(o) ||
                    !IsHostileTo(o, unit->owner)) {
                    continue;
                }
                candidate = o;
                if ((o->owner == NeutralSide && StatusOf(o).values[0] != 0) ||
                    static_cast<int64_t>(o->id) == unit->aiState.aiTarget) {
                    break;
                }
            }
            if (candidate != nullptr) {
                Attack(unit, candidate);
                // The stored id makes FindAttackerOf prefer this target later, if it has struck
                // the subject.
                unit->aiState.aiTarget = static_cast<int32_t>(candidate->id);
                return;
            }
        }
    }
}

void AttackInSquare(Unit* unit, int x, int y, int range) {
    const Square s = Around(x, y, range);
    unit->AcquireAutoTarget(s.left, s.right, s.top, s.bottom, false, false);
}

int Roll(int low, int high) {
    // One die with a side per value, then shifted: 10..14 takes five sides and adds 9. The minimum
    // of 1 keeps a reversed range from asking for a die without sides.
    return RollDice(1, static_cast<int16_t>(std::max(high - low + 1, 1)), low - 1);
}

void RunAction(Unit* unit, const UnitAIAction& action) {
    WorldObject* subject = Subject(unit, action.subject);
    int x = 0, y = 0;
    // False when the subject or its cell is missing; actions that need a position then do nothing.
    const bool placed = subject != nullptr && ai_world::CellOf(subject, x, y);
    switch (action.kind) {
        case 0:
            if (const SideRecord* side = GetSideRecord(unit->owner)) {
                if (!MovesTo(unit, side->startX, side->startY)) {
                    MoveTo(unit, side->startX, side->startY);
                }
            }
            break;
        case 1:
            if (placed) FollowSubject(unit, subject);
            break;
        case 2:
            if (subject == nullptr) break;
            // Strikes back at whoever hit the subject, and keeps near the subject when no attacker
            // is found.
            if (WorldObject* attacker = FindAttackerOf(unit, subject)) {
                Attack(unit, attacker);
                unit->aiState.aiTarget = static_cast<int32_t>(attacker->id);
            } else if (placed) {
                FollowSubject(unit, subject);
            }
            break;
        case 3:
            AttackAround(unit);
            break;
        case 4:
            // A flight isn't started again while a script order is still at the head, even if
            // another attacker joins in.
            if (subject == nullptr || IsRepeatedAIAction(unit, 4)) break;
            if (WorldObject* attacker = FindAttackerOf(unit, subject)) {
                RunAwayFrom(unit, attacker);
                unit->aiState.aiTarget = static_cast<int32_t>(attacker->id);
            }
            break;
        case 5:
            if (placed) AttackInSquare(unit, x, y, ScriptRangeOf(subject));
            break;
        case 6:
            if (!placed) break;
            // Unlike kind 5, the search is centred on a unit subject's guard cell, though the
            // range is still the subject's own.
            if (subject->kind == ObjectKindUnitValue) {
                GuardCellOf(static_cast<const Unit*>(subject), x, y);
            }
            AttackInSquare(unit, x, y, ScriptRangeOf(subject));
            break;
        case 7: {
            if (IsRepeatedAIAction(unit, 7)) break;
            // Without a parameter the goal may be anywhere but the outermost ring of cells; with
            // one it stays in the guard square. On a map less than 3 cells wide the bounds reverse
            // and no goal is rolled.
            Square s{1, ai_world::MapWidth() - 2, 1, ai_world::MapHeight() - 2};
            if (action.parameter) s = GuardSquare(unit);
            if (s.left > s.right || s.top > s.bottom) break;
            const int wx = Roll(s.left, s.right);
            const int wy = Roll(s.top, s.bottom);
            MoveTo(unit, wx, wy);
            break;
        }
        case 8: {
            const Square s = GuardSquare(unit);
            if (s.left > s.right || s.top > s.bottom) break;
            // A reference, so the corner is kept in the unit between steps. The tables run top
            // left, bottom left, bottom right, top right: with leash 10 around (50, 50) that is
            // (40, 40), (40, 60), (60, 60), (60, 40).
            int16_t& corner = unit->aiState.patrolCorner;
            if (corner < 0 || corner > 3) corner = 0;
            const int cx[4] = {s.left, s.left, s.right, s.right};
            const int cy[4] = {s.top, s.bottom, s.bottom, s.top};
            int ux = 0, uy = 0;
            if (ai_world::CellOf(unit, ux, uy) &&
                ai_world::Chebyshev(ux, uy, cx[corner], cy[corner]) < 5) {
                corner = static_cast<int16_t>((corner + 1) % 4);
            }
            if (!MovesTo(unit, cx[corner], cy[corner])) MoveTo(unit, cx[corner], cy[corner]);
            break;
        }
        case 9: {
            const uint32_t cell = unit->aiState.guardCell;
            // Tests the packed cell itself rather than calling GuardCellOf, whose fallback would
            // send the unit to the cell it stands on.
            if (!GuardCellSet(cell)) break;
            const int gx = static_cast<int>(cell & 0xFFFF);
            const int gy = static_cast<int>(cell >> 16);
            if (!MovesTo(unit, gx, gy)) MoveTo(unit, gx, gy);
            break;
        }
        case 10:
            if (placed) {
                // A fixed radius of 5 is used here instead of the subject's range.
                const Square s = Around(x, y, 5);
                unit->AcquireAutoTarget(s.left, s.right, s.top, s.bottom, false, true);
            }
            break;
        default:
            return;
    }
    // Noted even when the action found nothing to do; an unknown kind has returned by now and
    // leaves the former value.
    unit->aiState.lastAction = action.kind;
}

}  // namespace

void PruneAttackedQueue() {
    UnitAIScripts* scripts = RunLibrary();
    if (scripts == nullptr) return;
    const uint32_t now = tess::clock::TimeGetTime();
    // NeverPruned forces the sweep after a reset. Otherwise calls within the interval return at
    // once, so conditions can ask for a sweep freely.
    if (scripts->lastPrune != NeverPruned && now - scripts->lastPrune < PruneInterval) return;
    scripts->lastPrune = now;
    auto& queue = scripts->attacked;
    // The remaining events keep their order, which FindAttackerOf needs to find the latest.
    queue.erase(
        std::remove_if(queue.begin(), queue.end(),
                       [now](const AttackedEvent& e) { return now - e.time > EventLifetime; }),
        queue.end());
}

void ClearAttackedQueue() {
    if (UnitAIScripts* scripts = RunLibrary()) {
        scripts->attacked.clear();
        // This points at an object of the battle, so it must not be kept beyond it.
        scripts->currentUnit = nullptr;
        scripts->currentRule = nullptr;
        // The queue's times are read on this battle's clock.
        scripts->lastPrune = NeverPruned;
    }
}

// Without a library no unit carries a script, and nothing reads the queue.
void QueueUnitAttackedEvent(Unit* unit, WorldObject* attacker) {
    UnitAIScripts* scripts = RunLibrary();
    if (scripts == nullptr || unit == nullptr || attacker == nullptr) return;
    // Stores ids, not pointers, so reading the event later doesn't depend on the attacker still
    // existing. Repeated hits are each kept, which prolongs the time the unit counts as attacked.
    scripts->attacked.push_back({attacker->id, unit->id, tess::clock::TimeGetTime()});
}

namespace {
// Walks the object lists of the sides present and passes on units that wait for a target. A
// visitor returns false to end the whole walk, and must not unlink the unit, since sideNext is
// read after the visit.
template <typename Visit>
void ForEachWaitingUnit(Visit visit) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (int side = 0; side < SideCount; ++side) {
        const SideRecord* record = GetSideRecord(side);
        if (record == nullptr || !record->present) continue;
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            if (o->kind != ObjectKindUnitValue) continue;
            Unit* u = static_cast<Unit*>(o);
            if (u->aiState.waiting && !visit(u)) return;
        }
    }
}
}  // namespace

// One target goes to the waiting units of all present sides. With waiting cleared,
// StepUnitAIScript begins to check that the target still lives.
void SetWaitingUnitsTarget(uint32_t objectId) {
    ForEachWaitingUnit([objectId](Unit* u) {
        u->aiState.keptTarget = static_cast<int32_t>(objectId);
        u->aiState.waiting = 0;
        return true;
    });
}

bool AnyUnitWaitingForTarget() {
    bool any = false;
    ForEachWaitingUnit([&any](Unit*) {
        any = true;
        return false;
    });
    return any;
}

// The unit counts as inside its own area even when it has strayed beyond the leash. For others the
// figure's cell decides, not the footprint.
bool IsInGuardArea(const Unit* unit, const WorldObject* subject) {
    if (subject == unit) return true;
    int x = 0, y = 0;
    if (!ai_world::CellOf(subject, x, y)) return false;
    return Inside(GuardSquare(unit), x, y);
}

void StepUnitAIScript(Unit* unit) {
    UnitAIScripts* scripts = RunLibrary();
    if (scripts == nullptr || unit == nullptr) return;
    if (!IsUnitAIScriptNumber(unit->aiScript)) return;
    scripts->currentUnit = unit;
    const UnitAIScriptBody& body = ScriptOf(unit);
    // A waiting unit has no target to lose yet. Once a kept target is gone or dead the unit
    // changes to the guard script, and the step ends because body still refers to the former one.
    if (body.keepTarget && !unit->aiState.waiting && unit->aiState.keptTarget != -1) {
        const WorldObject* target = ai_world::ObjectById(unit->aiState.keptTarget);
        if (target == nullptr || target->IsDead()) {
            SetUnitAIScript(unit, GuardHereUnitAIScript, -1);
            return;
        }
    }
    if (body.ability) UseSpecialAbility(unit);
    const UnitAIRule* chosen = nullptr;
    for (const UnitAIRule& rule : body.rules) {
        if (!rule.enabled || !RuleConditionsHold(unit, rule)) continue;
        // The strict comparison lets the earlier rule win a tie. If rules of 80, 90 and 80 hold,
        // the one of 90 is taken.
        if (chosen == nullptr || rule.priority > chosen->priority) chosen = &rule;
    }
    if (chosen == nullptr) {
        // An order without the script's mark, such as a player's or a busy rule's, is left to
        // finish before the default action gets its turn.
        if (unit->orders.head != nullptr && !IsUnitAIOrder(unit->orders.head)) return;
        if (body.defaultAction.present) {
            // With no current rule AIOrderMark gives 1, so the default action's orders stay the
            // script's own even after a busy rule ran.
            scripts->currentRule = nullptr;
            RunAction(unit, body.defaultAction);
        } else {
            ClearUnitAIOrders(unit);
        }
        return;
    }
    // A rule without an action still outranks lower ones; it drops the script's orders and gives
    // no new one.
    if (!chosen->action.present) {
        ClearUnitAIOrders(unit);
        return;
    }
    // Must be set before the action runs, since AIOrderMark reads the busy flag through it.
    scripts->currentRule = chosen;
    RunAction(unit, chosen->action);
}
