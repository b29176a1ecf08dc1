/*
 * Runs a conversion from start to end for units and buildings. Starting looks for hostile
 * buildings around the caster, marks them held on the local player's machine and stamps the start
 * and end times on the caster. A unit carries the action as a timed order that FinishHoldAction
 * closes; a building keeps it in its own fields until CompleteConversion or StopConversion. The
 * end passes only side, place and radius to SendUnitListCommand, so the held list does not decide
 * what changes sides.
 */
#include "world/conversion/hold_abilities.h"

#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "frame/texts/string_table.h"
#include "interface/campaign_map_links.h"
#include "messages/screen_messages.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/conversion/conversion.h"
#include "world/conversion/group_effects.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/object_map_links.h"
#include "world/objects/panel_notices.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_sounds.h"
#include "world/units/unit.h"

namespace {

constexpr uint32_t ConversionSoundInterval = 1000;
uint32_t g_lastConversionSound = 0;
// Lets the first sound play even while the clock is still below one interval.
bool g_conversionSoundPlayed = false;

// The hostile buildings in reach; for a caster of the local player the group-effect slot that
// holds them is recorded and their held flags are set.
int HoldBuildingsAround(WorldObject* caster, int x, int y, int radius) {
    MapSprite* found[ConversionMaxBuildings] = {};
    const int count = FindHostileBuildingsInRadius(x, y, radius, caster->owner, found,
                                                   ConversionMaxBuildings, false);
    if (count == 0) {
        if (caster->owner == LocalSide()) {
            GetScreenMessages().showTextLine(NoHostileBuildingsText, 0, 2);  // 2 s
        }
        return 0;
    }
    // For another side's caster only the count matters: it tells the start functions whether to go
    // on, and no flag or slot is touched here.
    if (caster->owner != LocalSide()) return count;
    GroupEffectRecord record;
    record.inUse = 1;
    record.count = static_cast<uint16_t>(count);
    for (int i = 0; i < count; ++i) {
        WorldObject* held = found[i]->owner;
        record.heldIds[static_cast<size_t>(i)] = held->id;
        record.heldOwners[static_cast<size_t>(i)] = held->owner;
        SetUnitHeld(held, true);
    }
    record.casterId = caster->id;
    record.casterOwner = caster->owner;
    record.casterX = static_cast<int16_t>(x);
    record.casterY = static_cast<int16_t>(y);
    record.radius = static_cast<int16_t>(radius);
    AddGroupEffect(record);  // an eleventh conversion keeps no slot; its end still converts
    return count;
}

// On false x and y keep the values the caller gave them.
bool UnitCell(const Unit* unit, int& x, int& y) {
    if (unit->sprite == nullptr) return false;
    x = unit->sprite->cellX;
    y = unit->sprite->cellY;
    return true;
}

}  // namespace

// Nothing on the unit changes until hostile buildings have been found, so a refused start leaves
// its orders as they were.
bool HoldEnemiesAround(Unit* unit, int mode) {
    if (unit == nullptr) return false;
    int seconds = 0, radius = 0;
    if (!GetHoldAbilityParams(unit, seconds, radius)) return false;
    if (IsSideComputerControlled(unit->owner)) radius += 3;
    // With no orders there is nothing to queue behind, so a mode 1 call on such a unit starts at
    // once.
    if (unit->orders.head == nullptr) mode = 0;
    // The queued order carries no radius or time; both are worked out anew when it comes up in
    // mode 2.
    if (mode == 1) {
        OrderNode queued;
        queued.type = OrderHoldAbility;
        queued.behaviour = BehaviourDropNew;
        return OrderList_Append(unit->orders, queued);
    }
    const bool timedActionRuns =
        unit->orders.head != nullptr && unit->orders.head->type == OrderTimedAction;
    if (mode == 2 && timedActionRuns) return false;
    if (mode != 2) {
        if (unit->inside) return false;
        // Reports success without touching the running action, so repeating the command does not
        // restart its time.
        if (timedActionRuns) return true;
    }
    int x = 0, y = 0;
    if (!UnitCell(unit, x, y)) return false;
    if (HoldBuildingsAround(unit, x, y, radius) == 0) return false;

    const uint32_t now = GetGameClock();
    // The clock counts milliseconds: 30 seconds begun at 10000 end at 40000.
    const uint32_t end = now + static_cast<uint32_t>(seconds) * 1000u;
    OrderNode order;
    order.type = OrderTimedAction;
    // The timed order reuses general fields: x holds the radius, y the seconds and targetId the
    // end time.
    order.x = static_cast<uint16_t>(radius);
    order.y = static_cast<uint16_t>(seconds);
    order.targetId = end;
    order.behaviour = BehaviourDropNew;
    order.subOrder = 0;
    unit->actionRunning = 1;
    // FinishHoldAction reads the radius back from here, not from the order.
    unit->actionValue = static_cast<uint16_t>(radius);
    unit->actionStart = now;
    unit->actionEnd = end;
    AckStop(unit);
    if (mode == 2) {
        // Goes in front, so orders queued behind the conversion stay in the list.
        OrderList_Prepend(unit->orders, order);
        RunOrderQueue(unit);
    } else {
        // The current order is closed while its node still exists, before the list is cleared. It
        // cannot be a timed action, as mode 0 has returned above in that case.
        if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
        OrderList_Clear(unit->orders);
        OrderList_Append(unit->orders, order);
        if (unit->state == ObjectStateIdle) RunOrderQueue(unit);
    }
    NotifyPanelUnitChanged(unit, 0);
    return true;
}

void FinishHoldAction(Unit* unit, OrderNode* node) {
    if (unit == nullptr || node == nullptr) return;
    // The time ran out with the action still running; a cancelled action (its flag cleared, or
    // ended early by damage) takes nothing.
    const bool complete =
        unit->actionRunning != 0 && static_cast<int32_t>(GetGameClock() - unit->actionEnd) > 0;
    // The signed difference survives a wrap of the clock: an end of 4294967290 and a clock of 5
    // give 11, which is past. A clock equal to the end is not yet complete.
    if (complete) {
        // The release finds the held buildings by their recorded owner, so it runs before the list
        // that can give them a new one.
        ReleaseGroupEffect(unit->id, unit->owner);
        int x = 0, y = 0;
        if (UnitCell(unit, x, y)) SendUnitListCommand(unit->owner, x, y, unit->actionValue, 0);
        if (unit->owner == LocalSide()) {
            MarkSpriteSoundEvent(unit->sprite, 1, 15);
            ShowMapAlertInset(x, y);
        }
    }
    // Read before the flag is cleared; a second call finds it 0 and neither converts nor notifies
    // the panel.
    const bool wasRunning = unit->actionRunning != 0;
    unit->actionRunning = 0;
    if (wasRunning || complete) NotifyPanelUnitChanged(unit, 0);
}

// A building that is working or has a purchase pending is refused. The fields are set only once
// something hostile is in reach.
bool HoldUnitsAroundBuilding(Building* building) {
    if (building == nullptr || building->sprite == nullptr) return false;
    if (building->working || building->HasPendingPurchase()) return false;
    const bool computer = IsSideComputerControlled(building->owner);
    const int radius = computer ? 32 : 28;
    const uint32_t seconds = computer ? 120 : 150;
    const int x = building->sprite->cellX, y = building->sprite->cellY;
    if (HoldBuildingsAround(building, x, y, radius) == 0) return false;
    const uint32_t now = GetGameClock();
    building->converting = 1;
    building->conversionRadius = static_cast<uint16_t>(radius);
    building->conversionStart = now;
    building->conversionEnd = now + seconds * 1000u;
    NotifyPanelObjectChanged(1, building->owner, building->id);
    uint8_t payload[2];
    // The message carries just the building's id, cut to 16 bits.
    tess::bytes::StoreU16(payload, static_cast<uint16_t>(building->id));
    SendNetMessage(0, NetCodeBuildingConversion, payload, sizeof payload, DispatchNetMessage, false,
                   false, true);
    return true;
}

// A running conversion never shows 0, because ConversionPercent starts at 1.
int GetConversionPercent(const Building* building) {
    if (building == nullptr || !building->converting) return 0;
    return ConversionPercent(building->conversionStart, building->conversionEnd, GetGameClock());
}

// Clears only the running flag. On the caster's machine the next UpdateGroupEffects sees it
// cleared and releases the slot with its held buildings.
void StopConversion(Building* building) {
    if (building == nullptr) return;
    building->converting = 0;
    NotifyPanelObjectChanged(1, building->owner, building->id);
}

// Does not test the time itself, so the caller must call it only when the conversion is up. The
// flag is cleared first, which ends the conversion even when the building has no cell.
void CompleteConversion(Building* building) {
    if (building == nullptr) return;
    building->converting = 0;
    int16_t x = 0, y = 0;
    if (!GetObjectCell(building, x, y)) return;
    SendUnitListCommand(building->owner, x, y, building->conversionRadius, 0);
    if (building->owner != LocalSide()) return;
    const uint32_t now = GetGameClock();
    // The interval is shared by all buildings, so several conversions ending within a second give
    // one sound. The unsigned difference stays right when the clock wraps.
    if (!g_conversionSoundPlayed || now - g_lastConversionSound >= ConversionSoundInterval) {
        g_conversionSoundPlayed = true;
        g_lastConversionSound = now;
        if (building->sprite != nullptr) {
            PlaySoundAtPoint("KeepConversion.wav", building->sprite->pixelX,
                             building->sprite->pixelY);
        }
    }
    ShowMapAlertInset(x, y);
}

// The pointer leads into the building itself and is good only as long as the building exists.
uint8_t* GetBuildingHeldFlag(WorldObject* object) {
    Building* building = AsBuilding(object);
    return building != nullptr ? &building->held : nullptr;
}

bool IsBuildingConversionRunning(const WorldObject* object) {
    const Building* building = AsBuilding(object);
    return building != nullptr && building->converting != 0;
}
