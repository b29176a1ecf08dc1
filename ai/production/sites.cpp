// The computer player's resource sites and where it wants a tower.

#include <algorithm>
#include <vector>

#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"
#include "ai/world_reads/ai_world.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/technology/tech_records.h"
#include "world/types/building_types.h"

using namespace ai_world;

// Keeps the player's resource site records in step with the world and derives from them where
// workers and towers are wanted. TallyResourceSites refreshes the list first, then sums value,
// places and workers per resource, and marks sites that no keep covers. For that it reads the
// fortification cells, so those must be listed beforehand. ChooseTowerSite is independent of the
// sites: it scores the player's own buildings and leaves the best cell in towerSite, or 0xFFFF if
// there is none.
void AIPlayer::RefreshSiteList() {
    SiteNode** link = &sites;
    while (*link != nullptr) {
        SiteNode* s = *link;
        Building* b = BuildingOf(ObjectById(s->id));
        if (b == nullptr || b->IsDead()) {
            *link = s->next;
            delete s;
            continue;
        }
        // Both flags change only when ownership does. On capture the claim has served its purpose;
        // on loss the count of assigned workers is dropped as well, as they can no longer fill
        // places there.
        if (b->owner == slot && !s->own) {
            s->own = 1;
            s->claimed = 0;
        } else if (b->owner != slot && s->own) {
            s->own = 0;
            s->assigned = 0;
            s->claimed = 0;
        }
        s->depleted = b->exhausted ? 1 : 0;
        // An exhausted site is reported as full with 8 workers, so ChooseUnitTask sends nobody to
        // it.
        s->workerCount = s->depleted ? 8 : static_cast<uint8_t>(std::max<int>(b->garrisonCount, 0));
        link = &s->next;
    }
}

// Rebuilds the four totals from zero on each call, so a site that changed hands is not counted
// twice.
void AIPlayer::TallyResourceSites() {
    RefreshSiteList();
    resources.siteValue.fill(0);
    resources.pendingValue.fill(0);
    resources.capacity.fill(0);
    resources.workers.fill(0);
    const bool upgraded = IsUpgradeAvailable(slot, tess::bytes::FourCC("PIBX"));
    for (SiteNode* s = sites; s != nullptr; s = s->next) {
        // Resource numbers above 3 fall into the last slot, which keeps the index inside the
        // arrays.
        const size_t r = std::min<size_t>(s->resource, 3);
        int value = 1;
        if (!s->depleted) {
            // The upgrade adds 1 to a working site of level 1 to 3: a level 2 site is worth 4, or
            // 5 with it. Exhausted sites and other levels stay at 1.
            switch (s->level) {
                case 1:
                    value = 2 + upgraded;
                    break;
                case 2:
                    value = 4 + upgraded;
                    break;
                case 3:
                    value = 8 + upgraded;
                    break;
                default:
                    value = 1;
                    break;
            }
        }
        s->freeUnguarded = 0;
        if (s->own) {
            resources.siteValue[r] = static_cast<uint8_t>(resources.siteValue[r] + value);
            // An exhausted site still adds its value of 1 but offers no places, so PlanWorkers
            // does not train workers for it.
            if (!s->depleted) {
                resources.capacity[r] = static_cast<uint8_t>(resources.capacity[r] + 8);
                resources.workers[r] = static_cast<uint8_t>(resources.workers[r] + s->workerCount);
            }
        } else if (s->claimed) {
            resources.pendingValue[r] = static_cast<uint8_t>(resources.pendingValue[r] + value);
        } else if (!s->depleted) {
            bool guarded = false;
            for (int k = 0; k < fortificationCount; ++k)
                if (Chebyshev(s->x, s->y, fortifications[static_cast<size_t>(k)][0],
                              fortifications[static_cast<size_t>(k)][1]) <= 22)
                    guarded = true;
            s->freeUnguarded = guarded ? 0 : 1;
        }
    }
    // Totals from 4 to 8 are raised by 6, so two level 1 sites without the upgrade, 2 + 2 = 4,
    // count as 10. Pending values are left as they are.
    for (auto& v : resources.siteValue)
        if (v >= 4 && v <= 8) v = static_cast<uint8_t>(v + 6);
}

void AIPlayer::ChooseTowerSite() {
    static constexpr int Caps[7] = {13, 3, 7, 13, 20, 30, 45};
    const int level = AILevel();
    const int cap = level >= 0 && level <= 6 ? Caps[level] : 13;
    // The old site is cleared before any early return, so PlanTowers never acts on a stale one.
    towerSite = {0xFFFF, 0xFFFF};
    const AISettings* settings = Settings();
    ObjectRegistry* registry = GetObjectRegistry();
    if (settings == nullptr || registry == nullptr) return;
    std::vector<std::array<int, 2>> points;
    int own = 0;
    for (int side = 0; side < SideCount; ++side) {
        // Allied towers count as cover for the score, but only the player's own count towards the
        // cap.
        if (!Allied(slot, side)) continue;
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            const uint32_t code = CodeOf(o);
            if (o->kind != ObjectKindBuildingValue || AICodeLetter(code, 1) != 'W' ||
                AICodeLetter(code, 2) != 'T' || o->IsDead())
                continue;
            int x, y;
            if (!CellOf(o, x, y)) continue;
            points.push_back({x, y});
            if (side == slot) ++own;
        }
    }
    // Cells held for towers under way count like standing ones, so the next site moves away from
    // them.
    for (const auto& cell : towerCells) {
        if (cell[0] == 0xFFFF) continue;
        points.push_back({cell[0], cell[1]});
        ++own;
    }
    if (own >= cap) return;
    const bool tables = settings->KindTableSwitch() < 0xFFFF;
    int bestScore = 0;
    for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext) {
        if (!IsFinishedBuilding(o)) continue;
        const uint32_t code = CodeOf(o);
        if (AICodeLetter(code, 1) == 'W' && AICodeLetter(code, 2) == 'T') continue;
        int weight = -1;
        // A personality with its own tables can name a weight per building code. A listed weight
        // of 0 also counts and rules the building out, because only a negative weight falls
        // through to the roles.
        if (tables) {
            for (int i = 0; i < TowerNeedEntries; ++i) {
                const size_t at = ai_settings::TowerNeedTable + i * ai_settings::TableEntrySize;
                if (tess::bytes::LoadU32(&settings->body[at]) == code)
                    weight = settings->TowerNeedWeight(i) * 5;
            }
        }
        if (weight < 0) {
            const int index = FindBuildingCfgIndex(code);
            // A code without a configuration index is clamped into the role table. The strongest
            // single role sets the weight; roles are not added up.
            const auto& role =
                roles[static_cast<size_t>(std::clamp(index, 0, AIBuildingTypeRoles - 1))];
            weight = std::max({role[0] * settings->Byte(ai_settings::TowerWeightKeep),
                               role[4] * settings->Byte(ai_settings::TowerWeightResource),
                               role[1] * settings->Byte(ai_settings::TowerWeightUnitProducer),
                               role[2] * settings->Byte(ai_settings::TowerWeightOtherProducer)});
        }
        // Each full 64 of weight asks for one tower within 12 cells, so a weight of 200 asks for 3
        // and anything below 64 for none.
        const int need = weight / 64;
        if (need < 1) continue;
        int x, y;
        if (!CellOf(o, x, y)) continue;
        int near = 0, nearest = 100000;
        for (const auto& p : points) {
            const int d = Chebyshev(x, y, p[0], p[1]);
            if (d <= 12) ++near;
            nearest = std::min(nearest, d);
        }
        // The score is the unmet share of the need. With 3 wanted and 1 near it is 4 * (200 / 4) =
        // 200; once the need is met it is 0 or less and cannot win.
        int score = 4 * (100 * (need - near) / (need + 1));
        // Distance to the nearest tower adds a little, 10 points at 40 cells. With no towers at
        // all the starting value of 100000 would swamp the score, so it is left out.
        if (score > 0 && !points.empty()) score += nearest / 4;
        if (score > bestScore) {
            bestScore = score;
            towerSite = {static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
        }
    }
}
