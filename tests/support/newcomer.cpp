// A person new to the game, played by a script of the clicks the screens offer.

#include "tests/support/newcomer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "scenario/battle/battle_world.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/buildings/records_from_types.h"
#include "world/buildings/work_orders.h"
#include "world/conversion/hold_abilities.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

namespace headless {
namespace {

constexpr uint16_t KeepKind = 4;
constexpr uint16_t BarracksKind = 2;
// Enemies this close (cells, either axis) to the keep are at the person's home.
constexpr int HomeReach = 16;
// The hero takes the mines no further than this from the keep.
constexpr int MineReach = 24;
constexpr int WorkersWanted = 2;
constexpr int FightersBeforeTheAttack = 8;
constexpr int FightersWhoFightOn = 3;

int CellDistance(const WorldObject* a, int x, int y) {
    return std::max(std::abs(a->sprite->cellX - x), std::abs(a->sprite->cellY - y));
}
bool Standing(const WorldObject* o) {
    return o != nullptr && o->inactive == 0 && !o->IsDead() && o->sprite != nullptr;
}
bool Affordable(int side, uint32_t code, uint32_t builderCode) {
    ProductionCost price;
    if (!GetProductionCost(code, builderCode, side, price)) return false;
    for (int k = 0; k < 4; ++k) {
        if (GetSideRecord(side)->stocks[static_cast<size_t>(k)] < price.costs[k]) return false;
    }
    return true;
}
bool Idle(const Unit* u) {
    return u->orders.head == nullptr;
}
void Attack(Unit* u, WorldObject* target) {
    OrderTarget(u, target, NoSpeedOverride, 0, 0, QueueReplace, false, nullptr);
}
void MoveTo(Unit* u, int x, int y) {
    OrderMoveTo(u, static_cast<uint16_t>(x), static_cast<uint16_t>(y), NoSpeedOverride, 0, 0,
                QueueReplace, false, nullptr);
}

// A person new to the game on side 0, giving the orders the screens' clicks give: the hero puts
// up the keep where it stands and stays at home to fight whoever comes there; the keep's Hold
// takes the mines around it and the hero's Hold the nearest ones; the keep trains a few workers,
// one puts up a barracks, which trains fighters; with eight of them the person sends them at the
// computer's hero, troops and workers where they meet them, at its keep, and then at whatever the
// computer still owns; fewer than three left walk home and wait for the next eight.
class Newcomer {
public:
    // One look at the battle, once a second of game time.
    void Think(uint32_t gameMs) {
        now_ = gameMs;
        Unit* hero = const_cast<Unit*>(GetSideHeroUnit(0));
        if (hero != nullptr && hero->IsDead()) hero = nullptr;
        if (keepCode_ == 0 && hero != nullptr) LearnCodes(hero);
        Building* keep = Own(keepCode_);
        if (keep == nullptr) {
            if (hero != nullptr && Idle(hero)) PutUp(hero, keepCode_, hero, 3, 12);
            return;
        }
        homeX_ = keep->sprite->cellX, homeY_ = keep->sprite->cellY;
        if (!IsBuildingFinished(keep)) return;
        if (GetConversionPercent(keep) == 0 && Every(keepHoldMs_, 10000))
            HoldUnitsAroundBuilding(keep);
        if (Count(workerCode_) < WorkersWanted && keep->ProductionCode() == 0 &&
            Affordable(0, workerCode_, keepCode_))
            OnProductionChoice({3, 0, keep->id, workerCode_});
        Building* barracks = Own(barracksCode_);
        if (barracks == nullptr && Affordable(0, barracksCode_, 0) && Every(barracksMs_, 15000)) {
            Unit* builder = IdleWorker();
            if (builder == nullptr) builder = hero;
            if (builder != nullptr) PutUp(builder, barracksCode_, keep, 6, 16);
        }
        if (barracks != nullptr && IsBuildingFinished(barracks) &&
            barracks->ProductionCode() == 0 && Affordable(0, fighterCode_, barracksCode_))
            OnProductionChoice({3, 0, barracks->id, fighterCode_});
        const std::vector<Unit*> fighters = Units(fighterCode_);
        if (static_cast<int>(fighters.size()) >= FightersBeforeTheAttack)
            attacking_ = attacked_ = true;
        // What is left of a beaten army walks home and waits for the next eight.
        if (static_cast<int>(fighters.size()) < FightersWhoFightOn) attacking_ = false;
        WorldObject* intruder = NearestEnemy(homeX_, homeY_, HomeReach, true);
        if (hero != nullptr) Defend(hero, intruder);
        for (Unit* f : fighters) {
            if (attacking_) {
                Raid(f);
            } else {
                Defend(f, intruder);
            }
        }
    }
    bool Attacked() const { return attacked_; }

private:
    void LearnCodes(Unit* hero) {
        ProductEntry options[BuildOptionsCapacity];
        const int count = hero->ListBuildOptions(2, options, 0);
        for (int i = 0; i < count; ++i) {
            const uint16_t kind = GetBuildingKind(FindBuildingCfgIndex(options[i].code));
            if (kind == KeepKind && keepCode_ == 0) keepCode_ = options[i].code;
            if (kind == BarracksKind && barracksCode_ == 0) barracksCode_ = options[i].code;
        }
        const int race = GetSideRecord(0)->race;
        workerCode_ = GetProductionCode(race, keepCode_, 0);
        fighterCode_ = GetProductionCode(race, barracksCode_, 0);
    }
    bool Every(uint32_t& last, uint32_t period) {
        if (last != 0 && now_ - last < period) return false;
        last = now_;
        return true;
    }
    Building* Own(uint32_t code) {
        for (WorldObject* o = GetObjectRegistry()->sideHeads[0]; o != nullptr; o = o->sideNext) {
            Building* b = AsBuilding(o);
            if (b != nullptr && Standing(b) && b->Code() == code) return b;
        }
        return nullptr;
    }
    // The side's living units of a code; with `inside` those at work in a building too.
    std::vector<Unit*> Units(uint32_t code, bool inside = false) {
        std::vector<Unit*> list;
        for (WorldObject* o = GetObjectRegistry()->sideHeads[0]; o != nullptr; o = o->sideNext) {
            Unit* u = o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
            if (u == nullptr || u->IsDead() || u->inactive != 0 || u->Code() != code) continue;
            if (inside || (u->inside == 0 && u->sprite != nullptr)) list.push_back(u);
        }
        return list;
    }
    int Count(uint32_t code) { return static_cast<int>(Units(code, true).size()); }
    Unit* IdleWorker() {
        for (Unit* u : Units(workerCode_))
            if (Idle(u)) return u;
        return nullptr;
    }
    // The build cursor's first free site in rings around `near`, and the click that places it.
    void PutUp(Unit* builder, uint32_t code, const WorldObject* near, int from, int to) {
        const int cx = near->sprite->cellX, cy = near->sprite->cellY;
        for (int d = from; d <= to; ++d)
            for (int dy = -d; dy <= d; ++dy)
                for (int dx = -d; dx <= d; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != d) continue;
                    if (PreviewBuildSite(builder, code, cx + dx, cy + dy)) {
                        OrderBuild(builder, code, cx + dx, cy + dy, PlaceReplace);
                        return;
                    }
                }
    }
    // The enemy unit nearest the cell within `reach` (with `unitsOnly` false, buildings too);
    // the neutral side's animals and buildings are nobody's enemy.
    WorldObject* NearestEnemy(int x, int y, int reach, bool unitsOnly) {
        WorldObject* best = nullptr;
        int bestDistance = reach + 1;
        for (int side = 1; side < PlayableSides; ++side) {
            if (!IsSidePresent(side)) continue;
            for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr;
                 o = o->sideNext) {
                if (!Standing(o) || (unitsOnly && o->kind != ObjectKindUnitValue)) continue;
                if (o->kind != ObjectKindUnitValue && o->kind != ObjectKindBuildingValue) continue;
                // A unit at work or garrisoned inside a building is not there to be clicked.
                if (o->kind == ObjectKindUnitValue && static_cast<Unit*>(o)->inside != 0) continue;
                const int d = CellDistance(o, x, y);
                if (d < bestDistance) best = o, bestDistance = d;
            }
        }
        return best;
    }
    WorldObject* EnemyKeep() {
        for (int side = 1; side < PlayableSides; ++side) {
            if (!IsSidePresent(side)) continue;
            for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr;
                 o = o->sideNext) {
                Building* b = AsBuilding(o);
                if (b != nullptr && Standing(b) &&
                    GetBuildingKind(FindBuildingCfgIndex(b->Code())) == KeepKind)
                    return b;
            }
        }
        return nullptr;
    }
    // The mine nearest the keep that is not the person's, within MineReach.
    Building* NearestForeignMine() {
        Building* best = nullptr;
        int bestDistance = MineReach + 1;
        for (int side = 1; side < SideCount; ++side) {
            for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr;
                 o = o->sideNext) {
                Building* b = AsBuilding(o);
                if (b == nullptr || !Standing(b) || !b->HasResourceYield()) continue;
                const int d = CellDistance(b, homeX_, homeY_);
                if (d < bestDistance) best = b, bestDistance = d;
            }
        }
        return best;
    }
    // At home: fight the intruder; the hero, with nobody to fight, takes the nearest mine with
    // its Hold and walks back.
    void Defend(Unit* u, WorldObject* intruder) {
        if (intruder != nullptr) {
            const OrderNode* order = u->orders.head;
            if (order == nullptr || order->type != OrderActOnTarget || order->target == nullptr ||
                order->target->owner == 0)
                Attack(u, intruder);
            return;
        }
        if (!Idle(u)) return;
        if (u->IsHero()) {
            int seconds = 0, radius = 0;
            Building* mine = NearestForeignMine();
            if (mine != nullptr && GetHoldAbilityParams(u, seconds, radius)) {
                if (CellDistance(u, mine->sprite->cellX, mine->sprite->cellY) < radius) {
                    if (HoldEnemiesAround(u, 0)) return;
                } else {
                    MoveTo(u, mine->sprite->cellX, mine->sprite->cellY);
                    return;
                }
            }
        }
        if (CellDistance(u, homeX_, homeY_) > 6) MoveTo(u, homeX_ + 3, homeY_ + 5);
    }
    // The computer's hero, where it stands on the map.
    WorldObject* EnemyHero() {
        for (int side = 1; side < PlayableSides; ++side) {
            if (!IsSidePresent(side)) continue;
            const Unit* hero = GetSideHeroUnit(side);
            if (Standing(hero) && hero->inside == 0)
                return const_cast<WorldObject*>(static_cast<const WorldObject*>(hero));
        }
        return nullptr;
    }
    // On the attack: the computer's hero where the army meets it (it puts a fallen keep up
    // again), its other troops and workers there, else its keep, else its hero wherever it is,
    // else the nearest thing the computer still owns.
    void Raid(Unit* f) {
        WorldObject* hero = EnemyHero();
        WorldObject* defender =
            hero != nullptr && CellDistance(hero, f->sprite->cellX, f->sprite->cellY) <= 10
                ? hero
                : NearestEnemy(f->sprite->cellX, f->sprite->cellY, 8, true);
        if (defender != nullptr) {
            const OrderNode* order = f->orders.head;
            if (order == nullptr || order->type != OrderActOnTarget || order->target == nullptr ||
                order->target->kind != ObjectKindUnitValue ||
                (defender == hero && order->target != hero))
                Attack(f, defender);
            return;
        }
        if (!Idle(f)) return;
        WorldObject* target = EnemyKeep();
        if (target == nullptr) target = hero;
        if (target == nullptr)
            target = NearestEnemy(f->sprite->cellX, f->sprite->cellY, 1000, false);
        if (target != nullptr) Attack(f, target);
    }

    uint32_t now_ = 0;
    uint32_t keepCode_ = 0, barracksCode_ = 0, workerCode_ = 0, fighterCode_ = 0;
    int homeX_ = 0, homeY_ = 0;
    uint32_t keepHoldMs_ = 0, barracksMs_ = 0;
    bool attacking_ = false, attacked_ = false;
};

}  // namespace

BattleOptions DefaultSkirmish(uint32_t seed) {
    BattleOptions options;
    options.randomMap = RandomMapChoice{};
    options.seed = seed;
    options.speed = 5;
    options.idlePersonOnSideZero = true;
    return options;
}

NewcomerOutcome PlayDefaultSkirmish(uint32_t seed, bool idle, uint32_t limitMs) {
    NewcomerOutcome outcome;
    HeadlessBattle battle;
    if (!battle.Start(DefaultSkirmish(seed))) {
        outcome.text = battle.Result().report;
        return outcome;
    }
    outcome.started = true;
    if (idle) {
        battle.RunUntilDecided(limitMs);
    } else {
        Newcomer person;
        while (!battle.Result().decided && battle.Result().gameMs < limitMs) {
            battle.RunFor(1000);
            person.Think(battle.Result().gameMs);
        }
        outcome.attacked = person.Attacked();
    }
    const BattleResult& r = battle.Result();
    outcome.decided = r.decided;
    outcome.winner = r.winner;
    outcome.gameMs = r.gameMs;
    outcome.text = battle.CountsText();
    return outcome;
}

}  // namespace headless
