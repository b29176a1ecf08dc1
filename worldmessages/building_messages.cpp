// Buildings and the existence of objects across machines: buildings handed to another side, a
// building's owner change, the host's answer to a machine that lacks an object, the host's order
// that an object dies, and the copies of resource buildings' stocks.

#include <algorithm>
#include <array>

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/buildings/building.h"
#include "world/combat/unit_combat.h"
#include "world/conversion/conversion.h"
#include "world/conversion/hold_abilities.h"
#include "world/effects/emission.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/object_creation.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

constexpr int NeutralSideIndex = 6;
constexpr int StockSlots = 4;
constexpr int MaxYieldIds = 256;

// Statistics kinds of an owner change.
constexpr int EventBuildingLost = 0;
constexpr int EventBuildingGained = 1;
constexpr int EventBuildingTaken = 11;
constexpr int QuestKindOwnerChange = 2;

WorldObject* LiveObject(int64_t id) {
    if (!IsObjectIdLive(id)) return nullptr;
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->GetObjectById(id, -1) : nullptr;
}

void Post(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}

// Whether a cell lies in the local view widened by `margin` cells on every side.
bool CellNearView(int x, int y, int margin) {
    const TerrainView* view = GetTerrainView();
    if (view == nullptr) return false;
    const int vx = GetViewOriginX(view, 0), vy = GetViewOriginY(view, 0);
    return x >= vx - margin && y >= vy - margin && x < vx + GetViewCellsWide(view) + margin &&
           y < vy + GetViewCellsHigh(view) + margin;
}

void SendUnitState(const Unit* unit) {
    UnitCreateRecord r;
    r.id = static_cast<int32_t>(unit->id);
    r.owner = unit->owner;
    r.code = unit->sprite != nullptr ? unit->sprite->code : 0;
    r.x = static_cast<uint16_t>(unit->sprite != nullptr ? unit->sprite->pixelX : 0);
    r.y = static_cast<uint16_t>(unit->sprite != nullptr ? unit->sprite->pixelY : 0);
    r.stats = unit->record;
    uint8_t payload[UnitRecreateSize] = {};
    WriteUnitCreateRecord(r, payload);
    // The stamp is weighed against the time an id was marked dead, which is battle time.
    StoreU32(payload + 138, GetGameClock());
    Post(NetCodeUnitRecreate, payload, sizeof payload);
}

void SendBuildingState(const Building* building) {
    ObjectCreateRecord r;
    r.id = static_cast<int32_t>(building->id);
    r.owner = building->owner;
    r.code = building->Code();
    if (const MapSprite* s = building->sprite) {
        r.x = static_cast<uint16_t>(s->pixelX);
        r.y = static_cast<uint16_t>(s->pixelY);
        r.spriteParameters[0] = static_cast<uint32_t>(s->sequence);
        r.spriteParameters[1] = static_cast<uint32_t>(s->row);
        r.spriteParameters[2] = static_cast<uint32_t>(s->frame);
    }
    r.stats = building->record;
    uint8_t payload[ObjectRecreateSize] = {};
    WriteObjectCreateRecord(r, payload);
    StoreU32(payload + 137, GetGameClock());
    Post(NetCodeObjectRecreate, payload, sizeof payload);
}

// The cursors of the stock messages: which of the collected buildings come next.
struct YieldCursors {
    int all = 0;
    std::array<int, SideCount> side{};
};
YieldCursors& Cursors() {
    static YieldCursors cursors;
    return cursors;
}

// Collects the ids of the resource buildings of the sides (a mask), in object-list order.
int CollectYieldBuildings(uint32_t sideMask, uint16_t* ids) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return 0;
    int n = 0;
    for (int side = 0; side < SideCount && n < MaxYieldIds; ++side) {
        if ((sideMask & (1u << side)) == 0) continue;
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr && n < MaxYieldIds;
             o = o->sideNext) {
            const Building* b = AsBuilding(o);
            if (b != nullptr && b->HasResourceYield()) ids[n++] = static_cast<uint16_t>(b->id);
        }
    }
    return n;
}

void PostStocks(int sendingSide, uint32_t sideMask, int& cursor) {
    uint16_t ids[MaxYieldIds];
    const int n = CollectYieldBuildings(sideMask, ids);
    if (cursor >= n) cursor = 0;
    uint8_t payload[17];
    payload[0] = static_cast<uint8_t>(sendingSide);
    int filled = 0;
    ObjectRegistry* registry = GetObjectRegistry();
    for (int k = 0; k < StockSlots; ++k) {
        StoreU16(payload + 1 + 2 * k, 0xFFFF);
        StoreU16(payload + 9 + 2 * k, 0);
    }
    for (int k = 0; k < StockSlots && cursor < n; ++k, ++cursor) {
        const Building* b =
            registry != nullptr ? AsBuilding(registry->GetObjectById(ids[cursor], -1)) : nullptr;
        if (b == nullptr) continue;
        StoreU16(payload + 1 + 2 * filled, ids[cursor]);
        StoreU16(payload + 9 + 2 * filled, static_cast<uint16_t>(b->GetYieldStock()));
        ++filled;
    }
    if (filled == 0) return;
    SendNetMessage(0, NetCodeYieldStocks, payload, sizeof payload, DispatchNetMessage, false, false,
                   false);
}

}  // namespace

void SendBuildingOwnerChange(const Building* building, int newOwner) {
    if (building == nullptr) return;
    uint8_t payload[10];
    StoreU32(payload, building->id);
    StoreU16(payload + 4, static_cast<uint16_t>(newOwner));
    StoreU32(payload + 6, tess::clock::TimeGetTime());
    Post(NetCodeOwnerChange, payload, sizeof payload);
}

void ChangeBuildingOwner(Building* b, int newOwner) {
    if (b == nullptr || newOwner < 0 || newOwner >= SideCount) return;
    const int oldOwner = b->owner;
    ObjectRegistry* registry = GetObjectRegistry();
    // The host answers a machine's question about a building with its current owner: that
    // confirms the owner and changes nothing, so nothing is counted twice.
    if (oldOwner == newOwner) {
        if (registry != nullptr) registry->SetRegistryOwner(b->id, newOwner);
        return;
    }
    if (const auto update = GetWorldMessageQuests().updateQuestCounters) {
        update(QuestKindOwnerChange, newOwner, b);
    }
    b->RemoveFromPlayerList();
    b->owner = static_cast<int16_t>(newOwner);
    b->ownerWords[0] = static_cast<int16_t>(newOwner);
    b->SetRecI16(building_record::OwnerCopy, static_cast<int16_t>(newOwner));
    b->AddToPlayerList();
    MarkRecentlyCaptured(b);
    if (registry != nullptr) registry->SetRegistryOwner(b->id, newOwner);
    if (b->sprite != nullptr) b->sprite->InvalidateSprite();
    if (b->GetBuildingProduceFlag() != 0 && b->GetGarrisonCapacity(0) == 0) b->garrisonCount = -1;
    const uint32_t code = b->Code();
    RemoveOwnedCode(oldOwner, code);
    AddOwnedCode(newOwner, code);
    if (b->sprite != nullptr && CellNearView(b->sprite->cellX, b->sprite->cellY, 4)) {
        SpawnEffectAtCell(b->sprite->cellX, b->sprite->cellY + 6, tess::bytes::FourCC("EZ01"), 1, 0,
                          nullptr);
    }
    CountGameEvent(b->typeIndex, EventBuildingTaken, newOwner, -1, 0);
    if (!b->HasResourceYield()) {
        CountGameEvent(b->typeIndex, EventBuildingLost, oldOwner, -1, 0);
        CountGameEvent(b->typeIndex, EventBuildingGained, newOwner, -1, 0);
    }
    b->CancelPendingPurchase();
    StopConversion(b);
    b->ClearForcedTowerTarget();
    b->worker = nullptr;
    b->SetRallyPoint(-1, -1);
}

// 260: side; count (at most 8, checked by the table); everyone; 8 building ids.
void HandleBuildingTransferList(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 19) return;
    const int side = payload[0];
    const int count = std::min<int>(payload[1], 8);
    const bool everyone = payload[2] != 0;
    if (!everyone && !IsNetHost()) return;
    // Another machine's conversion is weighed again here: the buildings must be hostile to the
    // side, ones that can be taken, and within the reach of one of its holders.
    const NetDelivery* delivery = GetMessagesState().delivery;
    const bool weigh = !everyone && delivery != nullptr && delivery->fromNetwork;
    bool outOfReach = false;
    for (int i = 0; i < count; ++i) {
        Building* b = AsBuilding(LiveObject(static_cast<int16_t>(LoadU16(payload + 3 + 2 * i))));
        if (b == nullptr) continue;
        if (weigh && !IsBuildingInConversionReach(side, b)) {
            outOfReach = true;
            continue;
        }
        // Every machine got the list: each changes the owner here, once. Were each to send its
        // own 323, every machine would change (and count) it once per machine.
        if (everyone) {
            ChangeBuildingOwner(b, side);
        } else {
            SendBuildingOwnerChange(b, side);
        }
    }
    if (outOfReach)
        RefuseNetRequest(NetCodeUnitList, "a building out of the side's conversion reach");
}

// 323: building id; new owner; the sender's time.
void HandleBuildingOwnerChange(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 6) return;
    Building* b = AsBuilding(LiveObject(static_cast<int32_t>(LoadU32(payload))));
    ChangeBuildingOwner(b, LoadU16(payload + 4));
}

// 274: building id (16 bits, then 16 spare); owner side; the repair's three values (kind, hit
// points to restore, seconds); the four amounts it costs. Every machine spends the amounts from
// the owner's stocks and starts the repair. An order naming a side that does not own the building
// changes nothing: the table let in the named side's machine, not necessarily the owner's.
void HandleBuildingOrder(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < BuildingOrderSize) return;
    Building* b = AsBuilding(LiveObject(static_cast<int16_t>(LoadU16(payload))));
    const int side = static_cast<int16_t>(LoadU16(payload + 4));
    if (b == nullptr || b->owner != side) return;
    int16_t amounts[4] = {};
    bool any = false;
    for (size_t r = 0; r < 4; ++r) {
        amounts[r] = static_cast<int16_t>(LoadU16(payload + 12 + 2 * r));
        any = any || amounts[r] != 0;
    }
    if (any) SpendPlayerResources(side, amounts);
    b->StartRepair(LoadU16(payload + 6), static_cast<int16_t>(LoadU16(payload + 8)),
                   static_cast<int16_t>(LoadU16(payload + 10)));
}

// 320 on the host: a machine does not know an object.
void HandleObjectStateRequest(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 5 || !IsNetHost()) return;
    const int32_t id = static_cast<int32_t>(LoadU32(payload));
    const bool full = payload[4] != 0;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || id < 0 || id >= ObjectIdCount) return;
    const RegistryEntry& entry = registry->entries[id];
    WorldObject* object = entry.inUse ? entry.object : nullptr;
    const bool dead = object == nullptr || object->IsDead();
    if (!full) {
        if (dead) {
            SendObjectDeath(id, -1);
        } else if (const Building* b = AsBuilding(object)) {
            SendBuildingOwnerChange(b, b->owner);
        } else if (object->kind == ObjectKindUnitValue) {
            // Only buildings react to the owner message; a unit's answer changes nothing.
            uint8_t p[10];
            StoreU32(p, static_cast<uint32_t>(id));
            StoreU16(p + 4, static_cast<uint16_t>(object->owner));
            StoreU32(p + 6, tess::clock::TimeGetTime());
            Post(NetCodeOwnerChange, p, sizeof p);
        }
        return;
    }
    if (dead || entry.registrationTime == 0xFFFFFFFFu) {
        SendObjectDeath(id, -1);
        return;
    }
    // The registration time was taken on the process clock: the age is measured on it too.
    if (tess::clock::TimeGetTime() - entry.registrationTime < ObjectStateMinAgeMs) return;
    if (object->kind == ObjectKindUnitValue) {
        SendUnitState(static_cast<const Unit*>(object));
    } else if (const Building* b = AsBuilding(object)) {
        SendBuildingState(b);
    }
}

// 600: object id; killer id.
void HandleDestroyObject(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 8) return;
    WorldObject* object = LiveObject(static_cast<int32_t>(LoadU32(payload)));
    if (object == nullptr) return;
    const int32_t killerId = static_cast<int32_t>(LoadU32(payload + 4));
    WorldObject* killer =
        killerId >= 0 && killerId < ObjectIdCount ? LiveObject(killerId) : nullptr;
    const int wasDead = object->GetHitPoints() <= 0 ? 1 : 0;
    if (Building* b = AsBuilding(object)) {
        BuildingDestroyed(b, killer, wasDead, b->owner);
    } else if (object->kind == ObjectKindUnitValue) {
        UnitDie(static_cast<Unit*>(object), killer, killer != nullptr ? killer->owner : -1);
    }
}

// 531: the sending side; 4 building ids (-1 none); 4 stocks.
void HandleYieldStocks(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 17 || IsPlayerRunLocally(payload[0])) return;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (int k = 0; k < StockSlots; ++k) {
        const int16_t id = static_cast<int16_t>(LoadU16(payload + 1 + 2 * k));
        if (id < 0 || id >= ObjectIdCount) continue;
        Building* b = AsBuilding(registry->GetObjectById(id, -1));
        if (b != nullptr) b->SetYieldStock(static_cast<int16_t>(LoadU16(payload + 9 + 2 * k)));
    }
}

void SendYieldStocks() {
    if (IsNetHost() && RollDice(1, 10, 0) < 2) {
        SendSideYieldStocks(NeutralSideIndex);
        return;
    }
    uint32_t mask = 0;
    for (int side = 0; side < NeutralSideIndex; ++side) {
        if (IsSidePresent(side) && !IsSideOut(side) && IsPlayerRunLocally(side)) {
            mask |= 1u << side;
        }
    }
    PostStocks(GetMessagesState().hooks.localSide(), mask, Cursors().all);
}

void SendSideYieldStocks(int side) {
    if (side < 0 || side >= SideCount) return;
    PostStocks(side, 1u << side, Cursors().side[static_cast<size_t>(side)]);
}
