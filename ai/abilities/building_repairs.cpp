// The computer side's repair pass: every 20 seconds the first badly damaged building, or every
// damaged one once the side has gone long without a repair.

#include "ai/abilities/abilities.h"
#include "ai/ai_state.h"
#include "ai/world_reads/ai_world.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/conversion/hold_abilities.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"

namespace {

using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

constexpr int16_t NetCodeRepairBuilding = 274;
constexpr uint32_t RepairPassInterval = 20000;
// After this many passes in a row without a repair, the side repairs more and all at once.
constexpr int16_t PatientPasses = 10;

bool RollPasses(int level) {
    if (level == 2) return RollDice(1, 10, 0) == 1;
    if (level == 3) return RollDice(1, 4, 0) == 1;
    return true;
}

// Buildings being built, converted, worked in or already under repair wait.
bool Repairable(Building* b, int sixteenths) {
    const int hp = b->GetHitPoints();
    const int maxHp = b->GetMaxHitPoints(1);
    if (hp < 1 || maxHp <= 0 || hp * 16 / maxHp > sixteenths) return false;
    return b->working == 0 && b->repairing == 0 && GetConversionPercent(b) == 0;
}

void PostRepair(Building* b, int side) {
    uint8_t payload[20] = {};
    StoreU32(payload, b->id);
    StoreU16(payload + 4, static_cast<uint16_t>(side));
    StoreU16(payload + 6, 1);
    StoreU16(payload + 8, static_cast<uint16_t>(b->GetMaxHitPoints(1) - b->GetHitPoints()));
    StoreU16(payload + 10, 45);
    SendNetMessage(0, NetCodeRepairBuilding, payload, sizeof payload, DispatchNetMessage, false,
                   false, true);
}

}  // namespace

void AIRepairBuildings(int side) {
    if (side < 0 || side >= SideCount) return;
    AbilityPassState& passes = GetAIState().abilityPasses;
    const uint32_t now = GetGameClock();
    if (now < passes.nextRepairTime[side]) return;
    passes.nextRepairTime[side] = now + RepairPassInterval;
    const SideRecord* record = GetSideRecord(side);
    if (record == nullptr || record->race == 5 || !RollPasses(record->aiLevel)) return;
    int16_t& idle = passes.idleRepairPasses[side];
    const bool firstOnly = idle <= PatientPasses;
    const int sixteenths = firstOnly ? 10 : 13;
    const ObjectRegistry* registry = GetObjectRegistry();
    for (WorldObject* o = registry != nullptr ? registry->sideHeads[side] : nullptr; o != nullptr;
         o = o->sideNext) {
        Building* b = ai_world::BuildingOf(o);
        if (b == nullptr || b->inactive != 0 || !Repairable(b, sixteenths)) continue;
        PostRepair(b, side);
        idle = 0;
        if (firstOnly) return;
    }
    ++idle;
}
