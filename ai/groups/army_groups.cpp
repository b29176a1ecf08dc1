// Army groups: membership, typing, readiness and the group step of the think.

#include "ai/groups/army_groups.h"

#include <algorithm>

#include "ai/ai_state.h"
#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"
#include "ai/world_reads/ai_world.h"
#include "frame/system/random_numbers.h"
#include "world/buildings/work_orders.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

using namespace ai_world;
using tess::bytes::FourCC;

namespace {
int RangedValue(const Unit* u) {
    return ArmyValueAt(u, ArmyField::Range);
}
int MeleeValue(const Unit* u) {
    return ArmyValueAt(u, ArmyField::Damage);
}
int HitPoints(const Unit* u) {
    return ArmyValueAt(u, ArmyField::MaxHitPoints);
}
// The two codes named here carry the same letter but do not count as generals.
bool IsGeneral(const Unit* u) {
    const uint32_t code = CodeOf(u);
    return AICodeLetter(code, 2) == 'G' && code != FourCC("ASGS") && code != FourCC("ACGO");
}
// Units with a range under 4 are judged by hit points, the others by damage alone. Range 3 with 70
// hit points is not weak, while range 4 with damage 19 is, however many hit points it has.
bool IsWeak(const Unit* u) {
    return RangedValue(u) < 4 ? HitPoints(u) <= 69 : MeleeValue(u) <= 19;
}
int TargetClassOf(const Unit* u) {
    return ArmyValueAt(u, ArmyField::TargetClass);
}
// An empty place holds -1 and yields null, so callers test the result before using it.
Unit* MemberUnit(const GroupMember& m) {
    return m.unitId >= 0 ? UnitOf(ObjectById(m.unitId)) : nullptr;
}
}  // namespace

// The buckets belong to the current AI state, so a reference kept across ResetAIState would
// dangle; fetch them again instead.
GroupStepBuckets& GetGroupStepBuckets() {
    std::unique_ptr<GroupStepBuckets>& buckets = GetAIState().groupBuckets;
    if (buckets == nullptr) {
        buckets = std::make_unique<GroupStepBuckets>();
        buckets->enemies.Reserve(GroupStepBucketRoom);
        buckets->table.Reserve(GroupStepBucketRoom);
    }
    return *buckets;
}

ArmyGroupManager::ArmyGroupManager(AIPlayer& player) : player_(player) {
    // Called only for its side effect: the shared buckets exist from the first player on.
    GetGroupStepBuckets();
}
ArmyGroupManager::~ArmyGroupManager() {
    FreeAllArmyGroups();
}

// The player's object nodes keep their group numbers here; AssignIdleUnits clears a number whose
// group is gone.
void ArmyGroupManager::FreeAllArmyGroups() {
    for (auto& g : groups_) g.reset();
    count_ = 0;
}

// Takes the lowest empty slot, so numbers are reused after a group is freed. The new group has no
// members, and Update frees it again if none is added. Returns -1 when all slots are taken.
int ArmyGroupManager::NewArmyGroup() {
    if (count_ >= MaxArmyGroups) return -1;
    for (int i = 0; i < MaxArmyGroups; ++i) {
        if (groups_[static_cast<size_t>(i)] != nullptr) continue;
        auto group = std::make_unique<ArmyGroup>();
        group->index = static_cast<uint16_t>(i);
        groups_[static_cast<size_t>(i)] = std::move(group);
        ++count_;
        return i;
    }
    return -1;
}

// Scales the group sizes from the settings by AI level: 40 percent at level 1, 160 at level 6.
// Levels outside 1..6 get 50, so entry 0 is not read.
int ArmyGroupManager::LevelPercent() const {
    static constexpr int Percent[7] = {50, 40, 60, 80, 100, 130, 160};
    const int level = player_.AILevel();
    return level >= 1 && level <= 6 ? Percent[level] : 50;
}

// Without settings both sizes stay 0, which makes a group sized by them count as both ready and
// full.
void ArmyGroupManager::TypeSizes(int type, uint32_t& minimum, uint32_t& maximum) const {
    minimum = maximum = 0;
    const AISettings* settings = player_.Settings();
    if (settings == nullptr) return;
    // Types without sizes of their own gather like ordinary groups.
    if (type == GroupWeak || type == GroupNone) type = GroupNormal;
    settings->GroupSizes(type, minimum, maximum);
}

// Changes the group only; the caller writes the group number into the unit's object node. A group
// at MaxGroupMembers is left as it is.
void ArmyGroupManager::AddGroupMember(ArmyGroup& group, int16_t unitId) {
    if (group.memberCount >= MaxGroupMembers) return;
    for (auto& m : group.members) {
        if (m.unitId != -1) continue;
        m = GroupMember{};
        m.unitId = unitId;
        ++group.memberCount;
        // The first member fixes the movement class for the group: target class 2 gives 2,
        // anything else gives 1. ChooseGroupFor later turns away units that do not match it.
        if (group.memberCount == 1) {
            const int cls = TargetClassOf(UnitOf(ObjectById(unitId)));
            group.movementClass = static_cast<uint8_t>(cls == 2 ? 2 : 1);
        }
        break;
    }
    RecomputeFigures(group);
}

// Clears the place and the count only. The leader, strength and other figures may still reflect
// the unit until RecomputeFigures runs again, and its object node keeps the group number.
void ArmyGroupManager::ForgetMember(int index, int16_t unitId) {
    ArmyGroup* group = Group(index);
    if (group == nullptr) return;
    for (auto& m : group->members) {
        if (m.unitId != unitId) continue;
        m = GroupMember{};
        --group->memberCount;
    }
}

void ArmyGroupManager::RemoveMember(int index, int16_t unitId, bool stopOrder) {
    ArmyGroup* group = Group(index);
    if (group == nullptr) return;
    bool member = false;
    for (auto& m : group->members) {
        if (m.unitId != unitId) continue;
        m = GroupMember{};
        --group->memberCount;
        member = true;
    }
    // Runs even when the unit was not found among the members, so a leftover number in its node is
    // dropped too.
    for (OwnObjectNode* n = player_.ownObjects; n != nullptr; n = n->next)
        if (n->id == unitId) n->group = -1;
    // Only a real member has its current order ended; a unit outside this group keeps what it is
    // doing.
    if (member && stopOrder) {
        if (Unit* unit = UnitOf(ObjectById(unitId))) {
            if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
        }
    }
    RecomputeFigures(*group);
}

// Rebuilds every figure from the members, so it must run after each change of membership before
// the figures are relied on. The leader is the first hero, else the first unit with the hold
// ability, else the one with the highest army value; of values 40, 70 and 70 the second unit
// leads, since a tie does not replace it. The group's position is the leader's cell, or -1, -1
// when it has none.
void ArmyGroupManager::RecomputeFigures(ArmyGroup& group) {
    group.strength = 0;
    group.ranged = group.hold = 0;
    group.speed = -1;
    group.hasHero = 0;
    int hero = -1, holder = -1, strongest = -1, strongestValue = 0;
    for (auto& m : group.members) {
        Unit* unit = MemberUnit(m);
        if (unit == nullptr) continue;
        const int value = GetArmyValue(unit->armyTypeIndex);
        group.strength += value;
        if (RangedValue(unit) > 12) ++group.ranged;
        if (HasHoldAbility(unit)) ++group.hold;
        const int speed = GetSpeed(unit, 1);
        // The group moves at its slowest member's speed. Speeds of 50 and up are ignored, and -1
        // remains when no member is below that.
        if (speed < 50 && (group.speed < 0 || speed < group.speed))
            group.speed = static_cast<int16_t>(speed);
        if (unit->IsHero() && hero < 0) hero = m.unitId;
        if (HasHoldAbility(unit) && holder < 0) holder = m.unitId;
        if (value > strongestValue) strongestValue = value, strongest = m.unitId;
    }
    group.hasHero = hero >= 0 ? 1 : 0;
    group.leaderId = static_cast<int16_t>(hero >= 0 ? hero : holder >= 0 ? holder : strongest);
    int x = -1, y = -1;
    if (!CellOf(ObjectById(group.leaderId), x, y)) x = y = -1;
    group.x = static_cast<int16_t>(x);
    group.y = static_cast<int16_t>(y);
}

// A hero's group holds 16 and a conversion group 3, whatever the level. An untyped group holds a
// tenth of the level percentage: 4 at level 1, 16 at level 6. Other types scale their maximum,
// capped at 30: a maximum of 24 at level 5 gives 130 * 24 / 100 = 31, cut to 30.
bool ArmyGroupManager::IsGroupFull(const ArmyGroup& group) const {
    if (group.hasHero) return group.memberCount >= 16;
    if (group.type == GroupConversion) return group.memberCount >= 3;
    const int percent = LevelPercent();
    if (group.type == GroupNone) return group.memberCount >= percent * 10 / 100;
    uint32_t minimum, maximum;
    TypeSizes(group.type, minimum, maximum);
    return group.memberCount >= std::min<int>(percent * static_cast<int>(maximum) / 100, 30);
}

// Activation is one way here: an active group returns at once, even if it later shrinks below its
// minimum. At level 3 a minimum of 5 needs 80 * 5 / 100 = 4 members.
void ArmyGroupManager::CheckGroupReady(ArmyGroup& group) {
    if (group.active) return;
    bool ready;
    if (group.hasHero) {
        ready = true;
    } else if (group.type == GroupConversion) {
        ready = group.memberCount >= 1;
    } else {
        uint32_t minimum, maximum;
        TypeSizes(group.type, minimum, maximum);
        ready = group.memberCount >= LevelPercent() * static_cast<int>(minimum) / 100;
    }
    if (!ready) {
        // ChooseGroupFor favours groups on this mission, so the unready ones fill up sooner.
        group.mission = MissionRecruit;
        return;
    }
    group.active = 1;
    ChooseGroupTargetSide(group);
}

// Keep is the percent chance of drawing a side anew, not of staying with the player's target: at
// level 4, rolls 1 to 80 draw and 81 to 100 leave the player's choice. Levels 0 and 1 do not draw,
// level 6 does each time.
void ArmyGroupManager::ChooseGroupTargetSide(ArmyGroup& group) {
    static constexpr int Keep[7] = {0, 0, 25, 50, 80, 90, 100};
    const int level = player_.AILevel();
    const int keep = level >= 1 && level <= 6 ? Keep[level] : 0;
    group.targetSide = player_.targetSide;
    if (RollDice(1, 100, 0) > keep) return;
    int best = -1, bestRoll = 0;
    // Only sides in play that no computer controls take part. Each rolls and the highest wins, a
    // tie going to the lower side; with no such side the player's target stands.
    for (int side = 0; side < AIPlayerSlots; ++side) {
        if (!IsSidePresent(side) || IsSideComputerControlled(side) || IsSideOut(side)) continue;
        const int roll = RollDice(1, 100, 0);
        if (roll > bestRoll) bestRoll = roll, best = side;
    }
    if (best >= 0) group.targetSide = static_cast<int16_t>(best);
}

// False means the group is empty, and Update then frees it.
bool ArmyGroupManager::UpdateGroup(ArmyGroup& group) {
    if (group.memberCount == 0) return false;
    for (auto& m : group.members) {
        if (m.unitId < 0) continue;
        Unit* unit = MemberUnit(m);
        // Drops members that died, vanished or changed owner before the figures are rebuilt, so
        // none of them can be chosen as leader.
        if (unit == nullptr || unit->IsDead() || unit->owner != player_.slot) {
            m = GroupMember{};
            --group.memberCount;
        }
    }
    RecomputeFigures(group);
    if (group.memberCount == 0) return false;
    int units = 0, limit = 0;
    Population(player_.slot, units, limit);
    // With room for fewer than four more units, the group stops waiting for recruits and sets out
    // below its minimum: at a limit of 50 this begins with 47 units.
    if (units > limit - 4 && !group.active) {
        group.active = 1;
        ChooseGroupTargetSide(group);
    }
    AdvanceGroupStage(group);
    FightThreats(group);
    return true;
}

// The order matters: emptied groups are freed first so that their slots can serve idle units, and
// types are settled before readiness, because the minimum size depends on the type.
void ArmyGroupManager::Update() {
    inUpdate_ = true;
    enemyBucketsBuilt_ = false;
    for (int i = 0; i < MaxArmyGroups; ++i) {
        ArmyGroup* group = groups_[static_cast<size_t>(i)].get();
        if (group == nullptr || UpdateGroup(*group)) continue;
        // The numbers are cleared before the slot is freed. NewArmyGroup may hand out the same
        // slot again, and a unit still carrying the number would pass for a member of the new
        // group.
        for (OwnObjectNode* n = player_.ownObjects; n != nullptr; n = n->next)
            if (n->group == i) n->group = -1;
        groups_[static_cast<size_t>(i)].reset();
        --count_;
    }
    // Plans missions for just one group per update, taking turns. With groups 1 and 3 and rotating
    // at 2, group 3 is planned now and group 1 next time.
    for (int step = 0; step < MaxArmyGroups; ++step) {
        const int index = (rotating + step) % MaxArmyGroups;
        if (groups_[static_cast<size_t>(index)] == nullptr) continue;
        PlanGroupMissions(index);
        rotating = (index + 1) % MaxArmyGroups;
        break;
    }
    AssignIdleUnits();
    AssignGroupTypes();
    for (auto& g : groups_)
        if (g != nullptr) CheckGroupReady(*g);
    inUpdate_ = false;
    enemyBucketsBuilt_ = false;
}

// --- Putting units into groups ---------------------------------------------------------------

void ArmyGroupManager::AssignIdleUnits() {
    const AISettings* settings = player_.Settings();
    if (settings == nullptr) return;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    // Units inside or on their way in count toward the total the work share is taken from, and are
    // subtracted again below as places already filled.
    int counted = 0, inside = 0, onWay = 0;
    struct Place {
        Building* building;
        int x, y, free;
    };
    std::array<Place, 39> places{};
    int placeCount = 0, freePlaces = 0;
    for (WorldObject* o = registry->sideHeads[player_.slot]; o != nullptr; o = o->sideNext) {
        if (Unit* unit = UnitOf(o)) {
            if (unit->IsDead()) continue;
            if (unit->inside)
                ++inside, ++counted;
            else if (unit->orders.head != nullptr && unit->orders.head->type == OrderEnterProducing)
                ++onWay, ++counted;
            else if (GetAbility50(unit) == 0 && ArmyValueAt(unit, ArmyField::Layer) == 0)
                ++counted;
        } else if (Building* b = BuildingOf(o)) {
            // A workplace is a finished building with a resource yield and fewer than four units
            // in its garrison.
            if (!IsFinishedBuilding(b) || b->garrisonCount < 0 || b->garrisonCount >= 4 ||
                placeCount >= 39 || !b->HasResourceYield())
                continue;
            int x, y;
            CellOf(b, x, y);
            places[static_cast<size_t>(placeCount++)] = {b, x, y, 4 - b->garrisonCount};
            freePlaces += 4 - b->garrisonCount;
        }
    }
    // With a share of 30, 20 units counted, 2 inside and 1 on the way, 6 - 2 - 1 = 3 more are
    // wanted, at most as many as there are free places.
    int wanted = settings->Byte(ai_settings::WorkShare) * counted / 100 - inside - onWay;
    wanted = std::clamp(wanted, 0, freePlaces);
    const Unit* hero = GetSideHeroUnit(player_.slot);
    for (OwnObjectNode* node = player_.ownObjects; node != nullptr; node = node->next) {
        if (node->task != nullptr) continue;
        Unit* unit = UnitOf(ObjectById(node->id));
        if (unit == nullptr || unit->IsDead()) continue;
        if (unit == hero && player_.heroProtection) continue;
        if (GetAbility50(unit) > 0 && unit->GetMaxHitPoints(1) < 50) continue;
        // Units in a living group stay there; a number left over from a freed group is cleared so
        // that the unit can be placed again.
        if (node->group >= 0) {
            if (Group(node->group) != nullptr) continue;
            node->group = -1;
        }
        if (wanted > 0 && placeCount > 0 && CanBeConverted(unit) && !unit->IsHero() &&
            !unit->inside &&
            (settings->Byte(ai_settings::WorkRuleSwitch) != 0 ||
             ArmyValueAt(unit, ArmyField::WorkerValue) <= 2)) {
            int best = -1, bestDistance = 0;
            for (int i = 0; i < placeCount; ++i) {
                const Place& p = places[static_cast<size_t>(i)];
                if (p.free <= 0) continue;
                // The random 1 to 200 spreads workers beyond the buildings nearest home: one 10
                // cells away that rolls 180 loses to one 150 away that rolls 5.
                const int d =
                    Chebyshev(p.x, p.y, player_.homeX, player_.homeY) + RollDice(1, 200, 0);
                if (best < 0 || d < bestDistance) best = i, bestDistance = d;
            }
            if (best >= 0) {
                Place& p = places[static_cast<size_t>(best)];
                MoveNextToTarget(unit, p.building->id, p.x, p.y, 0);
                // The order has only just been given, so the place is taken off by hand; otherwise
                // later units in this loop could be sent to a place already promised.
                --p.free;
                --wanted;
                continue;
            }
        }
        if (unit->inside ||
            (unit->orders.head != nullptr && unit->orders.head->type == OrderEnterProducing))
            continue;
        const int index = ChooseGroupFor(unit);
        if (index < 0) continue;
        AddGroupMember(*Group(index), node->id);
        node->group = static_cast<int16_t>(index);
        // Types and readiness are renewed after every unit, since ChooseGroupFor weighs both for
        // the next one.
        AssignGroupTypes();
        CheckGroupReady(*Group(index));
    }
}

// Returns the best scoring group's slot, a new group when none fits, or -1 when the unit may not
// join or no slot is left.
int ArmyGroupManager::ChooseGroupFor(Unit* unit) {
    if (unit == nullptr || unit->IsDead() || unit->inside || CodeOf(unit) == FourCC("ASFP"))
        return -1;
    if (unit->orders.head != nullptr && unit->orders.head->type == OrderEnterProducing) return -1;
    int conversions = 0;
    for (auto& g : groups_)
        if (g != nullptr && g->type == GroupConversion) ++conversions;
    // A hero starts a group of its own, and so does a unit with the hold ability while there are
    // fewer than three conversion groups; AssignGroupTypes can then turn the latter into one.
    if (unit->IsHero() || (HasHoldAbility(unit) && conversions < 3)) return NewArmyGroup();
    int ux, uy;
    CellOf(unit, ux, uy);
    const int speed = GetSpeed(unit, 1);
    const int ranged = RangedValue(unit);
    const int hp = HitPoints(unit);
    const int cls = TargetClassOf(unit);
    int best = -1, bestScore = 0;
    for (auto& g : groups_) {
        if (g == nullptr) continue;
        ArmyGroup& group = *g;
        if (IsGroupFull(group)) {
            // A full group can gain nothing by waiting, so it is activated in passing.
            if (!group.active) {
                group.active = 1;
                ChooseGroupTargetSide(group);
            }
            continue;
        }
        int score = 500;
        switch (group.type) {
            case GroupConversion:
                if (speed < 3) continue;
                if (speed < 8) score = 450;
                break;
            case GroupLongRange:
                if (ranged >= 16 && group.ranged >= 2) continue;
                break;
            case GroupGenerals:
                if (!IsGeneral(unit)) continue;
                break;
            case GroupKickButt:
                if (hp < 100) continue;
                break;
            case GroupMineKiller:
            case GroupNormal:
                if (ranged >= 16) continue;
                break;
            default:
                break;
        }
        // Weak units may join only weak or conversion groups, and weak groups take nobody else.
        if (group.type == GroupWeak && !IsWeak(unit)) continue;
        if (group.type != GroupWeak && group.type != GroupConversion && IsWeak(unit)) continue;
        if (group.ranged && HasHoldAbility(unit)) continue;
        if (group.hold && speed < 4) continue;
        if (hp >= 100 && group.type != GroupKickButt && group.type != GroupGenerals) score -= 50;
        if (group.mission == MissionRecruit) score += 50;
        // Target classes 1 and 3 need movement class 1, and class 2 needs 2; other classes fit
        // either.
        if ((cls == 1 || cls == 3) && group.movementClass != 1) continue;
        if (cls == 2 && group.movementClass != 2) continue;
        if (!group.hasHero) {
            const int d = Chebyshev(ux, uy, group.x, group.y);
            // A gathering group draws units from up to 100 cells away, an active one only from
            // within 20.
            if (d > 100 || (group.active && d > 20)) continue;
        } else {
            // Hero groups ignore distance, but past four members accept a unit only on one roll in
            // eight. For a unit with 100 hit points such a group scores 500 - 50 + 200 = 650,
            // ahead of a recruiting normal-range rival's 500.
            if (group.memberCount > 4 && RollDice(1, 8, 0) != 1) continue;
            score += 200;
        }
        if (best < 0 || score > bestScore) best = group.index, bestScore = score;
    }
    return best >= 0 ? best : NewArmyGroup();
}

// Settles types in passes, and an earlier pass has first claim on a group. Apart from the
// conversion pass, only untyped groups are changed, so a type lasts until the group loses the
// units it rests on.
void ArmyGroupManager::AssignGroupTypes() {
    static constexpr int Factor[8] = {0, 0, 0, 1, 2, 3, 4, 0};
    const int level = player_.AILevel();
    const int factor = level >= 0 && level <= 7 ? Factor[level] : 0;
    std::array<int, 10> counts{};
    for (auto& g : groups_) {
        if (g == nullptr) continue;
        if ((g->type == GroupLongRange && g->ranged == 0) ||
            (g->type == GroupConversion && g->hold == 0))
            g->type = GroupNone;
        ++counts[static_cast<size_t>(g->type)];
    }
    // Keeps the counts in step with each change, so the limits hold within a pass as well.
    auto retype = [&](ArmyGroup& g, int type) {
        --counts[static_cast<size_t>(g.type)];
        g.type = static_cast<int16_t>(type);
        ++counts[static_cast<size_t>(type)];
    };
    // This pass may take a group of any other type, as long as it has under four members.
    for (auto& g : groups_)
        if (g != nullptr && counts[GroupConversion] < 3 && g->type != GroupConversion && g->hold &&
            g->memberCount < 4)
            retype(*g, GroupConversion);
    for (auto& g : groups_)
        if (g != nullptr && counts[GroupLongRange] < 2 && g->type == GroupNone && g->ranged)
            retype(*g, GroupLongRange);
    // Yields the unit of an untyped group with exactly one member, otherwise null.
    auto single = [](ArmyGroup& g) -> Unit* {
        if (g.type != GroupNone || g.memberCount != 1) return nullptr;
        for (auto& m : g.members)
            if (Unit* u = MemberUnit(m)) return u;
        return nullptr;
    };
    if (counts[GroupNormal] > 0 && counts[GroupGenerals] == 0) {
        for (auto& g : groups_) {
            Unit* u = g != nullptr ? single(*g) : nullptr;
            if (u != nullptr && IsGeneral(u)) {
                retype(*g, GroupGenerals);
                break;
            }
        }
    }
    if (factor != 0) {
        for (auto& g : groups_) {
            Unit* u = g != nullptr ? single(*g) : nullptr;
            if (u == nullptr || HitPoints(u) <= 99) continue;
            // The chance is factor in ten, so 2 in 10 at level 4; the first success ends the
            // search.
            if (RollDice(1, 10, 0) <= factor) {
                retype(*g, GroupKickButt);
                break;
            }
        }
    }
    for (auto& g : groups_) {
        Unit* u = g != nullptr ? single(*g) : nullptr;
        if (u != nullptr && IsWeak(u)) retype(*g, GroupWeak);
    }
    for (auto& g : groups_) {
        if (g == nullptr || g->type != GroupNone) continue;
        if (RollDice(1, 10, 0) <= factor) retype(*g, GroupLarge);
        // Only the first untyped group gets a roll per call, whether or not it succeeds.
        break;
    }
    for (auto& g : groups_) {
        if (g == nullptr || g->type != GroupNone || g->memberCount < 3) continue;
        // The first untyped group of three or more becomes a mine killer on level - 1 rolls in
        // ten, 3 in 10 at level 4, while fewer than three exist; otherwise it turns normal.
        const bool mine = RollDice(1, 10, 0) <= level - 1 && counts[GroupMineKiller] < 3;
        retype(*g, mine ? GroupMineKiller : GroupNormal);
        break;
    }
}
