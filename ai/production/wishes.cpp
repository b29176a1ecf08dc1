// The computer player's wishes (what it wants to have, a pool of 60 sorted by priority), when a
// wish may start, and the production plan that turns competing wishes into waiting intervals.

#include <algorithm>

#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"
#include "ai/world_reads/ai_world.h"
#include "world/sides/side_records.h"
#include "world/types/type_records.h"

namespace {
// Resources in the order the affordability test looks at them: gold, stone, metal, crystal.
constexpr int AffordOrder[4] = {ResourceGold, ResourceStone, ResourceMetal, ResourceCrystal};
}  // namespace

// Every call sets the replan flag, even for a code that leads to no record. Codes beginning with
// 'R' stop there, so their timing fields stay as they are. Other codes are looked up as unit, then
// building, then research.
void AIPlayer::MarkWished(uint32_t code, bool started) {
    replan = 1;
    const char first = AICodeLetter(code, 0);
    if (first == 'R') return;
    int32_t* lastStart = nullptr;
    int32_t* wait = nullptr;
    bool unit = false;
    if (UnitKindRecord* u = FindUnitKind(code)) {
        lastStart = &u->lastStart;
        wait = &u->wait;
        unit = true;
    } else if (BuildingKindRecord* b = FindBuildingKind(code)) {
        lastStart = &b->lastStart;
        wait = &b->wait;
    } else if (ResearchRecord* r = FindResearch(code)) {
        lastStart = &r->lastStart;
        wait = &r->wait;
    }
    if (lastStart == nullptr) return;
    // Setting a unit's last start 600000 back lets the test in MayStart pass at once for any wait
    // below that. The wait itself is not touched here, only on removal, where -1 marks the kind as
    // having no plan.
    if (started) {
        // A new unit wish is not held back by its kind's last start; a building waits from now.
        *lastStart = unit ? now - 600000 : now;
    } else {
        *wait = -1;
    }
}

void AIPlayer::AddWish(uint32_t code, int priority, const std::array<int16_t, 4>& costs,
                       uint16_t category) {
    // A resource is checked against the stock only while its SiteCount is below 8. With a cost of
    // 300, a stock of 200 and a count of 7 the call ends without a trace, and even an existing
    // wish gets no extra priority; with a count of 8 it goes on.
    for (int resource : AffordOrder) {
        if (SiteCount(resource) < 8 &&
            costs[static_cast<size_t>(resource)] > GetSideResourceStock(slot, resource))
            return;
    }
    // A code has one wish at most: a repeated request adds its priority and merges its category
    // bits, while the costs and initialPriority of the first request stay.
    if (Wish* wish = FindWish(code)) {
        wish->priority = static_cast<int16_t>(wish->priority + priority);
        wish->category = static_cast<uint16_t>(wish->category | category);
        MarkWished(code, true);
        return;
    }
    Wish* node = nullptr;
    for (auto& w : wishPool) {
        if (!w.inUse) {
            node = &w;
            break;
        }
    }
    // With the pool full the wish is dropped, and no replan is asked for.
    if (node == nullptr) return;
    *node = Wish{};
    node->inUse = 1;
    node->code = code;
    node->priority = static_cast<int16_t>(priority);
    node->initialPriority = static_cast<int16_t>(priority);
    node->costs = costs;
    node->category = category;
    // Walking the links rather than the nodes makes insertion at the head no special case. Equal
    // priorities keep their order of arrival: a new 5 in 9, 5, 5, 2 goes in just before the 2.
    Wish** link = &wishes;
    while (*link != nullptr && (*link)->priority >= node->priority) link = &(*link)->next;
    node->next = *link;
    *link = node;
    MarkWished(code, true);
}

void AIPlayer::RemoveWish(uint32_t code) {
    for (Wish** link = &wishes; *link != nullptr; link = &(*link)->next) {
        if ((*link)->code != code) continue;
        Wish* node = *link;
        *link = node->next;
        // The slot is free for AddWish from here on, so a Wish pointer kept from earlier may soon
        // describe another wish.
        node->inUse = 0;
        node->next = nullptr;
        MarkWished(code, false);
        return;
    }
}

Wish* AIPlayer::FindWish(uint32_t code) {
    for (Wish* w = wishes; w != nullptr; w = w->next)
        if (w->code == code) return w;
    return nullptr;
}

// Any shared bit counts as a match, the first wish in list order wins, and 0 means none was found.
uint32_t AIPlayer::FindWishByCategory(uint16_t mask) const {
    for (const Wish* w = wishes; w != nullptr; w = w->next)
        if (w->category & mask) return w->code;
    return 0;
}

void AIPlayer::SetWishScore(uint32_t code, uint16_t score) {
    if (Wish* w = FindWish(code)) w->score = score;
}

// A wish moved this way lands behind those of equal priority, even if its own priority did not
// change. The kind's last start and wait are left alone.
void AIPlayer::SetWishPriority(uint32_t code, int priority, bool replanNow) {
    Wish* w = FindWish(code);
    if (w == nullptr) return;
    // Re-sort: unlink, then insert again by the new priority.
    for (Wish** link = &wishes; *link != nullptr; link = &(*link)->next) {
        if (*link == w) {
            *link = w->next;
            break;
        }
    }
    w->priority = static_cast<int16_t>(priority);
    Wish** link = &wishes;
    while (*link != nullptr && (*link)->priority >= w->priority) link = &(*link)->next;
    w->next = *link;
    *link = w;
    if (replanNow) replan = 1;
}

// The first wish in list order that shares a bit with the mask decides; later ones are not looked
// at.
bool AIPlayer::IsCategoryInProgress(uint16_t mask) const {
    for (const Wish* w = wishes; w != nullptr; w = w->next)
        if (w->category & mask) return w->inProgress != 0;
    return false;
}

void AIPlayer::SetWishInProgress(uint32_t code, bool on) {
    if (Wish* w = FindWish(code)) w->inProgress = on ? 1 : 0;
}

int AIPlayer::WishCount() const {
    int n = 0;
    for (const Wish* w = wishes; w != nullptr; w = w->next) ++n;
    return n;
}

int AIPlayer::CountOrdinaryBuildings() const {
    int n = 0;
    // Used records must sit together at the front of the array, since the first unused one ends
    // the count.
    for (int i = 0; i < AIBuildingKindCount && buildingKinds[i].used; ++i) {
        const char b = AICodeLetter(buildingKinds[i].code, 1);
        if (b == 'R' || b == 'W') continue;
        n += buildingKinds[i].own + buildingKinds[i].pending;
    }
    return n;
}

bool AIPlayer::MayStart(uint32_t code) {
    // With fewer than three ordinary buildings, owned or pending, no waiting applies, not even to
    // codes without a record.
    if (CountOrdinaryBuildings() < 3) return true;
    int32_t* lastStart = nullptr;
    int32_t* wait = nullptr;
    const char first = AICodeLetter(code, 0);
    if (first == 'A') {
        if (UnitKindRecord* u = FindUnitKind(code)) lastStart = &u->lastStart, wait = &u->wait;
    } else if (first == 'B') {
        if (BuildingKindRecord* b = FindBuildingKind(code))
            lastStart = &b->lastStart, wait = &b->wait;
    } else if (first == 'P' || first == 'R') {
        if (ResearchRecord* r = FindResearch(code)) lastStart = &r->lastStart, wait = &r->wait;
    }
    if (wait == nullptr) return false;
    // Asking changes state here: the first question after a removal is answered yes and sets a
    // wait of 50000, so the next one is judged by time. Codes beginning with "BK" are refused
    // until a plan gives them a wait.
    if (*wait == -1) {
        if (first == 'B' && AICodeLetter(code, 1) == 'K') return false;
        *wait = 50000;
        return true;
    }
    // The comparison is strict: a last start at 1000000 with a wait of 50000 allows a start from
    // 1050001.
    return now > *lastStart + *wait;
}

// --- Budgets and weights -------------------------------------------------------------------------

int AIPlayer::CategoryBudget(uint16_t category) const {
    // The budget is a divisor in PlanCategory, so a larger one means shorter waits. Settings with
    // a nonzero switch byte replace the table altogether.
    const AISettings* settings = Settings();
    if (settings != nullptr && settings->Byte(ai_settings::CustomBudgetSwitch) != 0) {
        const int army = settings->Byte(ai_settings::ArmyBudgetBase);
        const int researchBase = settings->Byte(ai_settings::ResearchBudgetBase);
        // This byte is both switch and amount: 40 turns the custom budgets on and gives
        // WishMoreBuildings 40 * 15 / 10 = 60.
        const int custom = settings->Byte(ai_settings::CustomBudgetSwitch);
        switch (category) {
            case WishUnits:
                return army * 250 / 100;
            case WishResearch:
                return researchBase * 15 / 10;
            case WishUnitNeeds:
                return army * 130 / 100;
            case WishResearchNeeds:
                return researchBase;
            case WishMoreBuildings:
                return custom * 15 / 10;
            case WishTowers:
                return settings->Byte(ai_settings::TowerBudget);
            case WishWorkers:
                return settings->Byte(ai_settings::WorkerBudgetBase) * 150 / 100;
            default:
                return 0xFFFF;
        }
    }
    // The row is the number of the category's bit and the column is the level less one: category 1
    // << 2 at level 4 reads 140. A value that is not exactly one of the seven bits gets 60.
    static constexpr int Table[7][6] = {
        {10, 30, 60, 100, 150, 210}, {10, 20, 40, 60, 100, 150},  {15, 35, 70, 140, 280, 560},
        {10, 35, 70, 140, 280, 560}, {10, 30, 60, 120, 240, 480}, {0, 35, 70, 140, 280, 560},
        {10, 30, 60, 85, 120, 150},
    };
    const int level = AILevel();
    if (level < 1 || level > 6) return 0xFFFF;
    int row = -1;
    for (int bit = 0; bit < 7; ++bit)
        if (category == (1 << bit)) row = bit;
    return row < 0 ? 60 : Table[row][level - 1];
}

int AIPlayer::SiteCount(int resource) const {
    if (resource < 0 || resource > 3) return 0;
    const int count = resources.siteValue[static_cast<size_t>(resource)] +
                      resources.workers[static_cast<size_t>(resource)];
    int cap;
    // The cap limits how far income can shorten the waits at lower levels: a count of 30 becomes
    // 20 at level 1, and stays 30 at level 6, which has no cap.
    switch (AILevel()) {
        case 1:
            cap = 20;
            break;
        case 3:
            cap = 50;
            break;
        case 4:
            cap = 75;
            break;
        case 5:
            cap = 100;
            break;
        case 6:
            return count;
        default:
            cap = 35;
            break;
    }
    return std::min(count, cap);
}

// The sums run in 32 bits and are held to 16 bits afterwards (cost x priority overflowed them).
void AIPlayer::ComputeResourceWeights() {
    std::array<int32_t, 4> sums{};
    for (const Wish* w = wishes; w != nullptr; w = w->next) {
        bool found = false;
        const int value = ai_world::ArmyValueOfCode(w->code, ArmyField::ProductionTime, &found);
        const bool unit = FindUnitKind(w->code) != nullptr;
        for (size_t r = 0; r < 4; ++r) {
            const int32_t product = static_cast<int32_t>(w->costs[r]) * w->priority;
            if (unit) {
                // The fallback of 20 also covers a production time of zero, which would otherwise
                // be a division by zero.
                const int divisor = found && value != 0 ? value : 20;
                sums[r] += product / divisor;
            } else {
                sums[r] += product >> 8;
            }
        }
    }
    for (auto& s : sums) s = std::clamp<int32_t>(s, -32768, 32767);
    const int32_t largest = *std::max_element(sums.begin(), sums.end());
    // Without any demand, as with an empty list, the previous weights stay in force.
    if (largest == 0) return;
    for (size_t r = 0; r < 4; ++r) {
        // Weights are percentages of the largest sum: 400 and 200 give 100 and 50. The extra 105
        // lifts a resource with a SiteCount below 4 over every well-supplied one, as 0 + 105 still
        // beats 100.
        int32_t weight = 100 * sums[r] / largest;
        if (SiteCount(static_cast<int>(r)) < 4) weight += 105;
        resourceWeights[r] = static_cast<int16_t>(std::clamp<int32_t>(weight, -32768, 32767));
    }
}

namespace {
int32_t* WaitOf(AIPlayer& p, uint32_t code) {
    if (UnitKindRecord* u = p.FindUnitKind(code)) return &u->wait;
    if (BuildingKindRecord* b = p.FindBuildingKind(code)) return &b->wait;
    if (ResearchRecord* r = p.FindResearch(code)) return &r->wait;
    return nullptr;
}
}  // namespace

// UndeadAIPlayer has its own version, which adds the costs of the kinds a unit is promoted from,
// hence the 32-bit result.
std::array<int32_t, 4> AIPlayer::PlanningCosts(const Wish& wish, uint16_t) {
    return {wish.costs[0], wish.costs[1], wish.costs[2], wish.costs[3]};
}

void AIPlayer::PlanCategory(uint16_t category, int termBonus) {
    // These sums are the competition for each resource: the priorities of all wishes in the
    // category that cost any of it.
    std::array<int32_t, 4> sums{};
    for (const Wish* w = wishes; w != nullptr; w = w->next) {
        if (!(w->category & category)) continue;
        for (size_t r = 0; r < 4; ++r)
            if (w->costs[r] > 0) sums[r] += w->priority;
    }
    const int budget = CategoryBudget(category);
    for (Wish* w = wishes; w != nullptr; w = w->next) {
        // MR00 still counts in the sums above, but is given no wait here.
        if (!(w->category & category) || w->code == tess::bytes::FourCC("MR00")) continue;
        const std::array<int32_t, 4> costs = PlanningCosts(*w, category);
        int64_t largest = 0;
        for (size_t r = 0; r < 4; ++r) {
            int64_t term;
            if (w->priority == 0) {
                term = r == ResourceCrystal ? 1000 : 10000;
            } else {
                const int64_t scaled =
                    static_cast<int64_t>(SiteCount(static_cast<int>(r))) * budget / 100;
                // The wait grows with cost and competition and shrinks with income, budget and the
                // wish's own priority. Cost 100, sum 30, SiteCount 20, budget 150 and priority 10
                // give 3000 / 301 = 9, so a wait of 36000 if this is the largest term. The + 1
                // keeps the divisor above zero when there is no income.
                term = static_cast<int64_t>(costs[r]) * sums[r] / (scaled * w->priority + 1);
            }
            term += termBonus;
            // The scarcest resource sets the pace, so the terms are not added up.
            largest = std::max(largest, term);
        }
        int32_t* wait = WaitOf(*this, w->code);
        if (wait != nullptr && *wait >= 0) {
            *wait = static_cast<int32_t>(std::min<int64_t>(largest * 4000, INT32_MAX));
        }
    }
}

void AIPlayer::PlanProduction() {
    // The reset has to come first, because PlanCategory passes over a wait of -1 left by
    // RemoveWish.
    for (Wish* w = wishes; w != nullptr; w = w->next)
        if (int32_t* wait = WaitOf(*this, w->code)) *wait = 0;
    // A wish in several categories is planned once for each, and the last one in this order sets
    // its wait.
    for (uint16_t category : {WishWorkers, WishTowers, WishUnits, WishResearch, WishUnitNeeds,
                              WishResearchNeeds, WishMoreBuildings})
        PlanCategory(category);
}

// ElvenAIPlayer raises its crystal siteValue before calling this, so both steps see the bonus
// through SiteCount.
void AIPlayer::RunProductionPlan() {
    ComputeResourceWeights();
    PlanProduction();
}
