// Operations of the message layer that are not built yet, with minimal bodies until they are: a
// departing player and a host change need nothing more than the session itself does.

#include "messages/not_yet_built.h"

#include <algorithm>

#include "frontend/not_yet_built.h"
#include "map/map_links.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "scenario/not_yet_built.h"
#include "world/buildings/building.h"
#include "world/buildings/building_sprite.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

void OnPlayerLeft(int, const char*) {}
void OnHostMigrated() {}

bool IsNetHost() {
    const NetSession* session = GetNetSession();
    return session != nullptr && session->IsHosting();
}

bool IsUnitRunLocally(const WorldObject* object) {
    if (object == nullptr) return false;
    if (IsPlayMode() == 0) return true;
    const int owner = GetObjectOwner(object);
    if (owner == GetSideOfPlayerIndex(GetLocalPlayerIndex())) return true;
    return IsNetHost() && (owner == 6 || IsSideComputerControlled(owner));
}

namespace {
int16_t RecordI16(const uint8_t* p) {
    return static_cast<int16_t>(tess::bytes::LoadU16(p));
}
int32_t RecordI32(const uint8_t* p) {
    return static_cast<int32_t>(tess::bytes::LoadU32(p));
}
}  // namespace

bool SendUnitCreate(const uint8_t* record, int, int, int, int) {
    if (record == nullptr || GetObjectRegistry() == nullptr) return false;
    UnitRecord unit;
    std::copy_n(record + 16, UnitRecordSize, unit.bytes.begin());
    const int16_t side = unit.I16(unit_record::Owner);
    if (side < 0 || side > 6) return false;
    const int32_t id = GetObjectRegistry()->AllocObjectId(side);
    if (id < 0) return false;
    UnitSprite* sprite = AllocUnitSprite(tess::bytes::LoadU32(record), 0, 0, 0, -1);
    if (sprite == nullptr) return false;
    Unit* u = AllocUnit(unit, side, sprite, id, 0, 0);
    if (u == nullptr) {
        ReleasePooledObject(sprite);
        return false;
    }
    sprite->PlaceSprite(RecordI32(record + 8), RecordI32(record + 12), u);
    return true;
}

bool SendObjectCreate(const uint8_t* record, int) {
    if (record == nullptr || GetObjectRegistry() == nullptr) return false;
    BuildingRecord building;
    std::copy_n(record + 24, BuildingRecordSize, building.bytes.begin());
    const int16_t side = RecordI16(record + 24 + building_record::OwnerCopy);
    if (side < 0 || side > 6) return false;
    const int32_t id = GetObjectRegistry()->AllocObjectId(side);
    if (id < 0) return false;
    BuildingSprite* sprite =
        AllocBuildingSprite(tess::bytes::LoadU32(record), RecordI32(record + 4),
                            RecordI32(record + 8), RecordI32(record + 12), -1);
    if (sprite == nullptr) return false;
    Building* b = AllocBuilding(building, side, sprite, static_cast<uint32_t>(id));
    if (b == nullptr) {
        ReleasePooledObject(sprite);
        return false;
    }
    if (b->GetHitPoints() <= 0) {
        b->SetHitPoints(std::max<int16_t>(1, b->RecI16(building_record::MaxHitPoints)));
    }
    b->state = ObjectStateIdle;
    sprite->PlaceSprite(RecordI32(record + 16), RecordI32(record + 20), b);
    return true;
}
