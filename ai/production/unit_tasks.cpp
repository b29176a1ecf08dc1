// The tasks the computer player gives single units and buildings: workers construct buildings
// and occupy resource sites, buildings train units and research, units are promoted.

#include <algorithm>

#include "ai/ai_state.h"
#include "ai/groups/army_groups.h"
#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"
#include "ai/sectors/sector_graph.h"
#include "ai/world_reads/ai_world.h"
#include "frame/system/random_numbers.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/buildings/work_orders.h"
#include "world/objects/object_registry.h"
#include "world/orders/orders.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

using namespace ai_world;
using tess::bytes::FourCC;

// Carries out wishes through tasks that each belong to one object. RunUnitTasks either advances
// the running tasks or hands out new ones: ChooseUnitTask matches what the object can do against
// the open wishes, and StepTask moves the task through its stages. Counters such as pending and
// assigned go up when a task starts, and CancelTask takes them down again when it ends, whether it
// succeeded or failed. FreeTask then unlinks and deletes it, so the two are called in that order.
std::array<int16_t, 4> AICostsOf(uint32_t code, int side);

namespace {
// An unknown code or a zero size counts as one cell, so the footprint arithmetic never works with
// an empty area.
void FootprintOf(uint32_t code, int& w, int& h) {
    const BuildingTypeRecord* type = FindBuildingType(code);
    w = type != nullptr ? std::max<int>(1, type->U8(BuildingField::FootprintWidth)) : 1;
    h = type != nullptr ? std::max<int>(1, type->U8(BuildingField::FootprintHeight)) : 1;
}

// Tries up to 225 search windows, nearest first: the area around the wanted cell, then eight areas
// 180 cells away, each with 25 offsets. It returns the first site found and leaves siteX and siteY
// unset on failure.
bool FindBuildSiteAround(uint32_t code, int slot, int x, int y, int& siteX, int& siteY) {
    static constexpr int Centres[9][2] = {{0, 0},      {-180, 0},   {180, 0},
                                          {0, -180},   {0, 180},    {-180, -180},
                                          {-180, 180}, {180, -180}, {180, 180}};
    static constexpr int Offsets[25][2] = {{0, 0},     {-40, 0},   {40, 0},   {0, -40},  {0, 40},
                                           {-40, -40}, {-40, 40},  {40, -40}, {40, 40},  {-80, 0},
                                           {80, 0},    {0, -80},   {0, 80},   {80, -40}, {80, 40},
                                           {-80, -40}, {-80, 40},  {40, -80}, {40, 80},  {-40, -80},
                                           {-40, 80},  {-80, -80}, {-80, 80}, {80, -80}, {80, 80}};
    const int width = MapWidth(), height = MapHeight();
    for (const auto& c : Centres) {
        for (const auto& o : Offsets) {
            const int px = x + c[0] + o[0], py = y + c[1] + o[1];
            // Window centres on the outermost row or column, or off the map, are skipped; the
            // window's own corner is held at 0 below.
            if (px < 1 || py < 1 || px > width - 2 || py > height - 2) continue;
            // The window is 50 by 50 cells around the centre, so neighbouring offsets of 40
            // overlap and leave no gaps. Cells are packed with x in the low and y in the high 16
            // bits, both here and in the result.
            const uint32_t found = FindBuildingSite(
                code, std::max(0, px - 25), std::max(0, py - 25), 50, 50,
                static_cast<uint32_t>(px) | (static_cast<uint32_t>(py) << 16), slot);
            if (found == NoBuildingSite) continue;
            siteX = static_cast<int>(found & 0xFFFF);
            siteY = static_cast<int>(found >> 16);
            return true;
        }
    }
    return false;
}

// Only the first order counts. If something else has replaced the move, this is false and StepTask
// gives the build up.
bool IsMovingTo(const Unit* unit, int x, int y) {
    const OrderNode* head = unit->orders.head;
    return head != nullptr && head->type == OrderMove && head->x == x && head->y == y;
}
}  // namespace

// Takes the task out of the doubly linked list, clears each node that points to it and deletes it.
// Callers must not use the task afterwards. It leaves the counters alone, as those are
// CancelTask's work.
void AIPlayer::FreeTask(UnitTask* task) {
    if (task == nullptr) return;
    if (task->prev != nullptr)
        task->prev->next = task->next;
    else if (tasks == task)
        tasks = task->next;
    if (task->next != nullptr) task->next->prev = task->prev;
    for (OwnObjectNode* n = ownObjects; n != nullptr; n = n->next)
        if (n->task == task) n->task = nullptr;
    delete task;
}

// Takes back what StepTask booked when the task started. A task still at stage 0 has booked
// nothing, so it is only marked done.
void AIPlayer::CancelTask(UnitTask& task) {
    if (task.kind == TaskBuild && task.stage >= 1) {
        // The site is stored only after its cells were reserved, so a build that failed earlier
        // has none to release. The offsets must match those of the reservation: a width of 4 at x
        // 10 covers 9 to 12.
        if (task.siteX >= 0) {
            int w, h;
            FootprintOf(task.code, w, h);
            ReleaseSectorMarks(task.siteX - (w - 1) / 2, task.siteY - (h - 1) / 2, w, h);
        }
        // Frees the first held cell that matches the tower's target, so that ChooseTowerSite stops
        // counting it.
        for (auto& cell : towerCells) {
            if (cell[0] == static_cast<uint16_t>(task.targetX) &&
                cell[1] == static_cast<uint16_t>(task.targetY) &&
                AICodeLetter(task.code, 1) == 'W') {
                cell = {0xFFFF, 0xFFFF};
                break;
            }
        }
        SetWishInProgress(task.code, false);
        if (BuildingKindRecord* r = FindBuildingKind(task.code); r != nullptr && r->pending > 0)
            --r->pending;
        if (keepIndex >= 0 && task.code == buildingKinds[static_cast<size_t>(keepIndex)].code)
            resources.keepBuilding = 0;
        taskStarted = 1;
    } else if (task.kind == TaskProduce && task.stage >= 1) {
        if (UnitKindRecord* u = FindUnitKind(task.code); u != nullptr && u->pending > 0)
            --u->pending;
        if (ResearchRecord* r = FindResearch(task.code)) r->pending = 0;
        if (BuildingKindRecord* b = FindBuildingKind(task.code); b != nullptr && b->pending > 0)
            --b->pending;
    } else if (task.kind == TaskOccupy && task.stage >= 1) {
        // The check for more than 0 matters because RefreshSiteList resets the count when a site
        // is lost, while tasks for it may still be running.
        for (SiteNode* s = sites; s != nullptr; s = s->next)
            if (s->id == task.siteIndex && s->assigned > 0) --s->assigned;
    }
    // Tells RunUnitTasks that the bookkeeping is settled, so it does not cancel a second time and
    // lower the counters twice.
    task.done = 1;
}

// One step of a task: true while it goes on.
bool AIPlayer::StepTask(UnitTask& task) {
    WorldObject* object = ObjectById(task.objectId);
    // An object that is gone or has changed sides ends its task. Nothing is undone here;
    // RunUnitTasks sees that done is not set and cancels.
    if (object == nullptr || object->IsDead() || object->owner != slot) return false;
    Unit* unit = UnitOf(object);
    Building* building = BuildingOf(object);
    switch (task.kind) {
        case TaskBuild: {
            if (unit == nullptr) return false;
            if (task.stage == 0) {
                // While taskStarted is set no further build begins. The task is still at stage 0,
                // so ending it undoes nothing and the wish stays open for a later attempt.
                if (taskStarted) return false;
                if (keepIndex >= 0 &&
                    task.code == buildingKinds[static_cast<size_t>(keepIndex)].code)
                    resources.keepBuilding = 1;
                // A tower keeps its cell from the next tower's site while it goes up.
                if (AICodeLetter(task.code, 1) == 'W' && AICodeLetter(task.code, 2) == 'T' &&
                    task.targetX >= 0) {
                    for (auto& cell : towerCells) {
                        if (cell[0] != 0xFFFF) continue;
                        cell = {static_cast<uint16_t>(task.targetX),
                                static_cast<uint16_t>(task.targetY)};
                        break;
                    }
                    // The site is chosen anew at once, now with this tower's cell counted, so the
                    // next tower is not sent to the same place.
                    ChooseTowerSite();
                }
                if (BuildingKindRecord* r = FindBuildingKind(task.code)) ++r->pending;
                SetWishInProgress(task.code, true);
                taskStarted = 1;
                // The stage changes before anything can fail below, because CancelTask undoes the
                // pending count and the wish mark only from stage 1 on.
                task.stage = 1;
                int x = task.targetX, y = task.targetY;
                // A negative target means that no place was chosen, and the search then starts
                // from the unit's own cell.
                if (x < 0) CellOf(unit, x, y);
                // A walker must stand in a region of the map to find its way to a site.
                int ux, uy;
                if (ArmyValueAt(unit, ArmyField::Layer) != 1 && SectorGraphExists() &&
                    (!CellOf(unit, ux, uy) || GetCellRegion(GetPassGrid(), ux, uy, 1) == nullptr)) {
                    CancelTask(task);
                    return false;
                }
                int w, h;
                FootprintOf(task.code, w, h);
                int sx, sy;
                if (!FindBuildSiteAround(task.code, slot, x, y, sx, sy) ||
                    !ReserveSiteCells(sx - (w - 1) / 2, sy - (h - 1) / 2, w, h)) {
                    CancelTask(task);
                    return false;
                }
                task.siteX = static_cast<int16_t>(sx);
                task.siteY = static_cast<int16_t>(sy);
                // The order replaces the unit's queue, so the move is its first order, which is
                // what IsMovingTo checks at stage 2.
                OrderMoveTo(unit, static_cast<uint16_t>(sx), static_cast<uint16_t>(sy),
                            NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
                task.stage = 2;
                return true;
            }
            if (task.stage == 2) {
                int ux, uy;
                CellOf(unit, ux, uy);
                // Arrival is tested before the move order, because a unit that has reached the
                // site may no longer have one and would otherwise be cancelled at its goal.
                if (Chebyshev(ux, uy, task.siteX, task.siteY) <= 1) {
                    if (!StartConstruction(unit, task.code, task.siteX, task.siteY)) {
                        CancelTask(task);
                        return false;
                    }
                    if (BuildingKindRecord* r = FindBuildingKind(task.code)) r->lastStart = now;
                    // The wish goes only once construction has begun. Until then it was merely
                    // marked as in progress, so a failed walk makes it available again.
                    RemoveWish(task.code);
                    task.stage = 3;
                    return true;
                }
                if (IsMovingTo(unit, task.siteX, task.siteY)) return true;
                CancelTask(task);
                return false;
            }
            // After construction has started, the task lasts while the unit is inside. When it is
            // outside again, CancelTask releases the cells and lowers the pending count.
            if (unit->inside) return true;
            CancelTask(task);
            return false;
        }
        case TaskProduce: {
            if (building == nullptr) return false;
            if (task.stage == 0) {
                if (UnitKindRecord* u = FindUnitKind(task.code))
                    ++u->pending;
                else if (ResearchRecord* r = FindResearch(task.code))
                    r->pending = 1;
                else if (BuildingKindRecord* b = FindBuildingKind(task.code))
                    ++b->pending;
                // As with building, the counter and stage are set before StartProduction, so a
                // refusal is undone by CancelTask and the wish survives.
                task.stage = 1;
                if (!building->StartProduction(task.code)) {
                    CancelTask(task);
                    return false;
                }
                if (UnitKindRecord* u = FindUnitKind(task.code)) {
                    u->lastStart = now;
                    if (IsTransformableCode(task.code)) producedTransformable = 1;
                } else if (ResearchRecord* r = FindResearch(task.code)) {
                    r->lastStart = now;
                } else if (BuildingKindRecord* b = FindBuildingKind(task.code)) {
                    b->lastStart = now;
                }
                RemoveWish(task.code);
                return true;
            }
            // The task follows the building's production. When nothing is being produced any more,
            // it ends and the pending count drops, whether the product was finished or stopped.
            if (building->ProductionCode() != 0) return true;
            CancelTask(task);
            return false;
        }
        case TaskOccupy: {
            if (unit == nullptr) return false;
            SiteNode* site = sites;
            while (site != nullptr && site->id != task.siteIndex) site = site->next;
            if (site == nullptr) {
                CancelTask(task);
                return false;
            }
            if (task.stage == 0) {
                // The place is taken one step before the order is given, so other workers choosing
                // a site already see it as filled.
                ++site->assigned;
                task.stage = 1;
                return true;
            }
            if (task.stage == 1) {
                OrderGarrison(unit, static_cast<uint32_t>(site->id), site->x, site->y, 0);
                task.stage = 2;
                return true;
            }
            // From stage 2 on the task lives as long as the garrison order heads the queue. If the
            // order is gone, the place is given back.
            const OrderNode* head = unit->orders.head;
            if (head != nullptr && head->type == OrderToGarrison) return true;
            CancelTask(task);
            return false;
        }
        case TaskTransform: {
            if (unit == nullptr) return false;
            if (task.stage <= 1) {
                task.stage = 1;
                // The costs are the copy made from the wish when the task was chosen. The wish is
                // removed only if the request succeeds.
                if (RequestUnitTransform(unit, task.code, task.costs.data())) {
                    if (UnitKindRecord* u = FindUnitKind(task.code)) u->lastStart = now;
                    RemoveWish(task.code);
                }
            }
            return true;
        }
        default:
            return false;
    }
}

namespace {
// The strength of the enemies within 30 cells of a cell.
int EnemyStrengthAround(int slot, int cx, int cy) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return 0;
    int sum = 0;
    for (int side = 0; side < NeutralSide; ++side) {
        if (Allied(slot, side)) continue;
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            int x, y;
            if (o->inside || o->inactive || !CellOf(o, x, y) || Chebyshev(x, y, cx, cy) > 30)
                continue;
            if (Unit* u = UnitOf(o))
                sum += GetArmyValue(u->armyTypeIndex);
            else if (Building* b = BuildingOf(o);
                     b != nullptr && GetBuildingValue(b->typeIndex) > 0)
                sum += GetBuildingValue(b->typeIndex);
        }
    }
    return sum;
}
}  // namespace

// A home under pressure is moved: at most once per 5 s of game time for all computer players,
// up to 20 random cells away from the target side, x rolled in the width and y in the height.
void AIPlayer::GetBaseCell(int& x, int& y) {
    x = homeX;
    y = homeY;
    const AISettings* settings = Settings();
    if (settings == nullptr || settings->Byte(ai_settings::BaseRelocationSwitch) == 0) return;
    // Moving needs a target side, because the new home is judged by its distance from that side's
    // start, and more than 300 enemy strength near the present home.
    if (targetSide < 0 || EnemyStrengthAround(slot, homeX, homeY) <= 300) return;
    AIState& state = GetAIState();
    if (now - state.lastHomeSearch < 5000) return;
    // The time is noted before the search and is shared by all players, so a search that finds
    // nothing also uses up the interval.
    state.lastHomeSearch = now;
    const SideRecord* target = GetSideRecord(targetSide);
    const int width = MapWidth(), height = MapHeight();
    if (target == nullptr || width < 22 || height < 22) return;
    // The distance to keep grows with the map up to 30 cells: a width of 100 gives 90 / 4 = 22,
    // and 134 or more gives 30.
    const int keepAway = width - 10 >= 124 ? 30 : (width - 10) / 4;
    for (int i = 0; i < 20; ++i) {
        // The roll gives 11 to width - 10, which keeps the home clear of the map edge. The size
        // check above guarantees a die with at least two sides.
        const int cx = RollDice(1, static_cast<int16_t>(width - 20), 10);
        const int cy = RollDice(1, static_cast<int16_t>(height - 20), 10);
        if (Chebyshev(cx, cy, target->startX, target->startY) <= keepAway) continue;
        // A new home must have less than 50 enemy strength around it, far below the 300 that
        // triggers a move. If all 20 cells fail, the old home stays.
        if (EnemyStrengthAround(slot, cx, cy) >= 50) continue;
        homeX = static_cast<uint16_t>(cx);
        homeY = static_cast<uint16_t>(cy);
        x = cx;
        y = cy;
        return;
    }
}

// Gathers what the object could do, then picks the best open wish among those codes. If none fits,
// a unit may be sent to a resource site. The caller owns the returned task, which is not yet
// linked; null means nothing to do.
UnitTask* AIPlayer::ChooseUnitTask(OwnObjectNode& node) {
    WorldObject* object = ObjectById(node.id);
    if (object == nullptr) return nullptr;
    Unit* unit = UnitOf(object);
    Building* building = BuildingOf(object);
    uint32_t candidates[64];
    uint8_t kinds[64];
    int n = 0;
    auto add = [&](uint32_t code, uint8_t kind) {
        // Codes beyond the 64th are dropped, so the arrays cannot overflow.
        if (n < 64) candidates[n] = code, kinds[n++] = kind;
    };
    const int race = GetSideRace(slot);
    if (building != nullptr) {
        const uint32_t code = building->Code();
        for (int s = 0; s < 9; ++s) {
            const uint32_t product = GetProductionCode(race, code, s);
            if (product == 0) continue;
            // "AEAX" is left out because it comes from merging four units in CombineUnits, not
            // from production.
            if (const UnitKindRecord* u = FindUnitKind(product);
                u != nullptr && u->allowed && product != FourCC("AEAX"))
                add(product, TaskProduce);
        }
        // Research comes from the building and from every lower level of it.
        const char digit = AICodeLetter(code, 3);
        // A building at level 2 is asked for levels 0, 1 and 2. A code without a digit goes
        // through the loop once, with its own letter.
        for (char level = IsCodeDigit(digit) ? '0' : digit; level <= digit; ++level) {
            const uint32_t provider = (code & 0x00FFFFFFu) | (static_cast<uint32_t>(level) << 24);
            for (int s = 0; s < 9; ++s) {
                const uint32_t product = GetProductionCode(race, provider, s);
                if (product == 0) continue;
                if (const ResearchRecord* r = FindResearch(product);
                    r != nullptr && r->canResearch && !r->researched)
                    add(product, TaskProduce);
            }
        }
        // The next level is offered as a product of the building itself, found by raising the
        // fourth letter. Level 9 has no successor in a single digit.
        if (IsCodeDigit(AICodeLetter(code, 3)) && AICodeLetter(code, 3) < '9') {
            const uint32_t next =
                (code & 0x00FFFFFFu) | (static_cast<uint32_t>(AICodeLetter(code, 3) + 1) << 24);
            if (FindBuildingKind(next) != nullptr) add(next, TaskProduce);
        }
    } else if (unit != nullptr) {
        static const char* const Promotions[][2] = {{"AUIX", "AUJX"}, {"AUIX", "AUKX"},
                                                    {"AUJX", "AULX"}, {"AUJX", "AUMX"},
                                                    {"AUKX", "AUXX"}, {"AULX", "AUAX"}};
        // "AUIX" and "AUJX" can each become two kinds. Both are offered, and the wishes decide
        // which one is taken.
        for (const auto& p : Promotions)
            if (unit->Code() == FourCC(p[0])) add(FourCC(p[1]), TaskTransform);
        // A hero builds only when no other builder exists.
        bool otherBuilder = false;
        // Another builder exists if a building that provides workers stands, or if the player has
        // a suitable unit that is not a hero. The second test walks all objects and runs only when
        // the first fails.
        if (unit->IsHero()) {
            if (workerCode >= 0) {
                const int64_t provider =
                    FindProvidingBuildingForSlot(static_cast<uint32_t>(workerCode), slot);
                const BuildingKindRecord* home =
                    provider > 0 ? FindBuildingKind(static_cast<uint32_t>(provider)) : nullptr;
                otherBuilder = home != nullptr && home->own > 0;
            }
            for (OwnObjectNode* n = ownObjects; n != nullptr && !otherBuilder; n = n->next) {
                Unit* other = UnitOf(ObjectById(n->id));
                otherBuilder = other != nullptr && !other->IsHero() && GetAbility50(other) > 0 &&
                               FindUnitKind(CodeOf(other)) != nullptr;
            }
        }
        if (GetAbility50(unit) > 0 &&
            (unit->IsHero() ? !otherBuilder : FindUnitKind(CodeOf(unit)) != nullptr)) {
            // A hero is offered the first construction list only, other builders both.
            for (int k = 0; k < (unit->IsHero() ? 1 : 2); ++k)
                for (int32_t c : constructionLists[static_cast<size_t>(k)]) {
                    if (c == -1) break;
                    add(static_cast<uint32_t>(c), TaskBuild);
                }
        }
    }
    Wish* best = nullptr;
    uint8_t bestKind = 0;
    int bestScore = 0;
    for (Wish* w = wishes; w != nullptr; w = w->next) {
        if (w->inProgress) continue;
        for (int i = 0; i < n; ++i) {
            // MayStart is asked only for wishes that this object could carry out.
            if (candidates[i] != w->code || !MayStart(w->code)) continue;
            // The roll of 1 to 30 lets a slightly weaker wish win at times: 150 with a roll of 25
            // beats 170 with a roll of 2. Larger gaps in score and priority always hold.
            const int score = w->score + RollDice(1, 30, 0) + w->priority;
            if (score > bestScore) bestScore = score, best = w, bestKind = kinds[i];
            break;
        }
    }
    if (best != nullptr) {
        auto* task = new UnitTask;
        task->kind = bestKind;
        task->objectId = node.id;
        task->code = best->code;
        if (bestKind == TaskBuild) {
            int x, y;
            // This call can move the home, so it is made only when a build has been chosen.
            GetBaseCell(x, y);
            const bool keep =
                keepIndex >= 0 && best->code == buildingKinds[static_cast<size_t>(keepIndex)].code;
            if (keep && !hasHoldUnit &&
                buildingKinds[static_cast<size_t>(keepIndex)].own +
                        buildingKinds[static_cast<size_t>(keepIndex)].pending >
                    0) {
                // A further keep guards a free resource site.
                for (const SiteNode* site = sites; site != nullptr; site = site->next) {
                    if (site->freeUnguarded && !site->own) {
                        x = site->x;
                        y = site->y;
                        break;
                    }
                }
            } else if (AICodeLetter(best->code, 1) == 'W' && towerSite[0] != 0xFFFF) {
                x = towerSite[0];
                y = towerSite[1];
            }
            task->targetX = static_cast<int16_t>(x);
            task->targetY = static_cast<int16_t>(y);
        } else if (bestKind == TaskTransform) {
            task->costs = best->costs;
        }
        return task;
    }
    // No wish fits: a worker may occupy a resource site.
    if (unit == nullptr || workerIndex < 0 || unit->Code() == FourCC("AEBX") ||
        GetGarrisonKind(unit) == 0)
        return nullptr;
    const UnitKindRecord& worker = unitKinds[static_cast<size_t>(workerIndex)];
    // The first three workers are kept for building, and from then on units may be spared for the
    // sites.
    if (worker.own < 3) return nullptr;
    const bool isWorker = unit->Code() == worker.code;
    // There are two ways to qualify: being of the worker kind with at least four owned or pending,
    // or being a unit with fewer than 100 maximum hit points that is no hero.
    if (!(isWorker && worker.own + worker.pending >= 4) &&
        !(ArmyValueAt(unit, ArmyField::MaxHitPoints) < 100 && !unit->IsHero()))
        return nullptr;
    int ux, uy;
    CellOf(unit, ux, uy);
    SiteNode* bestSite = nullptr;
    int bestSiteScore = -1;
    for (SiteNode* s = sites; s != nullptr; s = s->next) {
        // A site has 8 places, shared by workers already there and those on their way.
        if (!s->own || s->assigned + s->workerCount >= 8) continue;
        // A quarter of the resource's weight, up to 20 points for nearness and a roll of 1 to 30.
        // With a weight of 80 at 40 cells and a roll of 15 this is 20 + 10 + 15 = 45.
        const int score = resourceWeights[std::min<size_t>(s->resource, 3)] / 4 +
                          std::max(0, 20 - Chebyshev(ux, uy, s->x, s->y) / 4) + RollDice(1, 30, 0);
        if (score > bestSiteScore) bestSiteScore = score, bestSite = s;
    }
    if (bestSite == nullptr) return nullptr;
    auto* task = new UnitTask;
    task->kind = TaskOccupy;
    task->objectId = node.id;
    task->siteIndex = bestSite->id;
    return task;
}

// One call does one of two jobs: without giveNew it advances every running task by a step, with it
// only objects without a task are served.
void AIPlayer::RunUnitTasks(bool giveNew) {
    for (OwnObjectNode* node = ownObjects; node != nullptr; node = node->next) {
        WorldObject* object = ObjectById(node->id);
        // What is inside something is passed over, so its task neither advances nor ends until it
        // comes out again.
        if (object == nullptr || object->inside) continue;
        Unit* unit = UnitOf(object);
        // A unit ordered to merge by CombineUnits keeps that order; a new task would replace it
        // and break up the four.
        if (unit != nullptr && unit->orders.head != nullptr &&
            unit->orders.head->type == OrderCombine)
            continue;
        if (!giveNew) {
            // A step may already have cancelled its task, hence the check of done. FreeTask also
            // clears node->task, so the node can take a new task later.
            if (node->task != nullptr && !StepTask(*node->task)) {
                if (!node->task->done) CancelTask(*node->task);
                FreeTask(node->task);
            }
            continue;
        }
        if (node->task != nullptr || node->noTask) continue;
        if (object->state == ObjectStateNewBuilding) continue;
        UnitTask* task = ChooseUnitTask(*node);
        if (task == nullptr) continue;
        // Without a building record there would be nothing to count the build on. The task is not
        // linked yet, so a plain delete is enough.
        if (task->kind == TaskBuild && FindBuildingKind(task->code) == nullptr) {
            delete task;
            continue;
        }
        // The task is linked before its first step, because FreeTask expects it in the list and on
        // the node.
        node->task = task;
        task->next = tasks;
        if (tasks != nullptr) tasks->prev = task;
        tasks = task;
        // The unit leaves its army group, so that group and task do not both claim it.
        if (node->group >= 0) {
            groups->RemoveMember(node->group, node->id, false);
            node->group = -1;
        }
        // The first step runs at once and books the wish as taken, so the next object in this loop
        // does not choose it as well. PlanMissions then refills the wishes for the objects still
        // to come.
        if (!StepTask(*task)) {
            if (!task->done) CancelTask(*task);
            FreeTask(task);
        } else {
            PlanMissions();
        }
    }
}
