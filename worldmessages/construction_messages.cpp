// Buildings placed and built across machines: a builder's construction site (the host gives its
// id), the progress of the work inside a building, its completion, and finished buildings placed
// by abilities. Every machine makes the building with the host's id; the owner's machine pays.

#include <algorithm>
#include <vector>

#include "frame/clock/game_clock.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "world/buildings/building.h"
#include "world/buildings/building_sprite.h"
#include "world/buildings/records_from_types.h"
#include "world/buildings/work_orders.h"
#include "world/effects/emission.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

constexpr int16_t CodeBuildRequest = 270;
constexpr int16_t CodePlaceBuilding = 505;
constexpr int ConstructionSequence = 5;
constexpr uint32_t RecheckDelayMs = 250;

WorldObject* ConstructionLiveObject(int64_t id) {
    if (!IsObjectIdLive(id)) return nullptr;
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->GetObjectById(id, -1) : nullptr;
}

Unit* AsUnit(WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindUnitValue ? static_cast<Unit*>(object)
                                                                    : nullptr;
}

void ConstructionPost(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}

// Whether a building's sprite already stands on the cell (its row and column).
bool BuildingStandsAt(int x, int y) {
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr || y < 0 || y >= MaxSpriteRows) return false;
    for (const MapSprite* s = sprites->GetRowSprites(y); s != nullptr; s = s->rowNext) {
        if (s->spriteClass == SpriteClassBuilding && s->cellX == x && s->cellY == y) return true;
    }
    return false;
}

bool IdTaken(int32_t id) {
    const ObjectRegistry* registry = GetObjectRegistry();
    return registry == nullptr || id < 0 || id >= ObjectIdCount ||
           (registry->entries[id].inUse && registry->entries[id].object != nullptr);
}

// Makes a building of the code for the owner with the host's id, its sprite at the cell.
Building* MakeBuilding(int32_t id, int owner, uint32_t code, int x, int y, int sequence) {
    if (owner < 0 || owner >= SideCount || IdTaken(id) || BuildingStandsAt(x, y)) return nullptr;
    BuildingRecord record{};
    InitBuildingStats(owner, code, record);
    BuildingSprite* sprite = AllocBuildingSprite(code, sequence, 0, 0, -1);
    if (sprite == nullptr) return nullptr;
    Building* building =
        AllocBuilding(record, static_cast<int16_t>(owner), sprite, static_cast<uint32_t>(id));
    if (building == nullptr) {
        ReleasePooledObject(sprite);
        return nullptr;
    }
    sprite->PlaceSpriteAtTile(x, y, building);
    sprite->InvalidateSprite();
    return building;
}

// A placement test on the host; the anchor column and the top row as view pixels. The builder
// named by a construction request stands on or beside its site and does not block it.
bool HostMayPlace(uint32_t code, int x, int top, int owner, const WorldObject* builder = nullptr) {
    int originX = 0, originY = 0;
    if (const TerrainView* view = GetTerrainView()) {
        originX = view->originX;
        originY = view->originY;
    }
    const int viewX = (x - originX) * CellWidth, viewY = (top - originY) * CellHeight;
    if (builder != nullptr && builder->owner == owner)
        return CanPlaceBuildingFor(code, viewX, viewY, builder, false);
    return CanPlaceObjectAt(code, viewX, viewY, owner, false);
}

// Whether the message being handled is the host's word: sent by the host's machine, or made here
// when this machine hosts (a game without a session is this machine's alone).
bool SentByHost() {
    const MessagesState& state = GetMessagesState();
    const NetDelivery* delivery = state.delivery;
    if (delivery == nullptr || !delivery->fromNetwork)
        return GetNetSession() == nullptr || IsNetHost();
    return state.session != nullptr && delivery->senderSlot == state.session->GetHostSlot();
}

bool ActsAsHost() {
    return GetNetSession() == nullptr || IsNetHost();
}

constexpr size_t WorkProgressSize = 26;

// The unit kept in the building comes out where the host says: the host finds the free cell
// nearest to where it went in and tells every machine (SendWorkerLeftAtCell), which puts it
// there without a search of its own (each machine's map has other units a step behind or
// ahead, so each would find another cell). A machine that does not host keeps the unit inside
// until the host's word comes.
void ReleaseKeptWorker(Building* b) {
    Unit* kept = b->worker;
    int x = -1, y = -1;
    if (kept == nullptr || !ActsAsHost() || !FindReturnCell(kept, x, y)) return;
    PlaceUnitOnCell(kept, x, y);
    b->worker = nullptr;
    ResumeOrdersAfterWork(kept);
    b->SendWorkerLeftAtCell(kept, x, y);
}

// The host's word on where a working unit comes out: out of its building, which goes on, or out
// of a site that fell with it inside (which this machine destroyed without letting it out).
void LetWorkerOutAtHostsCell(const uint8_t* payload) {
    ObjectRegistry* registry = GetObjectRegistry();
    const int64_t workerId = LoadU32(payload + 21), siteId = LoadU32(payload);
    if (registry == nullptr || workerId >= ObjectIdCount || siteId >= ObjectIdCount) return;
    Unit* unit = AsUnit(registry->GetObjectById(workerId, -1));
    if (unit == nullptr || unit->IsDead()) return;
    const int x = static_cast<int16_t>(LoadU16(payload + 17));
    const int y = static_cast<int16_t>(LoadU16(payload + 19));
    Building* b = AsBuilding(registry->GetObjectById(siteId, -1));
    if (b != nullptr && b->worker == unit) {
        PlaceUnitOnCell(unit, x, y);
        b->worker = nullptr;
        ResumeOrdersAfterWork(unit);
        b->nextDecayTime = GetGameClock() + RecheckDelayMs;
        return;
    }
    if (unit->inside != 0 && (b == nullptr || b->IsDead() || !b->working))
        PlaceUnitOnCell(unit, x, y);
}

int32_t AllocFor(int owner) {
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr && owner >= 0 && owner < SideCount ? registry->AllocObjectId(owner)
                                                                  : -1;
}

}  // namespace

// 270: id (0xFFFF: request); code; gold, metal, crystal, stone; duration; owner (bits 0-2) and
// builder (bits 16-29); anchor column; top row.
void HandlePlaceConstruction(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 25) return;
    const uint16_t id = LoadU16(payload);
    const uint32_t code = LoadU32(payload + 2);
    const uint32_t word = LoadU32(payload + 18);
    const int owner = word & 7;
    const int x = payload[22], top = payload[23];
    if (id == 0xFFFF) {
        if (!IsNetHost()) return;
        // The price and the building time are the host's, from what the builder may build: the
        // owner's machine pays what the answer says, so a request naming its own price would
        // build for nothing.
        Unit* builder = AsUnit(ConstructionLiveObject((word >> 16) & 0x3FFF));
        ProductEntry option;
        if (builder == nullptr || builder->owner != owner ||
            !FindConstructionOption(builder, code, option)) {
            RefuseNetRequest(CodeBuildRequest,
                             "a builder that is not the side's or cannot build it");
            return;
        }
        if (!HostMayPlace(code, x, top, owner, builder)) return;
        const int32_t given = AllocFor(owner);
        if (given < 0) return;
        std::vector<uint8_t> copy(payload, payload + size);
        StoreU16(copy.data(), static_cast<uint16_t>(given));
        for (size_t k = 0; k < 4; ++k) StoreU16(copy.data() + 6 + 2 * k, option.cost.costs[k]);
        StoreU32(copy.data() + 14, static_cast<uint32_t>(option.cost.time) * 1000);
        ConstructionPost(CodeBuildRequest, copy.data(), copy.size());
        return;
    }
    // The site stands where the placement was tested: its footprint runs from its row downward.
    Building* b = MakeBuilding(id, owner, code, x, top, ConstructionSequence);
    if (b == nullptr) return;
    // The site fades in over the ground on every machine that shows it (the sprite itself decides
    // whether animations are on and the site is near the view).
    if (b->sprite != nullptr && b->sprite->spriteClass == SpriteClassBuilding) {
        static_cast<BuildingSprite*>(b->sprite)->StartBuildingCrossfade(-1, 0, ConstructionSequence,
                                                                        0, 15, -1, 1);
    }
    Unit* builder = AsUnit(ConstructionLiveObject((word >> 16) & 0x3FFF));
    if (builder != nullptr && builder->owner == owner && builder->inside == 0) {
        builder->TakeOffMap();
        RetireAnsweredBuildOrder(builder);
    } else {
        builder = nullptr;
    }
    const uint32_t now = GetGameClock();
    b->working = 1;
    b->workPercent = 0;
    b->worker = builder;
    b->workStart = now;
    b->workEnd = now + LoadU32(payload + 14);
    b->SetHitPoints(1);
    if (IsPlayerRunLocally(owner)) {
        int16_t costs[4];
        for (int k = 0; k < 4; ++k) {
            costs[k] = static_cast<int16_t>(LoadU16(payload + 6 + 2 * k));
            b->SetRecI16(building_record::PaidCost + 2 * static_cast<size_t>(k), costs[k]);
        }
        SpendPlayerResources(owner, costs);
    }
}

// 272: building id; hit points; stage; remaining and total time; done; (the sender's time, or
// the host's cell for the leaving worker); worker id at 21; stage value B at 25.
void HandleWorkProgress(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < WorkProgressSize) return;
    if (payload[16] == WorkLeftAtCell && SentByHost()) {
        LetWorkerOutAtHostsCell(payload);
        return;
    }
    const int32_t workerId = static_cast<int32_t>(LoadU32(payload + 21));
    Unit* worker = workerId >= 0 && workerId < ObjectIdCount
                       ? AsUnit(ConstructionLiveObject(workerId))
                       : nullptr;
    Building* b = AsBuilding(ConstructionLiveObject(static_cast<int32_t>(LoadU32(payload))));
    if (b == nullptr) return;
    const int16_t hitPoints = static_cast<int16_t>(LoadU16(payload + 4));
    const int16_t stage = static_cast<int16_t>(LoadU16(payload + 6));
    const uint32_t now = GetGameClock();
    b->SetHitPoints(hitPoints);
    b->workPercent = payload[25];
    NotifyPanelObjectChanged(1, b->owner, b->id);
    if (b->sprite != nullptr) {
        b->sprite->frame = stage;
        b->sprite->InvalidateSprite();
    }
    if (payload[16] != 0) {
        b->working = 1;
        ReleaseKeptWorker(b);
        b->nextDecayTime = now + RecheckDelayMs;
        return;
    }
    const uint32_t remaining = LoadU32(payload + 8), total = LoadU32(payload + 12);
    b->working = 1;
    b->workEnd = now + remaining;
    b->workStart = now + remaining - total;
    if (worker != nullptr && worker->owner == b->owner && worker != b->worker) {
        if (worker->inside == 0) worker->TakeOffMap();
        b->worker = worker;
    }
}

// 273: building id; owner; the working unit's way out (column, row) at 6; hit points at 8.
void HandleWorkComplete(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 14) return;
    Building* b = AsBuilding(ConstructionLiveObject(static_cast<int32_t>(LoadU32(payload))));
    if (b == nullptr || !b->working) return;
    b->SetHitPoints(static_cast<int16_t>(LoadU16(payload + 8)));
    // The host's cell stands as sent: the unit takes it on every machine, searching nothing. The
    // table lets the building's side send the message too; from there the cell is not taken, as
    // it would put the side's builder anywhere on the map.
    const MessagesState& state = GetMessagesState();
    const NetDelivery* delivery = state.delivery;
    const bool fromHost =
        delivery == nullptr || !delivery->fromNetwork
            ? IsNetHost()
            : state.session != nullptr && delivery->senderSlot == state.session->GetHostSlot();
    const bool given =
        fromHost && (payload[6] != ConstructionNoExit || payload[7] != ConstructionNoExit);
    b->CompleteConstruction(given ? payload[6] : -1, given ? payload[7] : -1);
}

// 505: id (-1: request); owner; code; cell x and y; effect code at 28; lifetime at 32.
void HandlePlaceBuilding(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 36) return;
    const int32_t id = static_cast<int32_t>(LoadU32(payload));
    const int owner = static_cast<int>(LoadU32(payload + 4));
    const uint32_t code = LoadU32(payload + 8);
    const int x = LoadU16(payload + 12), y = LoadU16(payload + 14);
    if (id == -1) {
        if (!IsNetHost() || !HostMayPlace(code, x, y, owner)) return;
        const int32_t given = AllocFor(owner);
        if (given < 0) return;
        std::vector<uint8_t> copy(payload, payload + size);
        StoreU32(copy.data(), static_cast<uint32_t>(given));
        ConstructionPost(CodePlaceBuilding, copy.data(), copy.size());
        return;
    }
    Building* b = MakeBuilding(id, owner, code, x, y, 0);
    if (b == nullptr) return;
    b->MarkOnGrid(0);
    if (!b->HasResourceYield()) CountGameEvent(b->typeIndex, StatGained, owner, -1, 0);
    b->SetHitPoints(b->GetMaxHitPoints(1));
    const uint32_t lifetime = LoadU32(payload + 32);
    if (lifetime != 0) b->lifetimeEnd = GetGameClock() + lifetime;
    const uint32_t effect = LoadU32(payload + 28);
    if (effect != 0) {
        int rowOffset = 1;
        for (const char* c : {"EZ40", "EZ14", "EZ34", "EZ35", "EZ08", "EZ18"}) {
            if (effect == FourCC(c)) rowOffset = -1;
        }
        SpawnEffectAtCell(x, y, effect, 1, rowOffset, nullptr);
    }
}
