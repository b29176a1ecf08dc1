// The unit's helpers beside its values: its own automatic target search, the wandering of
// critters, its name, the lost retinue record, its build options and yield, and its part in the
// selection beyond selecting (dropping, following a selected object, accepting a side).

#include <algorithm>
#include <cstring>

#include "frame/system/random_numbers.h"
#include "interface/campaign_map_links.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "terrain/grid/terrain_view.h"
#include "world/buildings/work_orders.h"
#include "world/combat/unit_combat.h"
#include "world/objects/game_run_state.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/build_options.h"
#include "world/units/retinue_notices.h"
#include "world/units/unit.h"
#include "world/units/unit_ai_control.h"

namespace {

constexpr uint16_t TutorialGameMode = 3;
constexpr int16_t NoRetinueKiller = -1;
constexpr int BuildListLength = 9;

// The roll of 1d100 below which a critter of a code does nothing this time.
int CritterRestThreshold(uint32_t code) {
    using tess::bytes::FourCC;
    // The caller rests when its roll is strictly below this number: 80 rests on 1 to 79 and acts
    // on 21 rolls in 100, while 100 acts only on a roll of 100. Codes not listed get 0 and never
    // rest.
    if (code == FourCC("ACSH")) return 80;
    if (code == FourCC("ACCA")) return 87;
    if (code == FourCC("ACCO")) return 100;
    if (code == FourCC("ACGO") || code == FourCC("ACPE")) return 10;
    return 0;
}

// The running order is finished while it is still the head of the list; clearing first would leave
// FinishOrder nothing to work on.
void DropOrders(Unit* unit) {
    AckStop(unit);
    if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
    OrderList_Clear(unit->orders);
}

}  // namespace

bool Unit::DropSelection() {
    if (selected) DeselectObject();
    return true;
}

// Answers only for the local side's units, because it is the local selection list that is walked
// to look for the followed object.
bool Unit::IsLinkedObjectSelected() const {
    if (owner != LocalSide() || !following || followed == nullptr) return false;
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = o->selectionNext) {
        if (o == followed) return true;
    }
    return false;
}

bool Unit::AcceptsPlayer(int side) {
    // Heroes are accepted before the other tests, so neither death, owner nor being inside
    // something matters for them.
    if (IsHero()) return true;
    if (GetHitPoints() <= 0 || IsDead() || owner == NeutralSide) return false;
    // Both numbers index the alliance table on the next line, so they are checked first. The table
    // is read from the asking side towards the owner, not the other way round.
    if (side < 0 || side >= SideCount || owner < 0 || owner >= SideCount) return false;
    if (GetWorldObjectsState().alliance[side][owner] == 0) return false;
    return (flags & UnitFlagCarrier) == 0 && inside == 0;
}

WorldObject* Unit::AcquireAutoTarget(int left, int right, int top, int bottom, bool testOnly,
                                     bool flee) {
    // The request is cleared at once, even when the search is refused below, and its old value is
    // kept because it decides at the end whether the unit may wander.
    const uint32_t retargetWas = retarget;
    retarget = 0;
    if (CurrentGameRunState() != 2 || owner == NeutralSide || IsDead()) return nullptr;
    uint8_t score = 0;
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* found = registry != nullptr ? registry->SearchAutoTarget(owner, left, right, top,
                                                                          bottom, this, score)
                                             : nullptr;
    autoTargetSearch = score;
    if (found != nullptr) {
        // When the head order already acts on this very object, it is left running. Giving the
        // order again would replace it and start it afresh on each search.
        const OrderNode* head = orders.head;
        if (head != nullptr && head->type == OrderActOnTarget && head->targetId == found->id &&
            head->targetOwner == found->owner) {
            return found;
        }
        // A test leaves the orders and the remembered target alone, but retarget and
        // autoTargetSearch have already changed by now.
        if (testOnly) return found;
        autoTargetOwner = static_cast<int8_t>(found->owner);
        autoTargetId = static_cast<int32_t>(found->id);
        if (flee) {
            RunAwayFrom(this, found);
        } else {
            OrderTarget(this, found, NoSpeedOverride, BehaviourReplace, 1, QueueReplace, false,
                        nullptr);
        }
        return found;
    }
    // Wandering needs an empty order list, a retarget request that was pending on entry and a unit
    // not told to stay put.
    if (orders.head == nullptr && retargetWas != 0 && spareByte != StayPut) WanderRandomly(this);
    autoTargetOwner = -1;
    autoTargetId = -1;
    autoTargetSearch = 0;
    retarget = 0;
    return nullptr;
}

// The object the unit's current action works on (its order's target), null when none.
WorldObject* GetCurrentTarget(const Unit* unit) {
    return unit != nullptr ? unit->action.target : nullptr;
}

void Unit::SetAIScriptTarget(int32_t targetId) {
    // A unit is not given itself as the target of script 7; such a call leaves its present script
    // as it is.
    if (targetId == static_cast<int32_t>(id)) return;
    SetUnitAIScript(this, 7, targetId);
}

void Unit::CritterIdle() {
    if (RollDice(1, 100, 0) < CritterRestThreshold(Code())) return;
    const int r = RollDice(1, 100, 0);
    if (state == ObjectStateIdle && !following) {
        const TerrainView* view = GetTerrainView();
        // A roll above 75 skips the walk. Maps under 3 cells in either direction are refused
        // because the dice below need at least one side.
        if (r > 75 || view == nullptr || view->mapWidth < 3 || view->mapHeight < 3) return;
        // The roll runs from 1 to width - 2, which keeps the goal off the outermost cells: on a
        // map 64 wide, x is 1 to 62.
        const int x = RollDice(1, static_cast<int16_t>(view->mapWidth - 2), 0);
        const int y = RollDice(1, static_cast<int16_t>(view->mapHeight - 2), 0);
        OrderMoveTo(this, static_cast<uint16_t>(x), static_cast<uint16_t>(y), NoSpeedOverride,
                    BehaviourDropNew, 0, QueueReplace, false, nullptr);
        return;
    }
    // An idle critter gets here only if it is following something, as the other idle case returned
    // above. It breaks off on 2 rolls in 100, a busy one on 1 in 100.
    const bool drop = state == ObjectStateIdle ? r < 3 : r < 2;
    if (!drop) return;
    DropOrders(this);
    following = 0;
}

std::string Unit::GetObjectName() const {
    const std::string own = record.Name();
    // A custom name counts only when the record is marked as having custom values. In the tutorial
    // mode only heroes keep theirs; other units show the type's name, or an empty one if the type
    // has none.
    if (record.U8(unit_record::CustomValues) != 0 && !own.empty() &&
        (GetGameMode() != TutorialGameMode || IsHero())) {
        return own;
    }
    const char* name = GetArmyTypeName(armyTypeIndex);
    return name != nullptr ? name : std::string();
}

void Unit::RecordRetinueLoss(const WorldObject* killer) {
    // The slot is stored unsigned but tested as signed, so 0xFFFF reads as -1 and means there is
    // no slot to report.
    if (owner != LocalSide() || retinue != 1 || static_cast<int16_t>(retinueSlot) < 0) return;
    int16_t killerValue = NoRetinueKiller;
    int16_t killerOwner = NoRetinueKiller;
    if (killer != nullptr) {
        killerOwner = killer->owner;
        // Only a unit has an army type to report. A killer of another kind gives its owner and
        // leaves the value at -1; with no killer both stay -1.
        if (killer->kind == ObjectKindUnitValue) {
            killerValue = static_cast<const Unit*>(killer)->record.I16(unit_record::ArmyTypeIndex);
        }
    }
    ReportRetinueSlotLost(static_cast<int16_t>(retinueSlot), killerValue, killerOwner);
}

int Unit::ListBuildOptions(int listFlags, ProductEntry* out, int sort) {
    if (out == nullptr || GetAbility50(this) == 0) return 0;
    const int race = GetSideRace(owner);
    const int tech = GetTechLevel();
    int count = 0;
    for (int list = 0; list < 2; ++list) {
        // Bit 2 asks for list 0 and bit 8 for list 1, so flags of 10 give both. The caller's array
        // then needs room for up to 18 entries, since no size is passed in.
        if ((listFlags & (list == 0 ? 2 : 8)) == 0) continue;
        for (int i = 0; i < BuildListLength; ++i) {
            const uint32_t code = GetConstructionValue(race, list, i);
            if (code == 0) continue;
            if (!IsProductionSlotAvailable(owner, code, tech, GetConstructionWord(race, list, i))) {
                continue;
            }
            ProductEntry& e = out[count++];
            e = ProductEntry{};
            e.available = 1;
            e.code = code;
            GetProductionCost(code, Code(), owner, e.cost);
        }
    }
    // A sorted list (the battle screen's build menu asks for one) keeps the order of the race's
    // construction lists: no rule orders a side's build options otherwise, and the menu's slots
    // stay where the race's lists put them.
    static_cast<void>(sort);
    return count;
}

void Unit::AddYield(int16_t* amounts, int16_t*, int, int, int) {
    if (amounts != nullptr && Code() == tess::bytes::FourCC("AEAX")) {
        amounts[2] = static_cast<int16_t>(amounts[2] + 4);
    }
}

void Unit::TurnFacingNext() {
    facing = static_cast<uint8_t>((facing + 1) & 7);
}

void Unit::TurnFacingPrev() {
    // Adding 7 is one step back modulo 8 without going negative: facing 0 becomes 7, facing 3
    // becomes 2.
    facing = static_cast<uint8_t>((facing + 7) & 7);
}

// Mode 0 gives the type's value, mode 1 the unit's own and other modes the difference. Own 70 with
// type 60 gives 60, 70 and 10. A unit with custom values has no type value to compare with, so
// mode 2 gives 0 and the rest its own; an unknown type counts as equal to the unit.
int16_t Unit::GetMaxHitPoints(int mode) {
    const int16_t own = record.I16(unit_record::MaxHitPoints);
    if (record.U8(unit_record::CustomValues) != 0) return mode == 2 ? 0 : own;
    const ArmyTypeRecord* type = FindArmyType(Code());
    const int16_t base = type != nullptr ? type->I16(ArmyField::MaxHitPoints) : own;
    if (mode == 0) return base;
    if (mode == 1) return own;
    return static_cast<int16_t>(own - base);
}
