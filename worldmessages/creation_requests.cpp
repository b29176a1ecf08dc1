#include "worldmessages/creation_requests.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "frame/clock/game_clock.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/buildings/building_hires.h"
#include "world/buildings/production_costs.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/objects/object_registry.h"
#include "world/records/level_tables.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/object_creation.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::FourCC;

namespace {

// How far from a building's exit its new unit may be asked for: the exit cell may be taken, and
// the host's free-cell search places the unit anyway.
constexpr int ExitReach = 3;
// How far from the combine members' cells the merged unit, and from a fallen unit the young.
constexpr int MeetingReach = 3;
// How far a shooter's missile carries its brood.
constexpr int ShotReach = 12;
// A shooter's brood comes at most this often from one shooter.
constexpr uint32_t BroodIntervalMs = 1000;
// Slack for the time between two products of one building: the sender's clock and the way.
constexpr uint32_t TrainingSlackMs = 1000;
constexpr int CombineMembers = 4;
constexpr int YoungOfTheFallen = 2;

int Distance(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// Calls `f` with each object of the side until it returns true; true when one did.
template <typename F>
bool AnyOfSide(int side, F f) {
    const ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || side < 0 || side >= SideCount) return false;
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (f(o)) return true;
    }
    return false;
}

bool CellOf(const WorldObject* o, int& x, int& y) {
    if (o->sprite == nullptr) return false;
    x = o->sprite->cellX;
    y = o->sprite->cellY;
    return true;
}

bool StandingBuilding(const WorldObject* o) {
    const Building* b = AsBuilding(o);
    return b != nullptr && !b->IsDead() && b->ruined == 0 && b->GetHitPoints() > 0 &&
           b->sprite != nullptr;
}

bool NearExit(const Building* b, const SpawnRecord& r) {
    int x = -1, y = -1;
    b->GetRallyExit(x, y);
    return x >= 0 && Distance(x, y, r.x, r.y) <= ExitReach;
}

bool Trains(const Building* b, uint32_t code) {
    const int race = GetSideRace(b->owner);
    for (int slot = 0; slot < ProductionSlotCount; ++slot) {
        if (GetProductionCode(race, b->Code(), slot) == code) return true;
    }
    return false;
}

// What a unit's maker gives it beside the unit: a building's product takes the building's script
// and the target it hands the units that wait for one; a combine's merged unit comes with its
// effect, a shooter's brood with its script. The side's machine sends them as its world gives
// them, but they are not its to choose: the host writes them from its own world.
struct MakersGift {
    int8_t script = -1;
    uint16_t wait = 0;
    uint32_t effect = 0;
};
MakersGift GiftOfBuilding(const Building* b) {
    return {static_cast<int8_t>(b->assigned ? b->assignment : -1), b->furtherValue, 0};
}
void WriteGift(SpawnRecord& r, const MakersGift& g) {
    r.aiScript = g.script;
    r.waitValue = g.wait;
    r.effect = g.effect;
    r.effectAtCell = 0;
}

MessagesState::CreationSource& SourceOf(int32_t id) {
    return GetMessagesState().creationSources[id];
}

// The experience a product of a building starts with: the side's training upgrades.
int TrainingExperience(int side) {
    int bonus = PlayerOwnsCode(side, FourCC("PTRN")) > 0 ? 10 : 0;
    bonus += GetLevelValueG(PlayerOwnsCode(side, FourCC("PLOX")));
    return bonus + CampaignUnitBonus(side);
}

// A building of the side that trains the code, at whose exit the unit is asked for, and whose
// last product the host gave at least one training time ago.
const char* WeighTraining(SpawnRecord& r) {
    if (r.experience > TrainingExperience(r.owner)) return "a product with experience unearned";
    const uint32_t now = GetGameClock();
    const char* why = "no building of the side trains the code there";
    AnyOfSide(r.owner, [&](WorldObject* o) {
        if (!StandingBuilding(o)) return false;
        const Building* b = AsBuilding(o);
        if (!Trains(b, r.code) || !NearExit(b, r)) return false;
        ProductionCost cost;
        GetProductionCost(r.code, b->Code(), r.owner, cost);
        const uint32_t training = std::max<uint32_t>(cost.time * 1000u, TrainingSlackMs * 2);
        MessagesState::CreationSource& source = SourceOf(static_cast<int32_t>(b->id));
        if (source.count > 0 && now - source.time < training - TrainingSlackMs) {
            why = "a second product of one training";
            return false;
        }
        source.time = now;
        ++source.count;
        WriteGift(r, GiftOfBuilding(b));
        why = nullptr;
        return true;
    });
    return why;
}

// Units hired at a building of the side: the button's building, its upgrade owned, and the
// price drawn from the payment that the side's machine sent just before.
const char* WeighHire(const BuildingHire& hire, SpawnRecord& r) {
    if (r.experience != 0) return "a hired unit with experience";
    if (hire.requiredCode != nullptr && PlayerOwnsCode(r.owner, FourCC(hire.requiredCode)) <= 0) {
        return "a hire the side may not make";
    }
    const bool building = AnyOfSide(r.owner, [&](WorldObject* o) {
        if (!StandingBuilding(o)) return false;
        const Building* b = AsBuilding(o);
        bool fits = false;
        for (const char* c : hire.buildings)
            fits = fits || (c != nullptr && b->Code() == FourCC(c));
        return fits && NearExit(b, r);
    });
    if (!building) return "no building of the side hires the code there";
    if (!DrawSidePayment(r.owner, hire.resource, hire.price)) return "a hire not paid for";
    WriteGift(r, MakersGift{});
    return nullptr;
}

// The merged unit of a combine: four members of the side that the host took off the map near
// the cell for it, paid just before.
const char* WeighCombine(const SpawnRecord& r) {
    if (r.experience != 0) return "a merged unit with experience";
    auto& taken = GetMessagesState().combineMembersTaken;
    std::vector<size_t> near;
    for (size_t i = 0; i < taken.size(); ++i) {
        if (taken[i][0] == r.owner && Distance(taken[i][1], taken[i][2], r.x, r.y) <= MeetingReach)
            near.push_back(i);
    }
    if (near.size() < CombineMembers) return "a merged unit whose members are still there";
    // The side's machine pays the merged unit just before it takes the members off.
    ProductionCost cost;
    GetProductionCost(FourCC("AEAX"), FourCC("AEBX"), r.owner, cost);
    const int price = cost.costs[ResourceCrystal];
    if (price > 0 && !DrawSidePayment(r.owner, ResourceCrystal, price)) {
        return "a merged unit not paid for";
    }
    near.resize(CombineMembers);
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        taken.erase(taken.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    return nullptr;
}

// The young of a fallen unit: a dead unit of the side of the kind that leaves them, at the cell,
// that has not yet given all of them.
const char* WeighYoung(const SpawnRecord& r, uint32_t parent) {
    if (r.experience != 0) return "a young unit with experience";
    const bool found = AnyOfSide(r.owner, [&](WorldObject* o) {
        int x = 0, y = 0;
        if (!o->IsDead() || o->kind != ObjectKindUnitValue || !CellOf(o, x, y)) return false;
        if (static_cast<const Unit*>(o)->Code() != parent) return false;
        if (Distance(x, y, r.x, r.y) > MeetingReach) return false;
        MessagesState::CreationSource& source = SourceOf(static_cast<int32_t>(o->id));
        if (source.count >= YoungOfTheFallen) return false;
        ++source.count;
        return true;
    });
    return found ? nullptr : "no fallen unit of the side leaves it there";
}

// A shooter's brood: a live unit of the side of the same kind within a shot of the cell, at most
// once a second from each.
const char* WeighBrood(const SpawnRecord& r) {
    if (r.experience != 0) return "a brood with experience";
    const uint32_t now = GetGameClock();
    const bool found = AnyOfSide(r.owner, [&](WorldObject* o) {
        int x = 0, y = 0;
        if (o->IsDead() || o->kind != ObjectKindUnitValue || !CellOf(o, x, y)) return false;
        if (static_cast<const Unit*>(o)->Code() != r.code || o->GetHitPoints() <= 0) return false;
        if (Distance(x, y, r.x, r.y) > ShotReach) return false;
        MessagesState::CreationSource& source = SourceOf(static_cast<int32_t>(o->id));
        if (source.count > 0 && now - source.time < BroodIntervalMs) return false;
        source.time = now;
        ++source.count;
        return true;
    });
    return found ? nullptr : "no shooter of the side breeds it there";
}

}  // namespace

const char* TakeSpawnRequest(SpawnRecord& r) {
    if (!IsFromAnotherMachine()) return nullptr;
    if (FindArmyType(r.code) == nullptr) return "a unit of no army type";
    // Only what a side's own training, buttons and units make; a name, a lifetime or a script is
    // the host's and its events' to give.
    if (!r.name.empty() || r.lifetime != 0 || r.notCounted != 0) {
        return "a unit with values no side's machine asks for";
    }
    // A garrison cell only orders the new unit on its own side's machine: -1, or a cell.
    if (r.garrisonX < -1 || r.garrisonY < -1) return "a garrison cell outside the map";
    // The units' own makers: what each gives its unit beside the unit.
    const std::pair<uint32_t, MakersGift> makers[] = {
        {FourCC("AEAX"), {-1, 0, FourCC("EZ13")}},
        {FourCC("AWJX"), {}},
        {FourCC("AOSX"), {4, 0, 0}},
    };
    for (const auto& [code, gift] : makers) {
        if (r.code != code) continue;
        const char* why = code == FourCC("AEAX")   ? WeighCombine(r)
                          : code == FourCC("AWJX") ? WeighYoung(r, FourCC("AWKX"))
                                                   : WeighBrood(r);
        if (why == nullptr) WriteGift(r, gift);
        return why;
    }
    for (const BuildingHire& hire : BuildingHires) {
        if (r.code == FourCC(hire.unit)) {
            // A hire and a training of the same code: the hire's building decides.
            if (const char* why = WeighHire(hire, r); why == nullptr) return nullptr;
        }
    }
    return WeighTraining(r);
}

const char* TakeUnitCreateRequest(const UnitCreateRecord& r) {
    if (!IsFromAnotherMachine()) return nullptr;
    // A side's machine places its hero and troops while the battle is being prepared; once it
    // has started, every creation of this kind is the host's (events, sites, scenario objects).
    if (GetMessagesState().battleStarted != 0) return "a placement after the battle started";
    if (FindArmyType(r.code) == nullptr) return "a unit of no army type";
    return nullptr;
}

void NoteCombineMemberTaken(const WorldObject* member) {
    if (!IsFromAnotherMachine()) return;
    const Unit* unit = member != nullptr && member->kind == ObjectKindUnitValue
                           ? static_cast<const Unit*>(member)
                           : nullptr;
    int x = 0, y = 0;
    if (unit == nullptr || unit->Code() != FourCC("AEBX") || !CellOf(unit, x, y)) return;
    GetMessagesState().combineMembersTaken.push_back({unit->owner, x, y});
}

void ForgetCreationRequests() {
    MessagesState& state = GetMessagesState();
    state.creationSources.clear();
    state.combineMembersTaken.clear();
}
