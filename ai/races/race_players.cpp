// The race classes of the computer player and their production plans.

#include "ai/races/race_players.h"

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "world/buildings/production_costs.h"

using tess::bytes::FourCC;

std::unique_ptr<AIPlayer> CreateRacePlayer(int race, int slot) {
    switch (race) {
        case 0:
            return std::make_unique<HumanAIPlayer>(slot);
        case 1:
            return std::make_unique<DwarfAIPlayer>(slot);
        case 2:
            return std::make_unique<UndeadAIPlayer>(slot);
        case 3:
            return std::make_unique<BarbarianAIPlayer>(slot);
        case 4:
            return std::make_unique<MinotaurAIPlayer>(slot);
        case 5:
            return std::make_unique<OrcAIPlayer>(slot);
        case 6:
            return std::make_unique<HighElfAIPlayer>(slot);
        case 7:
            return std::make_unique<FeyAIPlayer>(slot);
        case 8:
            return std::make_unique<WoodElfAIPlayer>(slot);
        case 9:
            return std::make_unique<DarkElfAIPlayer>(slot);
        case 10:
            return std::make_unique<DaemonAIPlayer>(slot);
        case 11:
            return std::make_unique<DarkDwarfAIPlayer>(slot);
        default:
            return nullptr;
    }
}

// The crystal bonus grows with the workers; it holds at 255 rather than wrapping, so that more
// workers never lower it.
void ElvenAIPlayer::RunProductionPlan() {
    const int n = workerIndex >= 0 ? unitKinds[static_cast<size_t>(workerIndex)].own : 0;
    int factor;
    switch (AILevel()) {
        case 3:
        case 4:
            factor = 3;
            break;
        case 5:
            factor = 4;
            break;
        case 6:
            factor = 8;
            break;
        default:
            factor = 1;
            break;
    }
    const int value = resources.siteValue[2] + factor * n;
    resources.siteValue[2] = static_cast<uint8_t>(std::min(value, 255));
    AIPlayer::RunProductionPlan();
}

namespace {
constexpr const char* LineCodes[UndeadLineLength] = {"AUIX", "AUJX", "AUKX", "AUXX",
                                                     "AULX", "AUMX", "AUAX"};
enum LineIndex { I = 0, J = 1, K = 2, X = 3, L = 4, M = 5, A = 6 };
// Each promoted code and the code it is promoted from.
constexpr int Below[UndeadLineLength] = {-1, I, I, K, J, J, L};
}  // namespace

void UndeadAIPlayer::FindPromotionKinds() {
    for (int k = 0; k < UndeadLineLength; ++k) {
        const int index = UnitKindIndex(FourCC(LineCodes[k]));
        if (index >= 0) line[static_cast<size_t>(k)] = index;
    }
    ready = 1;
}

// A kind of the line whose code the race lacks is left out of every pair.
void UndeadAIPlayer::LinkPromotionShares() {
    static constexpr int Pairs[6][2] = {{A, L}, {L, J}, {M, J}, {X, K}, {K, I}, {J, I}};
    for (const auto& pair : Pairs) {
        const int high = line[static_cast<size_t>(pair[0])],
                  low = line[static_cast<size_t>(pair[1])];
        if (high < 0 || low < 0) continue;
        UnitKindRecord& h = unitKinds[static_cast<size_t>(high)];
        UnitKindRecord& l = unitKinds[static_cast<size_t>(low)];
        if (h.proportion < 0xFFFF && l.proportion == 0xFFFF) {
            l.proportion = 0;
            // A kind that is itself only wanted for what it becomes passes that want on down
            // the line, so that every base kind under a wanted kind is made.
            l.extraScore = static_cast<int16_t>(h.proportion > 0 ? h.proportion : h.extraScore);
        }
    }
}

void UndeadAIPlayer::AfterProportions() {
    if (!ready) FindPromotionKinds();
    LinkPromotionShares();
}

std::array<int32_t, 4> UndeadAIPlayer::PlanningCosts(const Wish& wish, uint16_t category) {
    std::array<int32_t, 4> costs = AIPlayer::PlanningCosts(wish, category);
    if (category != WishUnits) return costs;
    int k = -1;
    for (int i = 0; i < UndeadLineLength; ++i)
        if (wish.code == FourCC(LineCodes[i])) k = i;
    if (k < 0) return costs;
    for (int below = Below[k]; below >= 0; below = Below[below]) {
        ProductionCost cost;
        GetProductionCost(FourCC(LineCodes[below]), -1, slot, cost);
        for (size_t r = 0; r < 4; ++r) costs[r] += cost.costs[r];
    }
    return costs;
}

void UndeadAIPlayer::RunProductionPlan() {
    if (!ready) FindPromotionKinds();
    ComputeResourceWeights();
    for (Wish* w = wishes; w != nullptr; w = w->next) {
        if (UnitKindRecord* u = FindUnitKind(w->code))
            u->wait = 0;
        else if (BuildingKindRecord* b = FindBuildingKind(w->code))
            b->wait = 0;
        else if (ResearchRecord* r = FindResearch(w->code))
            r->wait = 0;
    }
    for (uint16_t category : {WishWorkers, WishTowers, WishUnits, WishResearch, WishUnitNeeds,
                              WishResearchNeeds, WishMoreBuildings}) {
        PlanCategory(category, 1);
        if (category != WishUnits) continue;
        // The base kinds are started as often as the kinds promoted from them are wanted.
        static constexpr int Combine[6][2] = {{L, A}, {J, L}, {J, M}, {K, X}, {I, J}, {I, K}};
        for (const auto& pair : Combine) {
            const int lo = line[static_cast<size_t>(pair[0])],
                      hi = line[static_cast<size_t>(pair[1])];
            if (lo < 0 || hi < 0) continue;
            int32_t& wl = unitKinds[static_cast<size_t>(lo)].wait;
            const int32_t wh = unitKinds[static_cast<size_t>(hi)].wait;
            if (wl == -1 || wh == -1) continue;
            const int64_t sum =
                3000000 / std::max<int32_t>(1, wl) + 3000000 / std::max<int32_t>(1, wh);
            wl = static_cast<int32_t>(3000000 / std::max<int64_t>(sum, 1));
        }
    }
}
