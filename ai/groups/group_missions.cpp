// Army group missions: the per-side target tables, the choice of a group's target, its stages on
// the way and the answer of its members to the threats they meet.

#include <algorithm>
#include <vector>

#include "ai/groups/army_groups.h"
#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"
#include "ai/scripts/unit_ai_scripts.h"
#include "ai/sectors/sector_graph.h"
#include "ai/targets/targets.h"
#include "ai/world_reads/ai_world.h"
#include "frame/system/random_numbers.h"
#include "platform/clock/clock.h"
#include "soundevents/events/object_sounds.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/conversion/hold_abilities.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

using namespace ai_world;
using tess::bytes::FourCC;

namespace {
// A mine here is a building that yields a resource, whoever owns it; null and other kinds of
// object give false.
bool IsMine(const WorldObject* o) {
    const Building* b = o != nullptr && o->kind == ObjectKindBuildingValue
                            ? static_cast<const Building*>(o)
                            : nullptr;
    return b != nullptr && b->HasResourceYield();
}

// Entries past the table's end are dropped without notice, and so is an object that has no cell.
// The cell is read before the count goes up, so a failed lookup leaves no hole. The slot is
// cleared first, because a rebuild only sets the count to 0 and the last build's values, such as
// assigned, are still there.
void AddEntry(TargetTable& table, WorldObject* o, int16_t priority, int16_t danger, uint8_t mine) {
    if (table.count >= MaxTargetEntries) return;
    int x, y;
    if (!CellOf(o, x, y)) return;
    TargetEntry& e = table.entries[static_cast<size_t>(table.count++)];
    e = TargetEntry{};
    e.priority = priority;
    e.danger = danger;
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    e.id = static_cast<int16_t>(o->id);
    e.mine = mine;
}

// Only the order at the head of the queue counts. The comparison is strict, so within 1 asks for
// that very cell and within 5 accepts up to 4 cells off.
bool IsMovingNear(const Unit* unit, int x, int y, int within) {
    const OrderNode* head = unit->orders.head;
    return head != nullptr && head->type == OrderMove && Chebyshev(head->x, head->y, x, y) < within;
}

// Callers ask this before Attack, as a fresh order replaces the queue and would restart an attack
// already under way at each think.
bool IsAttacking(const Unit* unit, const WorldObject* target) {
    const OrderNode* head = unit->orders.head;
    return head != nullptr && head->type == OrderActOnTarget && target != nullptr &&
           head->targetId == target->id;
}

// A negative speed, which is what a group starts with, means the unit moves without a speed
// override.
void MoveTo(Unit* unit, int x, int y, int speed) {
    OrderMoveTo(unit, static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                speed < 0 ? NoSpeedOverride : static_cast<uint16_t>(speed), BehaviourDropNew, 0,
                QueueReplace, false, nullptr);
}

// The leader stops as a person's stop stops a unit: its order ends and its queue empties. A hold
// under way is left to run out, as stopping it would give up the buildings it holds.
void Stop(Unit* unit) {
    const OrderNode* head = unit->orders.head;
    if (head == nullptr || head->type == OrderTimedAction) return;
    FinishOrder(unit, unit->orders.head);
    OrderList_Clear(unit->orders);
    PlayUnitAcknowledge(unit->sprite, 0, -1);
}

void Attack(Unit* unit, WorldObject* target) {
    OrderTarget(unit, target, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
}
}  // namespace

// Each side's table is shared by the player's groups and kept for 15 seconds, so its entries may
// name objects that have since died or changed hands; readers must look each id up again. The
// subtraction is unsigned and stays right when the millisecond clock wraps.
void ArmyGroupManager::RefreshTargetTable(int side) {
    TargetTable& table = tables[static_cast<size_t>(side)];
    const uint32_t now = tess::clock::TimeGetTime();
    if (table.builtAt != TableNeverBuilt && now - table.builtAt <= TargetTableAge) return;
    // Stamped before the early returns, so an allied side or a missing registry leaves an empty
    // table that is not tried again until it ages.
    table.builtAt = now;
    table.count = 0;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    // Every entry measures the danger around it: the objects by cell, once for the table.
    ai_world::ObjectBuckets& objects = GetGroupStepBuckets().table;
    if (side == ConversionSide) {
        // One bit per side: all bits set takes in every side's objects, which MeasureDanger then
        // reads for each entry.
        objects.Build(~0u);
        for (int s = 0; s < SideCount; ++s) {
            if (Allied(player_.slot, s)) continue;
            for (WorldObject* o = registry->sideHeads[s]; o != nullptr; o = o->sideNext) {
                if (table.count >= MaxTargetEntries) return;
                const uint32_t code = CodeOf(o);
                if (o->kind != ObjectKindBuildingValue || IsRecentlyCaptured(o)) continue;
                if (AICodeLetter(code, 1) != 'T' && AICodeLetter(code, 1) != 'R' &&
                    code != FourCC("BMFL"))
                    continue;
                // The floor of 1 keeps buildings on this list that a side's table would drop for a
                // priority below 1. Each entry is also marked as a mine, towers included, so
                // ChooseGroupTarget scores the whole list in its mine branch.
                const int16_t priority = std::max<int16_t>(1, TargetPriority(player_, o, true));
                AddEntry(table, o, priority,
                         static_cast<int16_t>(MeasureDanger(player_, o, 0, &objects)), 1);
            }
        }
        return;
    }
    if (Allied(player_.slot, side)) return;
    objects.Build(~0u);
    const bool buildings = SideOwnsBuilding(side);
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (table.count >= MaxTargetEntries) break;  // a full table takes no more
        // BMFL buildings are left to the conversion list and never become a target in a side's own
        // table.
        if (o->sprite == nullptr || CodeOf(o) == FourCC("BMFL")) continue;
        if (o->kind == ObjectKindBuildingValue && IsRecentlyCaptured(o)) continue;
        const int16_t priority = TargetPriority(player_, o, buildings);
        // A priority below 1 means not worth attacking. It is tested before the danger is
        // measured, which saves that work for the objects left out.
        if (priority < 1) continue;
        AddEntry(table, o, priority, static_cast<int16_t>(MeasureDanger(player_, o, 0, &objects)),
                 IsMine(o) ? 1 : 0);
    }
}

// Spreads the planning over the thinks: a call handles the group whose index has its turn, and
// besides it the groups with a hero and those without a mission. The others keep what they are
// doing.
void ArmyGroupManager::PlanGroupMissions(int rotatingIndex) {
    for (auto& g : groups_) {
        if (g == nullptr) continue;
        ArmyGroup& group = *g;
        if (group.index != rotatingIndex && !group.hasHero && group.mission != MissionNone)
            continue;
        if (!group.active) continue;
        // A side that is out of the battle has nothing left to attack, so another is chosen first.
        // Conversion groups then take list 7 whatever side was chosen.
        if (group.targetSide >= 0 && IsSideOut(group.targetSide)) ChooseGroupTargetSide(group);
        if (group.type == GroupConversion) group.targetSide = ConversionSide;
        if (group.targetSide < 0) continue;
        const int entry = ChooseGroupTarget(group);
        if (entry == -2) continue;  // keep
        // With MissionNone the group passes the test at the top of the loop in each call, so it
        // looks again without waiting for its turn.
        if (entry < 0) {
            group.mission = MissionNone;
            group.targetId = -1;
            continue;
        }
        const TargetEntry& e =
            tables[static_cast<size_t>(group.targetSide)].entries[static_cast<size_t>(entry)];
        // Choosing the same target again must not set the stage back to initialising, or the group
        // would start its approach anew at each planning.
        if (group.mission != MissionNone && group.mission != MissionRecruit &&
            group.targetId == e.id)
            continue;
        // The entry's figures are copied into the group, because the next rebuild of the table may
        // put another object at this index.
        group.mission = MissionAttack;
        group.stage = StageInitialising;
        group.newMission = 1;
        group.targetId = e.id;
        group.targetPriority = e.priority;
        group.targetMine = e.mine;
        group.targetDanger = e.danger;
    }
}

// The index of the chosen entry, -1 for none, -2 to keep the current target.
int ArmyGroupManager::ChooseGroupTarget(ArmyGroup& group) {
    // Scores each entry of the side's table and takes the highest; on a tie the earlier entry
    // wins. Refreshing comes first, as the index returned is only good for the table as it stands
    // now.
    const int side = group.targetSide;
    RefreshTargetTable(side);
    TargetTable& table = tables[static_cast<size_t>(side)];
    const AISettings* settings = player_.Settings();
    const int daring = settings != nullptr ? settings->Byte(ai_settings::HeroGroupDaring) : 50;
    const bool targetSwitch = settings != nullptr && settings->TargetSwitch() != 0;
    // Counts how many of the groups 0 to 9, this one left out, already go for each entry, so that
    // conversion groups spread out. The table is shared, so the count left by the last group must
    // be cleared first.
    if (group.type == GroupConversion) {
        for (int i = 0; i < table.count; ++i) {
            TargetEntry& e = table.entries[static_cast<size_t>(i)];
            e.assigned = 0;
            for (int k = 0; k < 10; ++k) {
                const ArmyGroup* other = Group(k);
                if (other != nullptr && other != &group && other->targetId == e.id) ++e.assigned;
            }
        }
    }
    // The buildings' distances over the map from the leader's region.
    bool located = false;
    // Without a position or a region the group is not located: distances over the map then play no
    // part and no building is ruled out as unreachable.
    if (group.x >= 0) {
        if (SectorRegion* region = GetCellRegion(GetPassGrid(), group.x, group.y, 1)) {
            // Groups that stand in one region share one flood within a think.
            if (region != floodRegion_ || player_.now != floodTime_) {
                MeasureBuildingDistances(region, player_.slot);
                floodRegion_ = region;
                floodTime_ = player_.now;
            }
            located = true;
        }
    }
    auto distanceOf = [](const WorldObject* o) -> int32_t {
        return o != nullptr && o->kind == ObjectKindBuildingValue
                   ? GetBuildingFloodDistance(static_cast<uint16_t>(o->id))
                   : -1;
    };
    // A group close enough to its building goes on with it and skips the scoring. At strength 400
    // the reach is 200; with a hero and a daring of 50 it is 75 * 200 / 100 = 150. A target that
    // is a unit has a distance of -1 here and is therefore weighed anew each time.
    if (located && group.mission == MissionAttack) {
        if (WorldObject* current = ObjectById(group.targetId)) {
            const int32_t d = distanceOf(current);
            const int32_t reach =
                group.hasHero ? (daring + 25) * (group.strength / 2) / 100 : group.strength / 2;
            if (d != -1 && d < reach &&
                (!group.hasHero || current->kind == ObjectKindBuildingValue))
                return -2;
        }
    }
    int best = -1, bestScore = 0;
    for (int i = 0; i < table.count; ++i) {
        const TargetEntry& e = table.entries[static_cast<size_t>(i)];
        WorldObject* o = ObjectById(e.id);
        // The table can be up to 15 seconds old, so objects that are gone, dead or now allied are
        // passed over here.
        if (o == nullptr || o->IsDead() || Allied(player_.slot, o->owner)) continue;
        const bool building = o->kind == ObjectKindBuildingValue;
        const int32_t distance = building ? distanceOf(o) : -1;
        // The flood from the group's region gave this building no distance, so the group has no
        // measured way to it.
        if (building && located && distance == -1) continue;
        int score = e.priority + 700;
        if (building && located) {
            // Distance costs only where half of it exceeds the strength. With distance 1000 and
            // strength 300 over is 200, and a group without a hero loses 100. With a hero, daring
            // 50 and danger 400 the loss is 50 * (200 + 2 * 100) / 50 = 400. A danger below the
            // strength can turn the hero's loss into a gain, and a daring of 100 cancels the term.
            const int over = std::max(0, distance / 2 - group.strength);
            if (group.hasHero)
                score -= (100 - daring) * (over + 2 * (e.danger - group.strength)) / 50;
            else
                score -= over / 2;
        }
        // The order of the tests matters: the target switch comes before the mine killer type, so
        // with it on mines and other targets alike lose 200 and the type no longer counts. With it
        // off, mines are for conversion and mine killer groups alone.
        if (e.mine) {
            if (group.type == GroupConversion) {
                // An undefended building that one other group already goes for ends at 100 - 400 =
                // -300, below a defended one that is free at -200.
                score += e.danger == 0 ? 100 : -200;
                score -= 400 * e.assigned;
            } else if (targetSwitch) {
                score -= 200;
            } else if (group.type == GroupMineKiller) {
                if (o->owner != NeutralSide) score += 100;
            } else {
                continue;
            }
        } else if (group.type == GroupConversion || targetSwitch) {
            score -= 200;
        } else if (group.type == GroupMineKiller) {
            score -= 100;
        } else {
            const uint32_t code = CodeOf(o);
            if (AICodeLetter(code, 1) == 'W' && AICodeLetter(code, 2) == 'T')
                score += group.type == GroupLongRange ? 200 : 100;
            else
                score += 50;
        }
        // The straight distance in cells counts for units too, which have no flood distance.
        score -= Chebyshev(group.x, group.y, e.x, e.y);
        // The bonus keeps the group on its current target unless another is clearly better; the
        // random roll varies the choice among the rest.
        score += e.id == group.targetId ? 500 : RollDice(2, 100, 0);
        // Scores can fall below zero, so the first entry that qualifies is taken whatever its
        // score.
        if (best < 0 || score > bestScore) best = i, bestScore = score;
    }
    return best;
}

// Moves an attacking group through its stages but gives no orders; FightThreats turns the stage
// into orders. Distances are taken from the group's own position. Under 20 cells from the target
// the main action begins, and a group strung out near the target regroups first.
void ArmyGroupManager::AdvanceGroupStage(ArmyGroup& group) {
    if (group.mission != MissionAttack) return;
    WorldObject* target = ObjectById(group.targetId);
    int tx, ty;
    // A target taken from one side's table that has passed to another side is no longer what the
    // group was sent for: a mine knocked out to the neutral side stands there with no hit
    // points, and a group that kept attacking it would wait beside it for the rest of the battle.
    const bool changedSides = group.targetSide >= 0 && group.targetSide < ConversionSide &&
                              target != nullptr && target->owner != group.targetSide;
    if (target == nullptr || !CellOf(target, tx, ty) || target->IsDead() ||
        Allied(player_.slot, target->owner) || changedSides ||
        (target->kind == ObjectKindBuildingValue && IsRecentlyCaptured(target))) {
        // Dropping the mission lets PlanGroupMissions choose again at its next call, without
        // waiting for the group's turn.
        group.mission = MissionNone;
        group.targetId = -1;
        return;
    }
    const int d = Chebyshev(group.x, group.y, tx, ty);
    // Spread is the largest distance of a member from the group's position, but members 25 or more
    // cells away are left out so that the group does not wait for them. It thus lies between 0 and
    // 24, and only 21 to 24 can start a regrouping.
    int spread = 0, large = 0;
    for (auto& m : group.members) {
        Unit* u = m.unitId >= 0 ? UnitOf(ObjectById(m.unitId)) : nullptr;
        if (u == nullptr) continue;
        // Units with a wide footprint are counted, not measured. From four of them on the spread
        // is taken as 0, so the group never starts to regroup and one that is regrouping ends it.
        if (ArmyValueAt(u, ArmyField::FootprintWidth) >= 2) {
            ++large;
            continue;
        }
        int x, y;
        CellOf(u, x, y);
        const int dm = Chebyshev(x, y, group.x, group.y);
        if (dm < 25) spread = std::max(spread, dm);
    }
    if (large >= 4) spread = 0;
    if (group.stage == StageInitialising) {
        if (d < 20) {
            group.stage = StageMainAction;
            // Clearing the hold target makes ConversionHolder search for a cell anew on arrival,
            // even for a target it has chosen one for before.
            group.holdX = group.holdY = -1;
            group.holdTargetId = -1;
        } else {
            group.stage = StageMoving;
        }
    }
    // Tested after the first stage is set, so a new group can go straight to regrouping. It starts
    // above 20 cells and ends below 10; the gap keeps a group from switching to and fro at one
    // limit.
    if (group.type != GroupConversion && group.stage != StageRegrouping && d < 40 && spread > 20) {
        group.stage = StageRegrouping;
        return;
    }
    if (group.stage == StageMoving && d < 20) {
        group.stage = StageMainAction;
        group.holdX = group.holdY = -1;
        group.holdTargetId = -1;
    } else if (group.stage == StageRegrouping && spread < 10) {
        group.stage = d < 20 ? StageMainAction : StageMoving;
    }
}

Unit* ArmyGroupManager::ConversionHolder(ArmyGroup& group, WorldObject* target) {
    if (group.type != GroupConversion || target == nullptr) return nullptr;
    const uint32_t code = CodeOf(target);
    // Of the conversion list only mines and the buildings with T as letter 1 are held; the rest
    // are attacked.
    if (!IsMine(target) &&
        (target->kind != ObjectKindBuildingValue || AICodeLetter(code, 1) != 'T'))
        return nullptr;
    Unit* leader = UnitOf(ObjectById(group.leaderId));
    const int radius = HoldRadius(leader);
    if (leader == nullptr || !HasHoldAbility(leader)) return nullptr;
    if (group.holdTargetId != group.targetId) {
        int x, y;
        ChooseHoldCell(player_, group.targetId, radius, group.leaderId, x, y);
        group.holdX = static_cast<int16_t>(x);
        group.holdY = static_cast<int16_t>(y);
        // Noted even when no cell was found, so the search is not repeated at each think; the
        // negative holdX then keeps sending the group to attack.
        group.holdTargetId = group.targetId;
    }
    // Without a cell to hold from the group attacks the target like any other.
    return group.holdX >= 0 ? leader : nullptr;
}

// The buckets serve several players, so they are reused only if this manager filled them during
// the update now running. A call outside Update builds them afresh, as objects may have moved
// since.
const ai_world::ObjectBuckets& ArmyGroupManager::EnemyBuckets() {
    GroupStepBuckets& shared = GetGroupStepBuckets();
    if (inUpdate_ && enemyBucketsBuilt_ && shared.enemiesOf == this) return shared.enemies;
    // One bit per side that is not allied: if those are sides 0 and 3, the mask is 1 + 8 = 9.
    uint32_t enemies = 0;
    for (int side = 0; side < SideCount; ++side)
        if (!Allied(player_.slot, side)) enemies |= 1u << side;
    shared.enemies.Build(enemies);
    shared.enemiesOf = this;
    enemyBucketsBuilt_ = inUpdate_;
    return shared.enemies;
}

// Works in two passes. The first finds each member's worst threat and the group's highest level: 1
// for an enemy that is merely near, 2 for an armed building, 3 for a unit acting against an allied
// object. Without a threat the members get the orders of the group's stage; otherwise they all
// answer the highest level, whatever the stage, and the stage's orders resume once the threats are
// gone.
void ArmyGroupManager::FightThreats(ArmyGroup& group) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    const ai_world::ObjectBuckets& enemies = EnemyBuckets();
    int groupLevel = 0;
    // Each member scans 14 cells around itself. Of equal scores the first object of the walk
    // over the enemy sides' lists wins: the lowest rank.
    for (auto& m : group.members) {
        Unit* u = m.unitId >= 0 ? UnitOf(ObjectById(m.unitId)) : nullptr;
        if (u == nullptr) continue;
        int ux, uy;
        CellOf(u, ux, uy);
        const int cls = ArmyValueAt(u, ArmyField::TargetClass);
        int bestScore = -1, bestRank = 0, level = 0;
        int16_t bestId = -1;
        enemies.ForEachInWindow(ux - 14, uy - 14, ux + 14, uy + 14, [&](const auto& e) {
            WorldObject* o = e.object;
            int x, y;
            if (o->IsDead() || o->inside || !CellOf(o, x, y)) return;
            const int d = Chebyshev(ux, uy, x, y);
            if (d > 14) return;
            int candidate = 1;
            // A cell nearer is worth 2 and the threat of the last scan 1, so the old threat wins
            // only at equal distance: at 6 cells it has 989, a new one 988, and one at 5 cells
            // 990.
            int score = (500 - d) * 2 + (o->id == static_cast<uint32_t>(m.threatId) ? 1 : 0);
            if (Unit* enemy = UnitOf(o)) {
                if (e.side == NeutralSide) return;
                const int layer = ArmyValueAt(enemy, ArmyField::Layer);
                // Class 1 members pass over units on a layer other than 0, class 2 members those
                // on layer 0.
                if ((cls == 1 && layer != 0) || (cls == 2 && layer == 0)) return;
                if (enemy->actionTarget != nullptr &&
                    Allied(player_.slot, enemy->actionTarget->owner)) {
                    candidate = 3;
                    // Distance alone gives 972 to 1001 within 14 cells. Adding 1000 for level 2
                    // and 2000 for level 3 keeps the bands apart, so a higher level wins at any
                    // distance.
                    score += 2000;
                }
            } else if (Building* b = BuildingOf(o)) {
                const uint32_t code = b->Code();
                // These buildings are not answered as threats, even if their type has an attack
                // strength.
                if (b->HasResourceYield() || code == FourCC("BMSH") || code == FourCC("BZMA") ||
                    code == FourCC("BMFL") || AICodeLetter(code, 1) == 'T' ||
                    AICodeLetter(code, 1) == 'R')
                    return;
                const BuildingTypeRecord* type = FindBuildingType(code);
                if (type != nullptr && type->I16(BuildingField::AttackStrength) > 0) {
                    candidate = 2;
                    score += 1000;
                }
            } else {
                return;
            }
            // A group with a hero is not drawn away by enemies that are merely near; leaving
            // before the level is raised keeps them from counting at all.
            if (candidate == 1 && group.hasHero) return;
            level = std::max(level, candidate);
            if (score > bestScore || (score == bestScore && e.rank < bestRank)) {
                bestScore = score;
                bestRank = e.rank;
                bestId = static_cast<int16_t>(o->id);
            }
        });
        m.threatLevel = static_cast<uint8_t>(level);
        m.threatId = bestId;
        groupLevel = std::max(groupLevel, level);
    }
    WorldObject* target = ObjectById(group.targetId);
    if (groupLevel == 0) {
        // Asked once for the whole group, before any orders, so that all members agree on whether
        // the leader holds or everyone attacks.
        Unit* holder = group.mission == MissionAttack && group.stage == StageMainAction
                           ? ConversionHolder(group, target)
                           : nullptr;
        for (auto& m : group.members) {
            Unit* u = m.unitId >= 0 ? UnitOf(ObjectById(m.unitId)) : nullptr;
            if (u == nullptr) continue;
            int ux, uy;
            CellOf(u, ux, uy);
            const bool leader = m.unitId == group.leaderId;
            // Calls a member back to the group's position from 5 cells on. One already on its way
            // to within 4 cells keeps its order.
            auto follow = [&] {
                if (!leader && Chebyshev(ux, uy, group.x, group.y) >= 5 &&
                    !IsMovingNear(u, group.x, group.y, 5))
                    MoveTo(u, group.x, group.y, group.speed);
            };
            if (group.mission != MissionAttack || group.stage == StageInitialising) {
                if (leader)
                    Stop(u);
                else
                    follow();
            } else if (group.stage == StageMoving) {
                int tx, ty;
                // Members more than 10 cells behind close up first; the others head for the target
                // themselves. As the exact cell is compared, a target that has moved brings a new
                // order.
                if (!leader && Chebyshev(ux, uy, group.x, group.y) > 10)
                    follow();
                else if (CellOf(target, tx, ty) && !IsMovingNear(u, tx, ty, 1))
                    MoveTo(u, tx, ty, group.speed);
            } else if (group.stage == StageMainAction) {
                // The members' attacks run the unit scripts: their library exists from here on.
                GetUnitAIScripts();
                if (holder == nullptr) {
                    if (target != nullptr && !IsAttacking(u, target)) Attack(u, target);
                } else if (u != holder) {
                    follow();
                } else if (u->orders.head == nullptr || u->orders.head->type != OrderTimedAction) {
                    // At the hold cell the leader holds the buildings around it; a hold that
                    // finds none in reach leaves it standing there until the next think.
                    if (Chebyshev(ux, uy, group.holdX, group.holdY) <= 3)
                        HoldEnemiesAround(u, 0);
                    else if (!IsMovingNear(u, group.holdX, group.holdY, 1))
                        MoveTo(u, group.holdX, group.holdY, group.speed);
                }
            } else if (group.stage == StageRegrouping) {
                // A member in the middle of an attack finishes it before it falls back to the
                // group.
                if (IsAttacking(u, u->actionTarget)) continue;
                if (leader)
                    Stop(u);
                else
                    follow();
            }
        }
        return;
    }
    // Answer the highest threat.
    WorldObject* chosen = nullptr;
    // Starts with the first threat of the highest level, but a threat that a member answered
    // before replaces it, so the group does not swing between equal threats.
    for (auto& m : group.members) {
        if (m.threatLevel != groupLevel) continue;
        WorldObject* o = ObjectById(m.threatId);
        if (chosen == nullptr || m.answeredId == m.threatId) chosen = o;
    }
    for (auto& m : group.members) {
        Unit* u = m.unitId >= 0 ? UnitOf(ObjectById(m.unitId)) : nullptr;
        if (u == nullptr) continue;
        WorldObject* aim = chosen;
        // At level 3 each member takes the nearest of the threats its comrades found, its own
        // included; at levels 1 and 2 the whole group goes for the chosen one.
        if (groupLevel == 3) {
            int ux, uy, nearest = 1000;
            CellOf(u, ux, uy);
            for (auto& other : group.members) {
                if (other.threatLevel != 3) continue;
                WorldObject* o = ObjectById(other.threatId);
                int x, y;
                if (!CellOf(o, x, y)) continue;
                const int d = Chebyshev(ux, uy, x, y);
                if (d < nearest) nearest = d, aim = o;
            }
        }
        if (aim == nullptr) continue;
        // Recorded even when the attack is already running, since the next call uses it to stay
        // with the same threat.
        m.answeredLevel = static_cast<uint8_t>(groupLevel);
        m.answeredId = static_cast<int16_t>(aim->id);
        if (!IsAttacking(u, aim)) Attack(u, aim);
    }
}
