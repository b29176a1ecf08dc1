// The seven planners that turn the computer player's picture into wishes, the unit-kind quotas
// of its buildings, the ranking of its unit kinds, its keeps, resource sites and tower site.

#include <algorithm>

#include "ai/groups/army_groups.h"
#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"
#include "ai/world_reads/ai_world.h"
#include "frame/system/random_numbers.h"
#include "soundevents/events/object_sounds.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/objects/object_registry.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/technology/tech_records.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

using namespace ai_world;
using tess::bytes::FourCC;

// Turns the computer player's records into wishes, one planner per concern. Several planners first
// check the wish they already have, keep it while its reason holds, and only then look for a new
// one. RankUnitKinds fills rankedUnits and researchOrder, which the two need planners walk from
// the front. PlanUnitKindNeeds leaves the kind it is working towards in recruitTarget,
// UpdateUnitKindQuotas counts that kind as producible, and PlanMoreBuildings compares the
// resulting quotas with what stands. AICostsOf supplies the four costs stored with a wish,
// narrowed to 16 bits.
std::array<int16_t, 4> AICostsOf(uint32_t code, int side) {
    ProductionCost cost;
    GetProductionCost(code, -1, side, cost);
    return {static_cast<int16_t>(cost.costs[0]), static_cast<int16_t>(cost.costs[1]),
            static_cast<int16_t>(cost.costs[2]), static_cast<int16_t>(cost.costs[3])};
}

namespace {
// A list ends at its first -1, so later entries are not looked at. Passing false for listOne
// limits the search to the first list.
bool InConstructionLists(const AIPlayer& p, uint32_t code, bool listOne = true) {
    for (int k = 0; k < (listOne ? 2 : 1); ++k)
        for (int32_t c : p.constructionLists[static_cast<size_t>(k)]) {
            if (c == -1) break;
            if (static_cast<uint32_t>(c) == code) return true;
        }
    return false;
}

// A code whose fourth letter is a digit from 1 to 9 passes without a lookup, because such a level
// is reached by upgrading the level below it. Other codes, level 0 included, must stand in a
// construction list.
bool Buildable(const AIPlayer& p, const BuildingKindRecord& r) {
    return IsCodeDigit(AICodeLetter(r.code, 3)) && AICodeLetter(r.code, 3) != '0'
               ? true
               : InConstructionLists(p, r.code);
}
}  // namespace

// Runs the planners in a fixed order and does nothing without settings. RunUnitTasks calls it
// again after each task that starts, so the planners must cope with wishes left over from the
// previous call.
void AIPlayer::PlanMissions() {
    if (Settings() == nullptr) return;
    PlanWorkers();
    PlanUnitKinds();
    PlanResearch();
    PlanMoreBuildings();
    PlanTowers();
    PlanUnitKindNeeds();
    PlanResearchNeeds();
    // The production plan runs after all the planners, so it sees their new wishes, and the flag
    // is cleared so that one request gives one run.
    if (replan) {
        RunProductionPlan();
        replan = 0;
    }
}

// Keeps at most one wish for the worker kind and sets its priority by how many places at the
// resource sites are still empty. Below four workers, pending ones included, the priority stays at
// 100.
void AIPlayer::PlanWorkers() {
    if (workerIndex < 0) return;
    const UnitKindRecord& worker = unitKinds[static_cast<size_t>(workerIndex)];
    const uint32_t code = worker.code;
    if (!worker.allowed) {
        RemoveWish(code);
        return;
    }
    // The capacity and worker counts come from TallyResourceSites, so this number is only as fresh
    // as the last tally.
    int freePlaces = 0;
    for (size_t r = 0; r < 4; ++r) freePlaces += resources.capacity[r] - resources.workers[r];
    int priority = 100;
    const int owned = worker.own + worker.pending;
    const bool combines = code == FourCC("AEBX");
    const UnitKindRecord* combined = combines ? FindUnitKind(FourCC("AEAX")) : nullptr;
    if (combined != nullptr && combined->allowed) {
        // Four of them make one "AEAX": keep training them and merge every four.
        if (worker.own >= 4) CombineUnits();
    } else if (owned >= 4) {
        // From four workers on, demand is the free places less the workers, plus 4. With 16 free
        // places and 8 workers that is 12, giving priority 12 / 4 + 50 = 53; with 20 workers it is
        // 0 and the wish goes. For "AEBX" the demand is fixed at 0, so once "AEAX" is not allowed,
        // four are enough.
        const int difference = combines ? 0 : freePlaces - owned + 4;
        if (difference <= 0) {
            RemoveWish(code);
            return;
        }
        priority = std::min(difference / 4 + 50, 100);
    }
    // An existing wish only gets the new priority, so repeated planning does not pile up wishes
    // for the same code.
    if (HasWish(code))
        SetWishPriority(code, priority, false);
    else
        AddWish(code, priority, AICostsOf(code, slot), WishWorkers);
}

// Collects four idle "AEBX" units and orders them to merge, provided the side owns a "PWSP". With
// fewer than four, or too little crystal, it changes nothing, and PlanWorkers tries again on its
// next run.
void AIPlayer::CombineUnits() {
    if (PlayerOwnsCode(slot, FourCC("PWSP")) <= 0) return;
    Unit* group[4] = {};
    int n = 0;
    for (OwnObjectNode* node = ownObjects; node != nullptr && n < 4; node = node->next) {
        // A unit with a task is left out, since the merge order would cut across the order its
        // task is waiting on.
        if (node->task != nullptr) continue;
        Unit* unit = UnitOf(ObjectById(node->id));
        // Dead, off-map or busy units cannot meet the others. A unit whose first order is already
        // a merge belongs to an earlier four and must not be picked twice.
        if (unit == nullptr || unit->IsDead() || !unit->OnMap() || unit->state != ObjectStateIdle ||
            CodeOf(unit) != FourCC("AEBX") ||
            (unit->orders.head != nullptr && unit->orders.head->type == OrderCombine))
            continue;
        group[n++] = unit;
    }
    if (n < 4) return;
    // The side pays the crystal when the four meet and combine; the order is given only while
    // the stock covers it, as a person's merge button does.
    ProductionCost cost;
    GetProductionCost(FourCC("AEAX"), FourCC("AEBX"), slot, cost);
    if (GetSideResourceStock(slot, ResourceCrystal) < static_cast<int>(cost.costs[ResourceCrystal]))
        return;
    // The units leave their army groups before the order is given. The group's member list and
    // node->group have to change together, or the node would still name a group that no longer
    // lists it.
    for (Unit* unit : group) {
        for (OwnObjectNode* node = ownObjects; node != nullptr; node = node->next) {
            if (node->id != static_cast<int16_t>(unit->id) || node->group < 0) continue;
            groups->RemoveMember(node->group, node->id, false);
            node->group = -1;
        }
        PlayUnitAcknowledge(unit->sprite, 0, -1);
    }
    OrderCombineGroup(group);
}

// Keeps a wish for each allowed unit kind that the personality uses, except the worker kind, which
// PlanWorkers handles. The loop stops at the first unused record, so the table must be filled
// without gaps.
void AIPlayer::PlanUnitKinds() {
    for (int i = 0; i < AIUnitKindCount && unitKinds[i].used; ++i) {
        UnitKindRecord& r = unitKinds[static_cast<size_t>(i)];
        if (!r.allowed) {
            RemoveWish(r.code);
            continue;
        }
        // A wish that waits grows more urgent: one point for every 1024 ms since the kind was last
        // started. After 20480 ms an extra score of 5 becomes 25. The lower bound of 0 covers a
        // lastStart later than now.
        if (Wish* w = FindWish(r.code)) {
            const int32_t since = std::max(0, now - r.lastStart);
            w->score = static_cast<uint16_t>(r.extraScore + since / 1024);
            continue;
        }
        // A proportion of 0xFFFF marks a kind that is not used at all, unlike 0, which can still
        // get a wish through its extra score.
        if (i == workerIndex || r.proportion == 0xFFFF) continue;
        if (r.proportion > 0 || r.extraScore >= 1) {
            AddWish(r.code, r.proportion, AICostsOf(r.code, slot), WishUnits);
            // A new wish starts 100 above the extra score. The next run replaces this with the
            // waiting-time formula, so the head start lasts for one planning round.
            SetWishScore(r.code, static_cast<uint16_t>(r.extraScore + 100));
        }
    }
}

// Lets one research at a time be wished for: existing wishes are checked first, and a new one is
// added only when none of them survived.
void AIPlayer::PlanResearch() {
    bool kept = false;
    for (int i = 0; i < AIResearchCount && research[i].used; ++i) {
        ResearchRecord& r = research[static_cast<size_t>(i)];
        // The lookup is by code and not by category, so research wished for by PlanUnitKindNeeds
        // also counts here and holds back a second wish.
        if (!HasWish(r.code)) continue;
        if (!r.researched && r.canResearch)
            kept = true;
        else
            RemoveWish(r.code);
    }
    if (kept) return;
    for (int i = 0; i < AIResearchCount && research[i].used; ++i) {
        ResearchRecord& r = research[static_cast<size_t>(i)];
        // The first record that fits wins, so the order of the research table decides and the
        // proportion only becomes the wish's priority.
        if (r.canResearch && !r.researched && !r.pending && r.proportion != 0xFFFF) {
            AddWish(r.code, r.proportion, AICostsOf(r.code, slot), WishResearch);
            return;
        }
    }
}

// Asks for one more of a building kind that already exists but falls short of its quota. The first
// building of a kind is left to the need planners, which is why kinds with none are skipped below.
void AIPlayer::PlanMoreBuildings() {
    if (IsCategoryInProgress(WishMoreBuildings)) return;
    // An open wish stays as long as its kind is allowed, even if another kind has fallen further
    // behind since.
    if (const uint32_t code = FindWishByCategory(WishMoreBuildings)) {
        const BuildingKindRecord* r = FindBuildingKind(code);
        if (r != nullptr && r->allowed) return;
        RemoveWish(code);
    }
    int best = -1;
    int64_t bestValue = 0;
    int bestShort = 0;
    for (int i = 0; i < AIBuildingKindCount && buildingKinds[i].used; ++i) {
        const BuildingKindRecord& r = buildingKinds[static_cast<size_t>(i)];
        if (r.quota <= 0 || !r.allowed || !Buildable(*this, r)) continue;
        const int have = r.own + r.pending;
        if (have < 1 || have >= r.quota) continue;
        // The fill level is measured in 128ths of the quota and the lowest wins: 1 of 4 gives 32,
        // 3 of 4 gives 96. The check above keeps the quota positive, so the division cannot fail.
        int64_t value = static_cast<int64_t>(have) * 128 / r.quota;
        // Higher levels are made to look fuller, so lower ones come first. A level 2 building at 1
        // of 4 counts 32 * 3 = 96, while level 0 keeps its 32.
        if (IsCodeDigit(AICodeLetter(r.code, 3))) value *= AICodeLetter(r.code, 3) - '0' + 1;
        const int shortfall = r.quota - have;
        // On equal fill the larger shortfall wins: 2 of 8 beats 1 of 4, as it lacks six instead of
        // three. If that is equal too, the earlier record stays.
        if (best < 0 || value < bestValue || (value == bestValue && shortfall > bestShort)) {
            best = i;
            bestValue = value;
            bestShort = shortfall;
        }
    }
    if (best < 0) return;
    const uint32_t code = buildingKinds[static_cast<size_t>(best)].code;
    AddWish(code, 90, AICostsOf(code, slot), WishMoreBuildings);
    if (IsCodeDigit(AICodeLetter(code, 3)) && AICodeLetter(code, 3) != '0') SetWishScore(code, 90);
}

// Wishes for a tower of a random allowed kind once the player has a small base and ChooseTowerSite
// has found a place for it.
void AIPlayer::PlanTowers() {
    if (const uint32_t code = FindWishByCategory(WishTowers)) {
        const BuildingKindRecord* r = FindBuildingKind(code);
        if (r != nullptr && r->allowed) return;
        RemoveWish(code);
    }
    int ordinary = 0;
    for (int i = 0; i < AIBuildingKindCount && buildingKinds[i].used; ++i) {
        const BuildingKindRecord& r = buildingKinds[static_cast<size_t>(i)];
        const char b = AICodeLetter(r.code, 1);
        // Kinds with W or R as the second letter do not count towards the three buildings
        // required, so towers cannot justify further towers.
        if (b != 'W' && b != 'R' && Buildable(*this, r)) ordinary += r.own;
    }
    // A first coordinate of 0xFFFF means that no site was found, and then no wish is made.
    if (ordinary < 3 || towerSite[0] == 0xFFFF) return;
    int candidates[AIBuildingKindCount];
    int n = 0;
    for (int i = 0; i < AIBuildingKindCount && buildingKinds[i].used; ++i)
        if (buildingKinds[i].allowed && AICodeLetter(buildingKinds[i].code, 1) == 'W')
            candidates[n++] = i;
    if (n == 0) return;
    // The bonus of -1 turns a roll of 1..n into an index of 0..n-1, so each allowed tower kind has
    // the same chance.
    const uint32_t code =
        buildingKinds[static_cast<size_t>(candidates[RollDice(1, static_cast<int16_t>(n), -1)])]
            .code;
    AddWish(code, 90, AICostsOf(code, slot), WishTowers);
}

namespace {
// A building under way counts as present, so the need planners do not order it a second time.
bool OwnedOrPending(const AIPlayer& p, int b) {
    const BuildingKindRecord& r = p.buildingKinds[static_cast<size_t>(b)];
    return r.own + r.pending > 0;
}

// Gives the index of the building kind that provides the worker, or -1 when there is no worker
// code or no provider. As -1 equals no loop index, the callers can compare without a further
// check.
int WorkerBuilding(const AIPlayer& p) {
    if (p.workerCode < 0) return -1;
    const int64_t provider =
        FindProvidingBuildingForSlot(static_cast<uint32_t>(p.workerCode), p.slot);
    return provider > 0 ? p.BuildingKindIndex(static_cast<uint32_t>(provider)) : -1;
}
}  // namespace

// The needed building's own record decides whether it may be built.
void AIPlayer::PlanUnitKindNeeds() {
    // While a wish of this category is being carried out, neither the wish nor recruitTarget is
    // touched.
    if (IsCategoryInProgress(WishUnitNeeds)) return;
    if (const uint32_t code = FindWishByCategory(WishUnitNeeds)) {
        const BuildingKindRecord* b = FindBuildingKind(code);
        const ResearchRecord* r = FindResearch(code);
        // The code may name a building or a research, so both tables are asked. The wish stays
        // only while the thing is absent, not under way and still obtainable.
        const bool missing = (b != nullptr && b->own + b->pending == 0 && b->allowed) ||
                             (r != nullptr && !r->researched && !r->pending && r->canResearch);
        if (missing) return;
        RemoveWish(code);
    }
    const int workerBuilding = WorkerBuilding(*this);
    // Walks the kinds from the highest proportion down and stops at the first that lacks
    // something, so a lower kind gets no wish until those above it have all they need.
    for (int k = 0; k < AIUnitKindCount && rankedUnits[static_cast<size_t>(k)] >= 0; ++k) {
        const int u = rankedUnits[static_cast<size_t>(k)];
        int bestBuilding = -1, bestScore = 0;
        bool lacks = false;
        for (int b = 0; b < AIBuildingKindCount && buildingKinds[b].used; ++b) {
            if (!buildingKinds[b].unitNeeds[static_cast<size_t>(u)] || OwnedOrPending(*this, b))
                continue;
            // The lack is noted before the allowed check. A kind whose missing building cannot be
            // built yet still becomes the target, though no wish may follow from it.
            lacks = true;
            if (!buildingKinds[b].allowed) continue;
            // The worker's building comes before the others, 220 to 150. Among equals the first in
            // the table stays, because only a higher score replaces it.
            const int score = b == workerBuilding ? 220 : 150;
            if (score > bestScore) bestScore = score, bestBuilding = b;
        }
        int bestResearch = -1;
        for (int r = 0; r < AIResearchCount && research[r].used; ++r) {
            const ResearchRecord& rec = research[static_cast<size_t>(r)];
            // The research marks are read for the first 28 unit kinds only, so later kinds can
            // lack buildings but not research.
            if (u >= 28 || !rec.kindMarks[static_cast<size_t>(u)]) continue;
            if (rec.researched || rec.pending) continue;
            lacks = true;
            if (rec.canResearch && bestResearch < 0) bestResearch = r;
        }
        if (!lacks) continue;
        // The target is set even if nothing can be wished for, because UpdateUnitKindQuotas uses
        // it to count a kind that is not allowed yet.
        recruitTarget = static_cast<int16_t>(u);
        uint32_t code = 0;
        if (bestBuilding >= 0)
            code = buildingKinds[static_cast<size_t>(bestBuilding)].code;
        else if (bestResearch >= 0)
            code = research[static_cast<size_t>(bestResearch)].code;
        if (code != 0) {
            AddWish(code, 100, AICostsOf(code, slot), WishUnitNeeds);
            SetWishScore(code, 100);
        }
        return;
    }
    // This is reached only when no ranked kind lacks anything.
    recruitTarget = -1;
}

// Does for research what PlanUnitKindNeeds does for units, but looks at buildings only. The first
// needed building that is missing and allowed, taken in research order, gets the wish.
void AIPlayer::PlanResearchNeeds() {
    if (IsCategoryInProgress(WishResearchNeeds)) return;
    if (const uint32_t code = FindWishByCategory(WishResearchNeeds)) {
        const BuildingKindRecord* b = FindBuildingKind(code);
        if (b != nullptr && b->own + b->pending == 0 && b->allowed) return;
        RemoveWish(code);
    }
    const int workerBuilding = WorkerBuilding(*this);
    for (int k = 0; k < AIResearchCount && researchOrder[static_cast<size_t>(k)] >= 0; ++k) {
        const int r = researchOrder[static_cast<size_t>(k)];
        const ResearchRecord& rec = research[static_cast<size_t>(r)];
        if (rec.researched || rec.proportion == 0xFFFF) continue;
        for (int b = 0; b < AIBuildingKindCount && buildingKinds[b].used; ++b) {
            const BuildingKindRecord& need = buildingKinds[static_cast<size_t>(b)];
            if (!rec.buildingNeeds[static_cast<size_t>(b)] || OwnedOrPending(*this, b) ||
                !need.allowed)
                continue;
            // A quota of -1 means that there is none, and counts as 0 so that it does not lower
            // the score.
            const int quota = std::max<int>(need.quota, 0);
            // A higher quota makes the building more urgent: a quota of 3 gives 100 + 48 = 148, or
            // 218 for the worker's building. Levels above 0 get a flat 100 instead.
            int score = (b == workerBuilding ? 170 : 100) + 16 * quota;
            if (IsCodeDigit(AICodeLetter(need.code, 3)) && AICodeLetter(need.code, 3) != '0')
                score = 100;
            AddWish(need.code, 80, AICostsOf(need.code, slot), WishResearchNeeds);
            SetWishScore(need.code, static_cast<uint16_t>(score));
            return;
        }
    }
}

// --- Quotas ------------------------------------------------------------------------------------

void AIPlayer::UpdateUnitKindQuotas() {
    static constexpr int Base[7] = {120, 40, 70, 110, 140, 180, 250};
    const int level = AILevel();
    // Levels outside 1..6 use 120. The first table entry is never read and only keeps the index
    // equal to the level.
    const int base = level >= 1 && level <= 6 ? Base[level] : 120;
    std::array<int64_t, AIBuildingKindCount> rate{};
    int64_t total = 0;
    static const char* const Promoted[] = {"AUJX", "AUKX", "AUXX", "AUMX", "AULX", "AUAX"};
    for (int b = 0; b < AIBuildingKindCount && buildingKinds[b].used; ++b) {
        BuildingKindRecord& rec = buildingKinds[static_cast<size_t>(b)];
        rate[static_cast<size_t>(b)] = -1;
        if (!Buildable(*this, rec)) continue;
        int64_t all = 0, producible = 0;
        for (int u = 0; u < AIUnitKindCount && unitKinds[u].used; ++u) {
            const UnitKindRecord& kind = unitKinds[static_cast<size_t>(u)];
            if (kind.proportion == 0xFFFF) continue;
            int64_t provider = FindProvidingBuildingForSlot(kind.code, slot);
            // These kinds arise by promoting another unit, so their demand is credited to "BAGR"
            // whatever the provider lookup says.
            for (const char* p : Promoted)
                if (kind.code == FourCC(p)) provider = FourCC("BAGR");
            if (provider != static_cast<int64_t>(rec.code)) continue;
            all += kind.proportion;
            // The total takes in every used kind, but the rate only kinds that can be trained now
            // or are the current target. Shares of kinds still out of reach therefore lower the
            // quotas instead of passing to other buildings.
            if (kind.allowed || u == recruitTarget) producible += kind.proportion;
        }
        total += all;
        rate[static_cast<size_t>(b)] = producible == 0 ? -1 : producible;
    }
    // Chains of levels share their rate: the strongest level takes the chain's sum.
    for (int b = 0; b < AIBuildingKindCount && buildingKinds[b].used;) {
        int end = b + 1;
        // A chain begins at level 0 and runs on while each next record is one level higher, so the
        // levels of a building must stand next to each other in the table.
        if (AICodeLetter(buildingKinds[b].code, 3) == '0') {
            while (end < AIBuildingKindCount && buildingKinds[end].used &&
                   AICodeLetter(buildingKinds[end].code, 3) ==
                       AICodeLetter(buildingKinds[end - 1].code, 3) + 1)
                ++end;
        }
        if (end - b > 1) {
            int64_t sum = 0, highest = 0;
            int top = -1;
            for (int k = b; k < end; ++k) {
                const int64_t r = std::max<int64_t>(rate[static_cast<size_t>(k)], 0);
                sum += r;
                // On a tie the later, higher level becomes the top of the chain.
                if (r >= highest) highest = r, top = k;
            }
            if (highest > 0) {
                for (int k = b; k < end; ++k) {
                    if (rate[static_cast<size_t>(k)] < 0) continue;
                    // Lower rates are scaled up in proportion. With 20 and 30 the sum is 50: the
                    // top gets 50 and the other 20 * 50 / 30 = 33.
                    rate[static_cast<size_t>(k)] =
                        k == top ? sum : rate[static_cast<size_t>(k)] * sum / highest;
                }
                // Working down from the top, no level keeps a lower rate than the one above it,
                // since it has to be built first. In that example the 33 becomes 50.
                for (int k = end - 2; k >= b; --k)
                    if (rate[static_cast<size_t>(k)] >= 0)
                        rate[static_cast<size_t>(k)] = std::max(rate[static_cast<size_t>(k)],
                                                                rate[static_cast<size_t>(k + 1)]);
            }
        }
        b = end;
    }
    for (int b = 0; b < AIBuildingKindCount && buildingKinds[b].used; ++b) {
        BuildingKindRecord& rec = buildingKinds[static_cast<size_t>(b)];
        const int64_t r = rate[static_cast<size_t>(b)];
        // Without any proportion there is nothing to share out: no quota.
        if (r < 0 || total == 0) {
            rec.quota = -1;
            continue;
        }
        const bool plusTwo =
            rec.code == FourCC("BKE0") || rec.code == FourCC("BKW0") || rec.code == FourCC("BKT0");
        // With a rate of 30, a total of 100 and a base of 120 this is 3600 / 1000 = 3, plus 1, so
        // 4. The three named codes get 5. The result is capped so that it fits 16 bits.
        rec.quota = static_cast<int16_t>(
            std::min<int64_t>(r * base / (10 * total) + (plusTwo ? 2 : 1), INT16_MAX));
    }
}

// Records the cells of the player's living, active keeps, up to the size of the array.
// TallyResourceSites measures site cover against this list, so it has to be filled first.
void AIPlayer::ListFortifications() {
    fortificationCount = 0;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext) {
        if (fortificationCount >= AIFortificationCount || o->IsDead() || o->inactive) continue;
        const uint32_t code = CodeOf(o);
        if (std::find(keepCodes.begin(), keepCodes.end(), static_cast<int32_t>(code)) ==
            keepCodes.end())
            continue;
        int x, y;
        if (!CellOf(o, x, y)) continue;
        fortifications[static_cast<size_t>(fortificationCount++)] = {static_cast<int16_t>(x),
                                                                     static_cast<int16_t>(y)};
    }
    if (keepIndex >= 0) {
        int units = 0, limit = 0;
        Population(slot, units, limit);
        BuildingKindRecord& keep = buildingKinds[static_cast<size_t>(keepIndex)];
        // Keeps are wanted by population room: one more for every full 5 units by which the count
        // passes the limit less 10. With 48 of 50 that is 8 / 5 = 1 more. UpdateUnitKindQuotas
        // writes the same field, so the later call decides.
        keep.quota = static_cast<int16_t>(keep.own + std::max(0, units - limit + 10) / 5);
    }
}

// --- Ranking -------------------------------------------------------------------------------------

void AIPlayer::RankUnitKinds() {
    // Cheapest first by what each kind needs; the worker kind leads.
    std::array<int, AIUnitKindCount> cost{};
    int n = 0;
    unitCostOrder.fill(-1);
    // The worker kind takes the first place with a cost of 0, and the insertion below never moves
    // another kind ahead of it.
    if (workerIndex >= 0) unitCostOrder[static_cast<size_t>(n++)] = workerIndex;
    for (int u = 0; u < AIUnitKindCount && unitKinds[u].used; ++u) {
        if (u == workerIndex) continue;
        int c = 0;
        bool leftOut = false;
        for (int b = 0; b < AIBuildingKindCount && buildingKinds[b].used; ++b) {
            const BuildingKindRecord& rec = buildingKinds[static_cast<size_t>(b)];
            if (!rec.unitNeeds[static_cast<size_t>(u)]) continue;
            // A needed building with K as its second letter weighs as much as ten others, which
            // pushes kinds that depend on one towards the end.
            c += AICodeLetter(rec.code, 1) == 'K' ? 10 : 1;
            // A kind is dropped from the order, and so from the ranking, if it needs a building
            // that is in neither construction list and is not marked as a level or tower.
            if (!InConstructionLists(*this, rec.code) && !rec.levelledOrTower) leftOut = true;
        }
        for (int r = 0; r < AIResearchCount && research[r].used; ++r)
            if (u < 28 && research[static_cast<size_t>(r)].kindMarks[static_cast<size_t>(u)]) ++c;
        if (leftOut) continue;
        cost[static_cast<size_t>(u)] = c;
        int pos = n;
        const int first = workerIndex >= 0 ? 1 : 0;
        // Insertion from the back, moving only past strictly higher costs, so kinds of equal cost
        // keep their table order.
        while (pos > first &&
               cost[static_cast<size_t>(unitCostOrder[static_cast<size_t>(pos - 1)])] > c)
            --pos;
        for (int k = n; k > pos; --k)
            unitCostOrder[static_cast<size_t>(k)] = unitCostOrder[static_cast<size_t>(k - 1)];
        unitCostOrder[static_cast<size_t>(pos)] = static_cast<int16_t>(u);
        ++n;
    }
    // Research by what it needs, the same way.
    researchOrder.fill(-1);
    std::array<int, AIResearchCount> rcost{};
    int m = 0;
    for (int r = 0; r < AIResearchCount && research[r].used; ++r) {
        int c = 0;
        for (int b = 0; b < AIBuildingKindCount && buildingKinds[b].used; ++b)
            if (research[static_cast<size_t>(r)].buildingNeeds[static_cast<size_t>(b)])
                c += AICodeLetter(buildingKinds[static_cast<size_t>(b)].code, 1) == 'K' ? 10 : 1;
        rcost[static_cast<size_t>(r)] = c;
        int pos = m;
        while (pos > 0 &&
               rcost[static_cast<size_t>(researchOrder[static_cast<size_t>(pos - 1)])] > c)
            --pos;
        for (int k = m; k > pos; --k)
            researchOrder[static_cast<size_t>(k)] = researchOrder[static_cast<size_t>(k - 1)];
        researchOrder[static_cast<size_t>(pos)] = static_cast<int16_t>(r);
        ++m;
    }
    // The ranked list: by proportion, highest first, ties in cost order.
    rankedUnits.fill(-1);
    std::array<bool, AIUnitKindCount> taken{};
    int k = 0;
    for (; k < AIUnitKindCount; ++k) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            const int u = unitCostOrder[static_cast<size_t>(i)];
            if (taken[static_cast<size_t>(u)] ||
                unitKinds[static_cast<size_t>(u)].proportion == 0xFFFF)
                continue;
            // The candidates are read in cost order and only a higher proportion replaces the
            // best, which is how ties fall to the cheaper kind.
            if (best < 0 || unitKinds[static_cast<size_t>(u)].proportion >
                                unitKinds[static_cast<size_t>(best)].proportion)
                best = u;
        }
        if (best < 0) break;
        taken[static_cast<size_t>(best)] = true;
        rankedUnits[static_cast<size_t>(k)] = static_cast<int16_t>(best);
    }
    // With the default personality some proportions are altered at random, so that players
    // with the same personality differ; a proportion stays within 0..0xFFFE ("used").
    const AISettings* settings = Settings();
    if (settings != nullptr && settings->KindTableSwitch() == 0xFFFF && k > 1) {
        // With a personalNumber of 50 and 11 ranked kinds this gives 5 sides, and so 0 to 4
        // changes. The lower bound of 1 keeps the die valid.
        const int sides = std::max(1, personalNumber * (k - 1) / 100);
        const int picks = RollDice(1, static_cast<int16_t>(sides), 0) - 1;
        for (int i = 0; i < picks; ++i) {
            // The roll starts at 1, so the top-ranked kind at index 0 keeps its proportion. The
            // others shift by -39 to +40, and the list is not sorted again afterwards.
            const int entry = RollDice(1, static_cast<int16_t>(k - 1), 0);
            UnitKindRecord& r =
                unitKinds[static_cast<size_t>(rankedUnits[static_cast<size_t>(entry)])];
            const int changed = r.proportion + RollDice(1, 80, -40);
            r.proportion = static_cast<uint16_t>(std::clamp(changed, 0, 0xFFFE));
        }
    }
}
