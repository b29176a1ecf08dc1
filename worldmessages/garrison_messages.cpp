// Units entering towers, buildings and carriers, and coming out again. Entering is decided by the
// machine that runs the unit; the cells where units come out are chosen by the host, which
// answers each request with one message per unit.

#include <algorithm>

#include "audio/sound/positional_sound.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "world/buildings/building.h"
#include "world/buildings/work_orders.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/order_list.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

constexpr int16_t CodeDisembark = 521;
constexpr int16_t CodeUngarrison = 524;
constexpr int16_t CodePlaceReleased = 525;
constexpr uint32_t GarrisonSoundGapMs = 1000;

WorldObject* GarrisonLiveObject(int64_t id) {
    if (!IsObjectIdLive(id)) return nullptr;
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->GetObjectById(id, -1) : nullptr;
}

Unit* GarrisonAsUnit(WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindUnitValue ? static_cast<Unit*>(object)
                                                                    : nullptr;
}

// The object of an id and owner as a message names them; null when it is not that owner's.
WorldObject* Owned(int64_t id, int owner) {
    WorldObject* object = GarrisonLiveObject(id);
    return object != nullptr && object->owner == owner ? object : nullptr;
}

void GarrisonPost(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}

// A unit as this machine holds it, without the gate's answers: only its footprint is read.
const Unit* HeldUnit(uint32_t id, int owner) {
    const ObjectRegistry* registry = GetObjectRegistry();
    return GarrisonAsUnit(registry != nullptr ? registry->GetObjectById(id, owner) : nullptr);
}

}  // namespace

// 276: bits 0-13 unit id, bits 18-31 tower id.
void HandleGarrison(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 4) return;
    const uint32_t word = LoadU32(payload);
    Unit* unit = GarrisonAsUnit(GarrisonLiveObject(word & 0x3FFF));
    Building* tower = AsBuilding(GarrisonLiveObject((word >> 18) & 0x3FFF));
    if (unit == nullptr || tower == nullptr || tower->garrisonCount < 0) return;
    // The tower keeps one garrison id per place: the count never passes its four ids, and a unit
    // that takes places where none are left stays outside.
    const int kind = GetGarrisonKind(unit);
    const int before = tower->garrisonCount;
    if (kind > 0 && before >= GarrisonSlots) return;
    const int after = std::min(before + kind, GarrisonSlots);
    for (int k = before; k < after; ++k) tower->garrisonIds[k] = static_cast<uint16_t>(unit->id);
    tower->garrisonCount = static_cast<int16_t>(after);
    unit->TakeOffMap();
    static bool played = false;
    static uint32_t last = 0;
    const uint32_t now = tess::clock::TimeGetTime();
    if (tower->owner == LocalSide() && (!played || now - last >= GarrisonSoundGapMs)) {
        played = true;
        last = now;
        if (const MapSprite* s = tower->sprite)
            PlaySoundAtPoint("Garrison.wav", s->pixelX, s->pixelY);
    }
    NotifyPanelOfObject(0, unit->owner, unit->id);
    NotifyPanelOfObject(1, tower->owner, tower->id);
}

// 519: unit id and owner; carrier id and owner.
void HandleEmbark(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 6) return;
    Unit* unit = GarrisonAsUnit(Owned(LoadU16(payload), payload[2]));
    Unit* carrier = GarrisonAsUnit(Owned(LoadU16(payload + 3), payload[5]));
    if (unit != nullptr && carrier != nullptr) EmbarkUnit(carrier, unit);
}

// 520 on the host: carrier id and owner; count; 8 unit ids; 8 owners; the place.
void HandleLocationOrder(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 33 || !IsNetHost()) return;
    const uint16_t carrier = LoadU16(payload);
    if (GarrisonLiveObject(carrier) == nullptr) return;
    const int count = std::clamp<int>(static_cast<int16_t>(LoadU16(payload + 3)), 0, 8);
    const int x = static_cast<int16_t>(LoadU16(payload + 29));
    const int y = static_cast<int16_t>(LoadU16(payload + 31));
    for (int i = 0; i < count; ++i) {
        const uint16_t unit = LoadU16(payload + 5 + 2 * i);
        int cx = x, cy = y;
        FindLetOutCell(HeldUnit(unit, payload[21 + i]), x, y, cx, cy);
        uint8_t out[10];
        StoreU16(out, carrier);
        out[2] = payload[2];
        StoreU16(out + 3, unit);
        out[5] = payload[21 + i];
        StoreU16(out + 6, static_cast<uint16_t>(cx));
        StoreU16(out + 8, static_cast<uint16_t>(cy));
        GarrisonPost(CodeDisembark, out, sizeof out);
    }
}

// 521: carrier id and owner; unit id and owner; the cell.
void HandleDisembark(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 10) return;
    Unit* carrier = GarrisonAsUnit(Owned(LoadU16(payload), payload[2]));
    Unit* unit = GarrisonAsUnit(Owned(LoadU16(payload + 3), payload[5]));
    if (carrier == nullptr || unit == nullptr) return;
    DisembarkUnit(carrier, unit, static_cast<int16_t>(LoadU16(payload + 6)),
                  static_cast<int16_t>(LoadU16(payload + 8)));
}

// 522: bits 0-13 unit id, bits 18-31 building id.
void HandleGarrisonUnit(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 4) return;
    const uint32_t word = LoadU32(payload);
    Unit* unit = GarrisonAsUnit(GarrisonLiveObject(word & 0x3FFF));
    Building* building = AsBuilding(GarrisonLiveObject((word >> 18) & 0x3FFF));
    if (unit != nullptr && building != nullptr) building->GarrisonUnit(unit);
}

// 523 on the host: bits 0-13 building id, 14-21 x, 22-29 y, bit 30 release mode (bits 30-31
// are handed on); owner in bits 0-2 and count in bits 3-5 of the next byte; 4 unit ids.
void HandleGarrisonCommand(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 13 || !IsNetHost()) return;
    const uint32_t word = LoadU32(payload);
    const uint32_t building = word & 0x3FFF;
    const int x = (word >> 14) & 0xFF, y = (word >> 22) & 0xFF;
    const bool release = (word & (1u << 30)) != 0;
    const int owner = payload[4] & 7;
    const int count = std::min((payload[4] >> 3) & 7, GarrisonSlots);
    if (!release && GarrisonLiveObject(building) == nullptr) return;
    for (int i = 0; i < count; ++i) {
        const uint32_t unit = LoadU16(payload + 5 + 2 * i) & 0x3FFF;
        int fx = x, fy = y;
        FindLetOutCell(HeldUnit(unit, -1), x, y, fx, fy);
        const uint32_t cx = static_cast<uint32_t>(fx) & 0xFF;
        const uint32_t cy = static_cast<uint32_t>(fy) & 0xFF;
        if (release) {
            uint8_t out[4];
            StoreU32(out, unit | (cx << 14) | (cy << 22) | (word & 0xC0000000u));
            GarrisonPost(CodePlaceReleased, out, sizeof out);
        } else {
            uint8_t out[6];
            StoreU32(out, building | (static_cast<uint32_t>(owner) << 14) | (unit << 17));
            out[4] = static_cast<uint8_t>(cx);
            out[5] = static_cast<uint8_t>(cy);
            GarrisonPost(CodeUngarrison, out, sizeof out);
        }
    }
}

// 524: bits 0-13 building id, 14-16 owner, 17-30 unit id; x; y.
void HandleUngarrisonUnit(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 6) return;
    const uint32_t word = LoadU32(payload);
    const int owner = (word >> 14) & 7;
    Building* building = AsBuilding(Owned(word & 0x3FFF, owner));
    Unit* unit = GarrisonAsUnit(Owned((word >> 17) & 0x3FFF, owner));
    if (building != nullptr && unit != nullptr)
        building->UngarrisonUnit(unit, payload[4], payload[5]);
}

// 525: bits 0-13 unit id, 14-21 x, 22-29 y.
void HandlePlaceReleasedUnit(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 4) return;
    const uint32_t word = LoadU32(payload);
    Unit* unit = GarrisonAsUnit(GarrisonLiveObject(word & 0x3FFF));
    if (unit == nullptr || unit->sprite == nullptr) return;
    const int x = (word >> 14) & 0xFF, y = (word >> 22) & 0xFF;
    // The host found the cell; every machine puts the unit on it rather than search again,
    // which could end on another cell where the machines' maps differ.
    PlaceUnitOnCell(unit, x, y);
    unit->MarkOnGrid(0);
    unit->sprite->InvalidateSprite();
    unit->sprite->visible = 1;
    if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
    OrderList_Clear(unit->orders);
    unit->state = ObjectStateIdle;
    NotifyPanelOfObject(0, unit->owner, unit->id);
}
