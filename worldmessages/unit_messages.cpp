// Unit conditions decided by the machine that runs the unit (or by the host) and applied on
// every machine: hit points with a stamp, removal from the map, cleansing, and the conditions
// abilities put on lists of units.

#include <algorithm>

#include "audio/sound/positional_sound.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "world/buildings/building.h"
#include "world/combat/unit_combat.h"
#include "world/effects/emission.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "world/units/unit_abilities.h"
#include "world/units/unit_resume.h"
#include "worldmessages/creation_requests.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

constexpr int16_t CodeRemoveUnit = 507;
// The list offsets follow from this value: ids start at 2, owners at 2 + 2 * 32 = 66, and the list
// ends at 66 + 4 * 32 = 194. Those numbers are written out below, so changing the capacity means
// changing them and the message layout too.
constexpr int ListCapacity = 32;
constexpr uint32_t AssassinationSoundGapMs = 1000;

// The owner must match as well as the id, so a message naming a former owner finds nothing. A
// missing registry also gives null.
WorldObject* LiveObject(int64_t id, int owner) {
    if (!IsObjectIdLive(id)) return nullptr;
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* object = registry != nullptr ? registry->GetObjectById(id, owner) : nullptr;
    return object != nullptr && object->owner == owner ? object : nullptr;
}

// The kind is checked before the cast, so an id that names a building gives null instead of a
// wrongly typed pointer.
Unit* LiveUnit(int64_t id, int owner) {
    WorldObject* object = LiveObject(id, owner);
    return object != nullptr && object->kind == ObjectKindUnitValue ? static_cast<Unit*>(object)
                                                                    : nullptr;
}

void EffectOn(const WorldObject* object, const char* code) {
    if (object->sprite == nullptr) return;
    SpawnEffectAtCell(object->sprite->cellX, object->sprite->cellY, FourCC(code), 1, 1, nullptr);
}

// Applies `apply` to each listed unit this machine knows (count, 32 ids, 32 owners at 66).
template <typename Apply>
void ForEachListedUnit(const uint8_t* payload, size_t size, Apply apply) {
    // Both arrays have their full length whatever the count, so even a list of one unit takes 194
    // bytes.
    if (size < 194) return;
    // The count is read as signed and clamped to keep every read inside the arrays: 0xFFFF becomes
    // -1 and then 0, while 40 becomes 32.
    const int count = std::clamp<int>(static_cast<int16_t>(LoadU16(payload)), 0, ListCapacity);
    for (int i = 0; i < count; ++i) {
        Unit* unit =
            LiveUnit(LoadU16(payload + 2 + 2 * i), static_cast<int>(LoadU32(payload + 66 + 4 * i)));
        // A unit not found here is skipped and the rest of the list still applies.
        if (unit != nullptr) apply(unit);
    }
}

// Applies a stamped hit-point update when it is newer than the last one the unit took.
bool ApplyStamped(Unit* unit, int hitPoints, uint32_t stamp) {
    // An equal stamp is refused too, so a repeated message changes nothing. With 500 stored, 400
    // and 500 are dropped and 501 is taken.
    if (stamp <= unit->syncStamp) return false;
    unit->SetUnitSyncStamp(stamp);
    unit->record.SetI16(unit_record::HitPoints, static_cast<int16_t>(hitPoints));
    NotifyPanelOfObject(0, unit->owner, unit->id);
    return true;
}

}  // namespace

// 504: unit id; owner.
void HandleClearEffects(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 3) return;
    // The owner fills the whole third byte here, unlike 506 and 507, which pack it into four bits.
    Unit* unit = LiveUnit(LoadU16(payload), payload[2]);
    if (unit == nullptr) return;
    ClearUnitEffects(unit);
    EffectOn(unit, "EZ13");
}

// 506: unit id; bits 0-3 owner and bits 4-15 hit points (both signed); stamp.
void HandleUnitHitPoints(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 8) return;
    // Kept signed so that the shift below preserves the sign of the hit points. 0x0643 gives owner
    // 3 and 100 hit points; 0xFFF2 gives owner 2 and -1.
    const int16_t packed = static_cast<int16_t>(LoadU16(payload + 2));
    Unit* unit = LiveUnit(LoadU16(payload), packed & 0xF);
    if (unit == nullptr) return;
    ApplyStamped(unit, packed >> 4, LoadU32(payload + 4));
}

// Works in two stages. With RemoveHostDecides set, the host alone checks the object, then either
// posts 507 without that bit or changes the hit points itself. Without the bit, the unit is taken
// off the map on the machine running this.
void RunRemoveUnit(uint16_t id, int owner, uint8_t bits) {
    if ((bits & RemoveHostDecides) != 0) {
        if (!IsNetHost()) return;
        WorldObject* object = LiveObject(id, owner);
        if (object == nullptr) return;
        if (object->kind == ObjectKindUnitValue) {
            // Heroes are refused in the host's stage only; the direct removal below does not check
            // for them.
            if (static_cast<Unit*>(object)->IsHero()) return;
            if ((bits & RemoveEverywhere) != 0) {
                NoteCombineMemberTaken(object);
                // RemoveHostDecides is stripped so that receivers take the direct path. If it
                // stayed, the host would enter this branch again and post again. Owner 3 with bits
                // 0x70 is sent as 0x53.
                const uint8_t payload[3] = {
                    static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8),
                    static_cast<uint8_t>((owner & 0xF) | (bits & ~RemoveHostDecides))};
                SendNetMessage(0, CodeRemoveUnit, payload, sizeof payload, DispatchNetMessage,
                               false, false, true);
                return;
            }
        } else if (object->kind != ObjectKindBuildingValue) {
            return;
        }
        // Reached by units without RemoveEverywhere and by buildings whatever that bit says.
        object->ChangeHitPoints(0, nullptr, 1);
        return;
    }
    Unit* unit = LiveUnit(id, owner);
    if (unit == nullptr) return;
    // Without this flag the order list is not cleared here before the unit leaves the map.
    if ((bits & RemoveDropOrders) != 0) OrderList_Clear(unit->orders);
    TakeUnitOffMap(unit, false);
}

// 507: unit id; bits 0-3 owner, 4 remove everywhere, 5 host decides, 6 drop orders.
void HandleRemoveUnit(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 3) return;
    // The flags stay in their high positions to match the Remove constants: 0x53 splits into owner
    // 3 and 0x50, RemoveEverywhere with RemoveDropOrders.
    RunRemoveUnit(LoadU16(payload), payload[2] & 0xF, payload[2] & 0xF0);
}

// 508: unit id; owner; hit points; stamp. The kill's cure applies whatever the stamp.
void HandleKillerHealed(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 12) return;
    Unit* unit = LiveUnit(LoadU16(payload), static_cast<int>(LoadU32(payload + 2)));
    if (unit == nullptr) return;
    ApplyStamped(unit, static_cast<int16_t>(LoadU16(payload + 6)), LoadU32(payload + 8));
    unit->SetPoisoned(false);
    unit->SetDiseased(false);
}

void HandleWardList(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    ForEachListedUnit(payload, size, [](Unit* unit) { SetUnitWard(unit, true); });
}

void HandleMarkList(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    ForEachListedUnit(payload, size, [](Unit* unit) { unit->abilityMark = 1; });
}

void HandleTimedConditionList(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // The level byte follows the 194-byte list, so the list's own size check does not cover it.
    if (size < 195) return;
    // Levels above 2 count as 2.
    const int level = std::min<int>(payload[194], 2);
    ForEachListedUnit(payload, size, [level](Unit* unit) { StartTimedCondition(unit, level); });
}

// 526 and 532: the unit list; the side that gains; the caster; the stone or crystal it gains.
void HandlePetrifyList(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // The 194-byte list is followed by three 16-bit values: side, caster and amount.
    if (size < 200) return;
    const int side = static_cast<int16_t>(LoadU16(payload + 194));
    const int32_t caster = LoadU16(payload + 196);
    ForEachListedUnit(payload, size, [&](Unit* unit) { PetrifyUnit(unit, side, caster); });
    const int16_t stone = static_cast<int16_t>(LoadU16(payload + 198));
    // The gain is added once per message, not per unit, and even when none of the listed units is
    // found here.
    if (stone != 0) {
        const int16_t amounts[4] = {0, 0, 0, stone};
        AddPlayerResources(side, amounts);
    }
}

// Reads the same 200-byte layout as HandlePetrifyList, but the amount goes into the third resource
// slot instead of the fourth.
void HandleCrystallizeList(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 200) return;
    const int side = static_cast<int16_t>(LoadU16(payload + 194));
    const int32_t caster = LoadU16(payload + 196);
    ForEachListedUnit(payload, size, [&](Unit* unit) { CrystallizeUnit(unit, side, caster); });
    const int16_t crystal = static_cast<int16_t>(LoadU16(payload + 198));
    if (crystal != 0) {
        const int16_t amounts[4] = {0, 0, crystal, 0};
        AddPlayerResources(side, amounts);
    }
}

// 527: cell x, cell y, pixel x, pixel y.
void HandleAssassination(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 8) return;
    const int cellX = static_cast<int16_t>(LoadU16(payload));
    const int cellY = static_cast<int16_t>(LoadU16(payload + 2));
    const int pixelX = static_cast<int16_t>(LoadU16(payload + 4));
    const int pixelY = static_cast<int16_t>(LoadU16(payload + 6));
    SpawnEffectAtPixel(cellX, cellY, pixelX, pixelY, FourCC("EZ43"), 1, 0, nullptr);
    // Shared by all calls on this machine. The flag lets the first sound play even when the clock
    // is still below the gap.
    static bool played = false;
    static uint32_t last = 0;
    const uint32_t now = tess::clock::TimeGetTime();
    // The effect above is shown every time; only the sound is limited. Unsigned subtraction
    // survives the clock's wrap: from 0xFFFFFF00 to 0x100 is 512 ms, so the sound is skipped. A
    // skipped sound leaves the stored time alone, so a steady stream still plays about once a
    // second.
    if (played && now - last < AssassinationSoundGapMs) return;
    played = true;
    last = now;
    // Sounds are placed by cell.
    PlaySoundAtPoint("Assassination.wav", cellX, cellY);
}
