// The computer player's judgements about the other sides: which side to fight, what a target is
// worth and how dangerous it is, when to pull the hero back, when to defend the home area, what
// to attack at level 7, and when to give up.

#include "ai/targets/targets.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ai/groups/army_groups.h"
#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"
#include "ai/sectors/sector_graph.h"
#include "ai/world_reads/ai_world.h"
#include "ai/world_reads/object_buckets.h"
#include "frame/system/random_numbers.h"
#include "interface/campaign_map_links.h"
#include "scenario/battle/battle_world.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/conversion/hold_abilities.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

using namespace ai_world;
using tess::bytes::FourCC;

namespace {
// Starting scores for ChooseEnemyPlayer, indexed by level 0 to 7. A human opponent is looked up by
// the chooser's own level, a computer opponent by that opponent's level. At level 6 the first
// gives 250 and the second -125.
constexpr int16_t HumanBase[8] = {0, -5, -5, 20, 40, 75, 250, 75};
constexpr int16_t ComputerBase[8] = {0, 25, 15, -15, -30, -60, -125, -25};

// Capped at 7, the last index of the two base tables; a side without a record counts as level 0.
int LevelOf(int side) {
    const SideRecord* r = GetSideRecord(side);
    return r != nullptr ? std::min<int>(r->aiLevel, 7) : 0;
}

// On failure x and y keep what they held, so callers either set them beforehand or test the
// result.
bool StartCell(int side, int& x, int& y) {
    const SideRecord* r = GetSideRecord(side);
    if (r == nullptr) return false;
    x = r->startX;
    y = r->startY;
    return true;
}

// Visits the active objects of all sides whose cell lies in the window, edges included. The next
// object is read from the current one after the callback returns, so the callback must not free or
// unlink the object it is given.
template <typename F>
void ForEachInWindow(int left, int top, int right, int bottom, F f) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (int side = 0; side < SideCount; ++side) {
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            int x, y;
            if (o->inactive || !CellOf(o, x, y)) continue;
            if (x < left || x > right || y < top || y > bottom) continue;
            f(o, x, y);
        }
    }
}
}  // namespace

// Turns the chooser's level into how far past damage is scaled down against computer opponents. A
// tally of 640 counts as 80 at level 2 but only 2 at level 6; levels 0, 1 and 7 use the default
// shift and get 160.
int DamageShift(int ownLevel) {
    switch (ownLevel) {
        case 2:
            return 3;
        case 3:
            return 4;
        case 4:
            return 5;
        case 5:
            return 6;
        case 6:
            return 8;
        default:
            return 2;
    }
}

// Scores every present, hostile side that still owns something and stores the best in targetSide,
// or -1 when there is none. For a chooser of level 4 against a computer of level 2, a tally of 319
// after fading, preference 0 and starts 100 cells apart, the score is 15 + (319 >> 5 = 9) + (300 -
// 100) / 2 = 124.
void AIPlayer::ChooseEnemyPlayer() {
    int best = -1, bestScore = 0;
    const int ownLevel = LevelOf(slot);
    int hx = 0, hy = 0;
    StartCell(slot, hx, hy);
    // Only the playing sides are opponents: the neutral side takes part in every battle and owns
    // the mines and towers nobody holds, and a player that took it for its enemy would send its
    // groups, hero and all, after objects no group attacks.
    for (int i = 0; i < AIPlayerSlots; ++i) {
        if (i == slot || !IsSidePresent(i) || IsSideOut(i) || Allied(slot, i) || !SideOwnsObject(i))
            continue;
        int32_t& tally = damageTally[static_cast<size_t>(i)];
        // Past damage fades with each call, twice as fast for the side already fought, which makes
        // a change of target easier over time. At a tally of 1 just 1 is taken, so it stops at 0.
        if (tally != 0) tally -= i == targetSide && tally >= 2 ? 2 : 1;
        const bool computer = IsSideComputerControlled(i);
        const int base = computer ? ComputerBase[LevelOf(i)] : HumanBase[ownLevel];
        const int damage = tally >> (computer ? DamageShift(ownLevel) : 2);
        int ix = 0, iy = 0;
        StartCell(i, ix, iy);
        int score = base + damage + GetEnemyPreference(slot, i) +
                    std::max(0, 300 - (std::abs(hx - ix) + std::abs(hy - iy))) / 2;
        // Low and negative scores become 1, which still beats the initial 0, so an eligible side
        // is found even if all of them score badly. Equal scores keep the lower slot.
        if (score < 2) score = 1;
        if (score > bestScore) bestScore = score, best = i;
    }
    targetSide = static_cast<int16_t>(best);
}

// Rates a target by kind and by nearness to the player's home; 0 means not worth attacking. While
// the other side has buildings its units rate 0, so buildings go first. Afterwards a unit 56 cells
// away with combat value 40 gets (200 >> 3) + 20 + 30 = 75. Buildings start from a base chosen by
// the letters of their code and gain up to 500 for nearness.
int16_t TargetPriority(const AIPlayer& player, WorldObject* object, bool sideHasBuildings) {
    if (object == nullptr || object->sprite == nullptr || object->IsDead()) return 0;
    int x, y;
    CellOf(object, x, y);
    const int d = Chebyshev(x, y, player.homeX, player.homeY);
    if (Unit* unit = UnitOf(object)) {
        if (sideHasBuildings) return 0;
        return static_cast<int16_t>((std::max(0, 256 - d) >> 3) + (GetCombatValue(unit, 0) >> 1) +
                                    30);
    }
    if (IsRecentlyCaptured(object)) return 0;
    const uint32_t code = CodeOf(object);
    const char b = AICodeLetter(code, 1), c = AICodeLetter(code, 2), digit = AICodeLetter(code, 3);
    int base = 25;
    if (b == 'T') {
        base = 150;
    } else if (b == 'R') {
        // The fallback when the third letter names none of the four resources.
        int resource = sideHasBuildings ? ResourceStone : ResourceGold;
        if (c == 'G')
            resource = ResourceGold;
        else if (c == 'M')
            resource = ResourceMetal;
        else if (c == 'S')
            resource = ResourceStone;
        else if (c == 'C')
            resource = ResourceCrystal;
        const int shift = IsCodeDigit(digit) ? digit - '0' : 0;
        // The digit doubles the worth per step: a weight of 50 and digit 2 give (25 << 2) + 10 =
        // 110. A character that is no digit shifts by 0.
        base = ((player.resourceWeights[static_cast<size_t>(resource)] >> 1) << shift) + 10;
    } else if (code == FourCC("BMFL")) {
        base = 250;
    } else if (b == 'K') {
        // Digit 2 gives 3 * 40 = 120, and a character that is no digit gives 40.
        base = ((IsCodeDigit(digit) ? digit - '0' : 0) + 1) * 40;
    } else if (b == 'W') {
        base = c == 'T' ? 40 : 10;
    }
    int score = base + std::max(0, 500 - 2 * d);
    // For these buildings every hostile side's start cell counts, and the amounts add up. A site
    // 20 cells from one hostile start and 90 from another gets -100 + 40 = -60. From 60 to 80
    // cells nothing changes.
    if (b == 'R') {
        for (int side = 0; side < SideCount; ++side) {
            if (!IsSidePresent(side) || Allied(player.slot, side)) continue;
            int sx, sy;
            if (!StartCell(side, sx, sy)) continue;
            const int ds = Chebyshev(x, y, sx, sy);
            if (ds < 15)
                score -= 200;
            else if (ds < 30)
                score -= 100;
            else if (ds < 60)
                score -= 60;
            else if (ds > 80)
                score += 40;
        }
    }
    // Clamped before the cast, because a large weight shifted by a high digit could leave the
    // 16-bit range.
    return static_cast<int16_t>(std::clamp(score, -32768, 32767));
}

// Adds up the values of hostile units and armed buildings in a square window around the object.
// Mode 0 counts all and doubles those aiming at it, mode 1 counts only those aiming, and any other
// mode counts all once. With one aimer worth 40 and a bystander worth 30 the results are 110, 40
// and 70. An object without a cell, or one that is neither unit nor building, gives 0.
int MeasureDanger(const AIPlayer& player, WorldObject* object, int mode,
                  const ai_world::ObjectBuckets* objects) {
    int x, y;
    if (!CellOf(object, x, y)) return 0;
    int reach = 0;
    if (Unit* unit = UnitOf(object)) {
        // The window grows with the object's width: a unit 2 cells wide is searched 18 cells each
        // way. Buildings get 12 instead of 16, with width 1 when their type isn't found.
        reach = ArmyValueAt(unit, ArmyField::FootprintWidth) + 16;
    } else if (Building* b = BuildingOf(object)) {
        const BuildingTypeRecord* type = FindBuildingType(b->Code());
        reach = (type != nullptr ? type->U8(BuildingField::FootprintWidth) : 1) + 12;
    } else {
        return 0;
    }
    int sum = 0;
    auto add = [&](WorldObject* o) {
        if (o->inside || o->IsDead() || Allied(player.slot, o->owner) || o->owner == NeutralSide)
            return;
        if (Unit* unit = UnitOf(o)) {
            const bool aiming = unit->actionTarget == object;
            if (mode == 1 && !aiming) return;
            const int value = GetArmyValue(unit->armyTypeIndex);
            sum += mode == 0 && aiming ? 2 * value : value;
        } else if (Building* b = BuildingOf(o)) {
            const int value = GetBuildingValue(b->typeIndex);
            if (value <= 0) return;
            const bool aiming = b->hasTarget && b->targetId == static_cast<int32_t>(object->id);
            if (mode == 1 && !aiming) return;
            sum += mode == 0 && aiming ? 2 * value : value;
        }
    };
    // Both ways must pick the same objects: the buckets may hand over inactive ones, so they are
    // filtered here, while ForEachInWindow skips them itself.
    if (objects != nullptr) {
        objects->ForEachInWindow(x - reach, y - reach, x + reach, y + reach,
                                 [&](const ai_world::ObjectBuckets::Entry& e) {
                                     if (!e.object->inactive) add(e.object);
                                 });
    } else {
        ForEachInWindow(x - reach, y - reach, x + reach, y + reach,
                        [&](WorldObject* o, int, int) { add(o); });
    }
    return sum;
}

// Looks for a cell on the ring holdRadius - 1 around the target where the leader fits and, unless
// it flies, which it can reach. On failure outX and outY are -1, and a holdRadius below 2 always
// fails. For a leader that doesn't fly it floods the graph, which overwrites the distances the
// regions of that footprint size held.
bool ChooseHoldCell(const AIPlayer& player, int32_t targetId, int holdRadius, int32_t leaderId,
                    int& outX, int& outY) {
    outX = outY = -1;
    WorldObject* target = ObjectById(targetId);
    Unit* leader = UnitOf(ObjectById(leaderId));
    PassGrid* grid = GetPassGrid();
    int tx, ty, lx, ly;
    if (grid == nullptr || leader == nullptr || !CellOf(target, tx, ty) || !CellOf(leader, lx, ly))
        return false;
    const int r = holdRadius - 1;
    if (r < 1) return false;
    const int kind = GetUnitMovementKind(leader);
    const int size = std::clamp<int>(GetUnitFootprintSize(leader), 1, SectorFootprintSizes);
    // A flier reaches every cell; anything else only the regions flooded from its own.
    const bool flying = kind == 1;
    if (!flying) {
        SectorRegion* start = GetCellRegion(grid, lx, ly, size);
        if (start == nullptr) return false;
        FloodSectors(start, kind, size, -1, -1, 255, false);
    }
    // The hostile buildings around the target that a hold cell may take in too.
    std::array<std::array<int, 2>, 5> noted{};
    int count = 0;
    // Twice the ring radius is searched because a cell on the ring can lie between the target and
    // a building on its far side. At most five are noted, in the order of the walk.
    ForEachInWindow(tx - 2 * r, ty - 2 * r, tx + 2 * r, ty + 2 * r,
                    [&](WorldObject* o, int x, int y) {
                        if (count >= 5 || o->kind != ObjectKindBuildingValue || o->IsDead() ||
                            o->owner == player.slot || TableDistance(x - tx, y - ty) > 2 * r)
                            return;
                        noted[static_cast<size_t>(count++)] = {x, y};
                    });
    const int width = MapWidth(), height = MapHeight();
    int best = 0;
    BlockerList blockers;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            // Only cells exactly at the ring distance are candidates; the rest of the square is
            // passed over.
            if (TableDistance(dx, dy) != r) continue;
            const int x = tx + dx, y = ty + dy;
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            if (!IsFootprintClear(grid, x, y, size, kind, blockers, leader, nullptr)) continue;
            if (!flying) {
                const SectorRegion* region = GetCellRegion(grid, x, y, size);
                if (region == nullptr || region->floodDistance < 0) continue;
            }
            // One more building in range is worth 300 and nearness to the leader at most 256, so
            // buildings decide first. A cell 10 away with one building gets 246 + 300 = 546, a
            // cell 200 away with two gets 56 + 600 = 656.
            int score = std::max(0, 256 - Chebyshev(x, y, lx, ly));
            for (int i = 0; i < count; ++i)
                if (TableDistance(noted[static_cast<size_t>(i)][0] - x,
                                  noted[static_cast<size_t>(i)][1] - y) <= r)
                    score += 300;
            // A score of 0 is never taken, so a cell 256 or more from the leader needs a noted
            // building in range. Equal scores keep the first cell, row by row from the top.
            if (score > best) {
                best = score;
                outX = x;
                outY = y;
            }
        }
    }
    return outX >= 0;
}

// Switches between two states kept in heroProtection. Below 200 hit points with something aiming
// at it, the hero leaves its group and is ordered home. Protection ends when its orders run out,
// when the head order has behaviour 1, or at 250 hit points with nothing aiming at it. The gap
// between 200 and 250 keeps a hero near one limit from switching back and forth.
void AIPlayer::ProtectHero() {
    const AISettings* settings = Settings();
    if (settings == nullptr || settings->Byte(ai_settings::HeroProtectionSwitch) == 0) return;
    Unit* hero = const_cast<Unit*>(GetSideHeroUnit(slot));
    if (hero == nullptr || hero->IsDead() || hero->GetHitPoints() < 1) return;
    if (!heroProtection) {
        if (hero->GetHitPoints() < 200 && MeasureDanger(*this, hero, 1) > 0) {
            heroProtection = 1;
            // The hero is taken out of its group before the move order, and the node's group is
            // set to -1 so that both records agree.
            for (OwnObjectNode* n = ownObjects; n != nullptr; n = n->next) {
                if (n->id != static_cast<int16_t>(hero->id) || n->group < 0) continue;
                groups->RemoveMember(n->group, n->id, true);
                n->group = -1;
            }
            OrderMoveTo(hero, homeX, homeY, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace,
                        false, nullptr);
        }
        return;
    }
    const OrderNode* head = hero->orders.head;
    if (head == nullptr || head->behaviour == 1 ||
        (hero->GetHitPoints() >= 250 && MeasureDanger(*this, hero, 1) == 0))
        heroProtection = 0;
}

// Sends idle units against enemies within 30 cells of home that are aiming at one of this side's
// objects. An enemy that is merely passing is left alone.
void AIPlayer::DefendHome() {
    const int w = MapWidth(), h = MapHeight();
    std::vector<Unit*> idle;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    // Idle units are gathered once, before any order is given, so that the orders of this call
    // can't change who counts as idle.
    for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext) {
        Unit* unit = UnitOf(o);
        if (unit != nullptr && unit->state == ObjectStateIdle && unit->OnMap())
            idle.push_back(unit);
    }
    if (idle.empty()) return;
    ForEachInWindow(std::max(0, homeX - 30), std::max(0, homeY - 30), std::min(w - 1, homeX + 30),
                    std::min(h - 1, homeY + 30), [&](WorldObject* o, int x, int y) {
                        Unit* enemy = UnitOf(o);
                        if (enemy == nullptr || Allied(slot, o->owner) || enemy->IsDead()) return;
                        if (enemy->actionTarget == nullptr || enemy->actionTarget->owner != slot)
                            return;
                        for (Unit* own : idle) {
                            int ux, uy;
                            CellOf(own, ux, uy);
                            // Measured from the unit to the enemy, not to home, so idle units far
                            // from the fight stay where they are.
                            if (Chebyshev(ux, uy, x, y) > 35) continue;
                            OrderTarget(own, enemy, NoSpeedOverride, BehaviourDropNew, 0,
                                        QueueReplace, false, nullptr);
                        }
                    });
}

// Fills three target slots from the objects of targetSide. Slot 0 takes units whose layer is
// neither 1 nor 2, and slots 1 and 2 take units of exactly that layer. Buildings compete for all
// three, so one building can hold several slots.
void AIPlayer::ChooseLevel7Targets() {
    // Cleared first, so a call that returns early leaves no targets of an earlier one.
    level7Targets = {-1, -1, -1};
    if (targetSide < 0) return;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    const int height = MapHeight();
    for (int k = 0; k < 3; ++k) {
        // Only a score above 0 is stored; a slot without one stays at -1.
        int best = 0;
        for (WorldObject* o = registry->sideHeads[targetSide]; o != nullptr; o = o->sideNext) {
            int x, y;
            if (o->IsDead() || o->inside || !CellOf(o, x, y)) continue;
            int score;
            const uint32_t code = CodeOf(o);
            if (o->kind == ObjectKindBuildingValue) {
                score = 150;
                if (AICodeLetter(code, 0) == 'B' && AICodeLetter(code, 1) == 'W' &&
                    AICodeLetter(code, 2) != 'T')
                    score = 0;
                // The rules' game type is the victory condition's number.
                if (code == FourCC("BMFL") && GetBattleGameType() == 12) score = -500;
            } else if (Unit* unit = UnitOf(o)) {
                const int layer = ArmyValueAt(unit, ArmyField::Layer) & 0xFF;
                const bool fits = k == 0 ? (layer != 1 && layer != 2) : layer == k;
                if (!fits) continue;
                score = 300;
            } else {
                continue;
            }
            // On a map 128 high, a building 28 cells from home where the strength is 30 gets 150 +
            // 50 + 40 = 240. Objects farther away than the map's height lose points here.
            score += (height - Chebyshev(x, y, homeX, homeY)) / 2;
            // The strength map is read at the object's own cell.
            score += std::max(0, 70 - static_cast<int>(GetSectorStrength(slot, x, y)));
            if (score > best) {
                best = score;
                level7Targets[static_cast<size_t>(k)] = static_cast<int32_t>(o->id);
            }
        }
    }
}

// Orders each idle unit on the map to attack a target chosen earlier by ChooseLevel7Targets, which
// must therefore run first. Ids are looked up again here because an object may have gone since.
void AIPlayer::SendUnitsToTargets() {
    WorldObject* t0 = ObjectById(level7Targets[0]);
    WorldObject* t1 = ObjectById(level7Targets[1]);
    if (t0 == nullptr && t1 == nullptr) return;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext) {
        Unit* unit = UnitOf(o);
        if (unit == nullptr || unit->state != ObjectStateIdle || !unit->OnMap()) continue;
        const int cls = ArmyValueAt(unit, ArmyField::TargetClass);
        WorldObject* target;
        // Class 3 takes either target, by a roll when both exist. Class 1 takes only the first and
        // the other classes only the second, so such a unit stays idle when its target is missing.
        if (cls == 3)
            target = t0 != nullptr && t1 != nullptr ? (RollDice(1, 2, 0) == 1 ? t0 : t1)
                                                    : (t0 != nullptr ? t0 : t1);
        else if (cls == 1)
            target = t0;
        else
            target = t1;
        if (target != nullptr)
            OrderTarget(unit, target, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false,
                        nullptr);
    }
}

// Works only while the side has no unit with the hold ability; one is enough to end the call.
// Otherwise each K building that isn't converting and has suitable R buildings of other owners
// nearby starts a hold on the units around it. hasHoldUnit is set anew on each call.
void AIPlayer::UseKeepAbilities() {
    hasHoldUnit = 0;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext)
        if (Unit* unit = UnitOf(o); HasHoldAbility(unit)) hasHoldUnit = 1;
    if (hasHoldUnit) return;
    for (WorldObject* o = registry->sideHeads[slot]; o != nullptr; o = o->sideNext) {
        Building* keep = BuildingOf(o);
        const uint32_t code = CodeOf(o);
        if (keep == nullptr || AICodeLetter(code, 0) != 'B' || AICodeLetter(code, 1) != 'K' ||
            keep->converting)
            continue;
        int kx, ky;
        if (!CellOf(keep, kx, ky)) continue;
        int levels = 0;
        ForEachInWindow(kx - 32, ky - 32, kx + 32, ky + 32, [&](WorldObject* other, int x, int y) {
            const uint32_t c = CodeOf(other);
            if (other->owner == slot || AICodeLetter(c, 0) != 'B' || AICodeLetter(c, 1) != 'R')
                return;
            // The window is a square, and this cuts it to a circle of 32 cells: an offset of (32,
            // 0) gives 1024 and counts, (32, 1) gives 1025 and doesn't.
            if ((x - kx) * (x - kx) + (y - ky) * (y - ky) >= 1025) return;
            // Sums the digits, so buildings of digit 1 and 2 give 3. One of digit 0 adds nothing
            // and can't trigger the hold alone.
            if (IsCodeDigit(AICodeLetter(c, 3))) levels += AICodeLetter(c, 3) - '0';
        });
        if (levels < 1) continue;
        // The pending purchase is cancelled before the building starts the hold.
        keep->CancelPendingPurchase();
        HoldUnitsAroundBuilding(keep);
    }
}

// Adds a node for each building on the map that yields a resource, whoever owns it. Nodes go to
// the front of sites and older ones are not removed, so a second call would list every site twice.
// The own flag is the ownership at the time of the scan.
void AIPlayer::ScanMapStructures() {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (int side = 0; side < SideCount; ++side) {
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            Building* b = BuildingOf(o);
            if (b == nullptr || o->sprite == nullptr || !b->HasResourceYield()) continue;
            auto* s = new SiteNode;
            s->id = static_cast<int16_t>(o->id);
            s->x = o->sprite->cellX;
            s->y = o->sprite->cellY;
            s->resource = static_cast<uint8_t>(std::max(0, b->GetYieldResource()));
            // The character before '0' is subtracted, so digits count from one: '0' gives 1 and
            // '3' gives 4.
            s->level = static_cast<uint8_t>(AICodeLetter(b->Code(), 3) - '/');
            s->own = o->owner == slot ? 1 : 0;
            s->next = sites;
            sites = s;
        }
    }
}

// Gives up only in game type 0, and only for a side with no hero, at most 5 units and a population
// limit of at most 15. One enemy far ahead is then enough.
bool AIPlayer::ShouldSurrender(bool networkTest) const {
    auto strong = [](int side, int limitAbove) {
        int units = 0, limit = 0;
        Population(side, units, limit);
        return GetSideHeroUnit(side) != nullptr || units > 5 || limit > limitAbove;
    };
    if (strong(slot, 15) || GetBattleGameType() != 0) return false;
    int units = 0, limit = 0;
    Population(slot, units, limit);
    for (int side = 0; side < AIPlayerSlots; ++side) {
        if (side == slot || !IsSidePresent(side) || IsSideOut(side)) continue;
        // In the network test an ally that is remote, human or still strong ends the test with
        // false; a weak local computer ally is passed over.
        if (networkTest && Allied(slot, side)) {
            if (!IsPlayerRunLocally(side) || !IsSideComputerControlled(side) || strong(side, 15))
                return false;
            continue;
        }
        if (Allied(slot, side)) continue;
        int otherUnits = 0, otherLimit = 0;
        Population(side, otherUnits, otherLimit);
        // With 2 units and a limit of 10, an enemy needs 21 units or a limit of 21. With no units
        // left, a single enemy unit suffices.
        if (otherUnits > 10 * units || otherLimit > 2 * limit) return true;
    }
    return false;
}
