// A building's finished upgrade (252) and the warning that another side's building holds the
// local player's units (541).

#include <cstdlib>

#include "audio/sound/positional_sound.h"
#include "messages/authority/authority.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/buildings/building.h"
#include "world/buildings/building_sprite.h"
#include "world/conversion/conversion.h"
#include "world/mapservices/map_display_notices.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/sides/local_side.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/types/building_types.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

// An upgrade strengthens the building by this much, its maximum and its present hit points.
constexpr int UpgradeHitPoints = 100;
// Hostile buildings looked for around a building whose conversion holds units.
constexpr int HeldSearchRadius = 28;
constexpr int HeldSearchRadiusComputer = 32;
constexpr int HeldSearchMax = 8;
// The warning says "near home" within this many cells of the local home point on both axes.
constexpr int NearHomeCells = 20;
constexpr int32_t AnnouncementUnitsHeldNearHome = 0;
constexpr int32_t AnnouncementUnitsHeldAway = 28;

Building* LiveBuilding(int64_t id, int owner) {
    if (!IsObjectIdLive(id)) return nullptr;
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? AsBuilding(registry->GetObjectById(id, owner)) : nullptr;
}

bool CellInLocalView(int x, int y) {
    const TerrainView* view = GetTerrainView();
    if (view == nullptr) return false;
    const int vx = GetViewOriginX(view, 0), vy = GetViewOriginY(view, 0);
    return x >= vx && y >= vy && x < vx + GetViewCellsWide(view) && y < vy + GetViewCellsHigh(view);
}

int16_t AddSaturated(int16_t value, int add) {
    const int sum = value + add;
    return static_cast<int16_t>(sum > INT16_MAX ? INT16_MAX : sum);
}

}  // namespace

// 252: building id; owner; the new building code.
void HandleChangeBuildingCode(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 12) return;
    const int owner = static_cast<int>(LoadU32(payload + 4));
    const uint32_t code = LoadU32(payload + 8);
    Building* b = LiveBuilding(static_cast<int32_t>(LoadU32(payload)), owner);
    if (b == nullptr || b->owner != owner || b->sprite == nullptr ||
        b->sprite->spriteClass != SpriteClassBuilding) {
        return;
    }
    auto* sprite = static_cast<BuildingSprite*>(b->sprite);
    if (sprite->code == code) return;
    // Only a building type the tables know.
    if (FindBuildingType(code) == nullptr) return;
    const MapDisplayNotices& display = GetMapDisplayNotices();
    display.lockDisplay(true);
    sprite->ChangeBuildingSpriteCode(code);
    b->typeIndex = sprite->typeIndex;
    b->SetRecI16(building_record::MaxHitPoints,
                 AddSaturated(b->RecI16(building_record::MaxHitPoints), UpgradeHitPoints));
    b->SetHitPoints(AddSaturated(b->GetHitPoints(), UpgradeHitPoints));
    // Relinked so that the owner's list orders it as the building it now is.
    b->RemoveFromPlayerList();
    b->AddToPlayerList();
    sprite->InvalidateSprite();
    display.lockDisplay(false);
    GetMapSight().markSightStale(sprite->cellX, sprite->cellY, sprite->sightRadius);
    CountGameEvent(b->typeIndex, StatGainedUncounted, owner, -1, 0);
    NotifyPanelObjectChanged(1, owner, b->id);
}

// 541: the building whose conversion holds units around it.
void HandleUnitsHeldWarning(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 2) return;
    Building* b = LiveBuilding(static_cast<int16_t>(LoadU16(payload)), -1);
    if (b == nullptr || b->sprite == nullptr) return;
    const int local = LocalSide();
    const int radius =
        IsSideComputerControlled(b->owner) ? HeldSearchRadiusComputer : HeldSearchRadius;
    const int x = b->sprite->cellX, y = b->sprite->cellY;
    MapSprite* found[HeldSearchMax] = {};
    const int count =
        FindHostileBuildingsInRadius(x, y, radius, b->owner, found, HeldSearchMax, false);
    bool holdsLocal = false;
    for (int i = 0; i < count; ++i) {
        holdsLocal = holdsLocal || (found[i]->owner != nullptr && found[i]->owner->owner == local);
    }
    if (!holdsLocal || CellInLocalView(x, y)) return;
    int homeX = 0, homeY = 0;
    const bool nearHome = GetSideHomePoint(local, homeX, homeY) &&
                          std::abs(x - homeX) < NearHomeCells &&
                          std::abs(y - homeY) < NearHomeCells;
    PlayAnnouncement(nearHome ? AnnouncementUnitsHeldNearHome : AnnouncementUnitsHeldAway);
    ShowMapAlertInset(x, y);
}
