/*
 * Finds hostile buildings near a point and sends the messages that change who holds them.
 * FindHostileBuildingsInRadius scans the sprite rows, and SendUnitListCommand packs the ids it
 * found into one message. IsBuildingInConversionReach asks the reverse for a single building,
 * going through a side's own units and buildings. Both measure to the nearest cell of the
 * footprint. SendPlayerUnitsCommand clears out a whole side and then marks it as out.
 */
#include "world/conversion/conversion.h"

#include <algorithm>

#include "messages/dispatch/start_sync.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

using tess::bytes::StoreU16;

namespace {

// Whether a building may be held and taken: the building's own target test (the flag building
// always; else a standing keep, tower or other attackable building that is neither under
// construction nor holding a garrison, and not a ruin).
bool IsTakeable(const MapSprite* sprite) {
    const Building* building = AsBuilding(sprite->owner);
    return building != nullptr && building->IsAttackableBuilding();
}

// Whether a building's footprint comes within `radius` cells of (x, y).
bool FootprintWithin(const MapSprite* s, int x, int y, int radius) {
    const BuildingTypeRecord* type = FindBuildingType(s->code);
    if (type == nullptr) return false;
    const int w = type->U8(BuildingField::FootprintWidth);
    const int h = type->U8(BuildingField::FootprintHeight);
    // Finds the footprint column nearest to x, where the building reaches w / 2 cells to both
    // sides of its sprite. With cellX 20, w 6 and x 30 this is 23; an x inside the footprint gives
    // x itself.
    const int nx = s->cellX < x ? std::min(x, s->cellX + w / 2) : std::max(x, s->cellX - w / 2);
    // The footprint runs from the sprite's row towards higher rows only, so a point above it
    // measures to cellY itself.
    const int ny = s->cellY < y ? std::min(y, s->cellY + h) : s->cellY;
    const int dx = nx - x, dy = ny - y;
    // Comparing squares avoids a root: offsets 3 and 4 give 25, which is just within radius 5.
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

bool IsBuildingInConversionReach(int side, const WorldObject* building) {
    if (building == nullptr || building->kind != ObjectKindBuildingValue) return false;
    const MapSprite* target = building->sprite;
    const ObjectRegistry* registry = GetObjectRegistry();
    if (target == nullptr || registry == nullptr || side < 0 || side >= SideRecordCount)
        return false;
    const int owner = building->owner;
    // The neutral side is hostile to each other side without a look at alliances. An owner outside
    // the side table is not hostile, so its building is refused.
    const bool hostile = owner >= 0 && owner < SideRecordCount && owner != side &&
                         (owner == NeutralSide || !AreSidesAllied(owner, side));
    if (!hostile || !IsTakeable(target)) return false;
    for (const WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->sprite == nullptr || o->IsDead()) continue;
        // Stays 0 for an object without reach. The test below checks this before adding the cell
        // of slack, so such an object does not gain a reach of 1.
        int radius = 0;
        if (o->kind == ObjectKindUnitValue) {
            int seconds = 0;
            if (!GetHoldAbilityParams(static_cast<const Unit*>(o), seconds, radius)) continue;
            // Computer sides get 3 more cells: a hold radius of 5 is tested as 5 + 3 + 1 = 9.
            if (IsSideComputerControlled(side)) radius += 3;
        } else if (const Building* b = AsBuilding(o)) {
            radius = b->conversionRadius;
        }
        // A cell of slack: the caster's machine measured from where its figure stood then.
        if (radius > 0 && FootprintWithin(target, o->sprite->cellX, o->sprite->cellY, radius + 1))
            return true;
    }
    return false;
}

// out must have room for max entries; only the returned number of them is filled. The pointers
// refer to sprites still in the manager's rows, so use them before those change.
int FindHostileBuildingsInRadius(int x, int y, int radius, int side, MapSprite** out, int max,
                                 bool mustFight) {
    (void)mustFight;
    const SpriteManager* manager = GetSpriteManager();
    const TerrainView* view = GetTerrainView();
    if (manager == nullptr || view == nullptr || out == nullptr || max <= 0) return 0;
    bool hostile[SideRecordCount] = {};
    // Covers the six player sides. The neutral side has its own rule on the next lines, and the
    // table saves asking about alliances for each sprite.
    for (int p = 0; p < 6; ++p) hostile[p] = p != side && !AreSidesAllied(p, side);
    hostile[NeutralSide] = side != NeutralSide;
    // Sprites are filed by their own cell, but a footprint reaches further down and to the sides.
    // The scan therefore starts 16 rows higher and goes 8 columns wider: y 50 with radius 5 covers
    // rows 29 to 55. The exact distance is tested later.
    const int rowFirst = std::max(y - radius - 16, 0);
    const int rowLast = std::min({y + radius, GetMapHeight(view) - 1, manager->GetRowCount() - 1});
    const int colFirst = std::max(x - radius - 8, 0);
    const int colLast = std::min(x + radius + 8, GetMapWidth(view) - 1);
    int count = 0;
    for (int row = rowLast; row >= rowFirst; --row) {
        for (MapSprite* s = manager->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            // Ending the row here relies on its sprites being linked in rising cellX. Sprites left
            // of the range are only skipped.
            if (s->cellX > colLast) break;
            if (s->cellX < colFirst || s->spriteClass != SpriteClassBuilding) continue;
            const WorldObject* o = s->owner;
            if (o == nullptr || o->owner < 0 || o->owner >= SideRecordCount) continue;
            if (!hostile[o->owner] || !IsTakeable(s)) continue;
            const BuildingTypeRecord* type = FindBuildingType(s->code);
            if (type == nullptr) continue;
            const int w = type->U8(BuildingField::FootprintWidth);
            const int h = type->U8(BuildingField::FootprintHeight);
            const int nx =
                s->cellX < x ? std::min(x, s->cellX + w / 2) : std::max(x, s->cellX - w / 2);
            const int ny = s->cellY < y ? std::min(y, s->cellY + h) : s->cellY;
            const int dx = nx - x, dy = ny - y;
            if (dx * dx + dy * dy > radius * radius) continue;
            out[count++] = s;
            // When the list is full the search stops. Rows are scanned from high to low, so the
            // buildings kept are the first ones met, not the nearest.
            if (count >= max) return count;
        }
    }
    return count;
}

int SendUnitListCommand(int side, int x, int y, int radius, int filter) {
    (void)filter;
    MapSprite* found[ConversionMaxBuildings] = {};
    const int count =
        FindHostileBuildingsInRadius(x, y, radius, side, found, ConversionMaxBuildings, false);
    // No message goes out when nothing was found.
    if (count == 0) return 0;
    // Three leading bytes and two for each id leave room for 8 ids, so ConversionMaxBuildings must
    // not exceed 8 unless this buffer grows. Unused places go out as 0.
    uint8_t payload[19] = {};
    payload[0] = static_cast<uint8_t>(side);
    payload[1] = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) {
        // Reading the owner is sound because the search returns only sprites whose owner is a
        // building.
        StoreU16(payload + 3 + 2 * i, static_cast<uint16_t>(found[i]->owner->id));
    }
    SendNetMessage(0, NetCodeUnitList, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
    return count;
}

void SendPlayerUnitsCommand(int side) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (!IsValidSide(side)) return;
    if (registry != nullptr) {
        // Read the next link first: the messages run here at once and may unlink the object.
        WorldObject* next = nullptr;
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = next) {
            next = o->sideNext;
            if (o->kind == ObjectKindUnitValue) {
                uint8_t payload[3];
                StoreU16(payload, static_cast<uint16_t>(o->id));
                payload[2] = static_cast<uint8_t>(side & 0x0F);
                SendNetMessage(0, NetCodeRemoveUnit, payload, sizeof payload, DispatchNetMessage,
                               true, false, true);
            } else if (o->kind == ObjectKindBuildingValue) {
                uint8_t payload[19] = {};
                // Uses the same message as a conversion, with the neutral side in the place of the
                // taking side and a single building in the list. Byte 2 is 1 here, while
                // SendUnitListCommand leaves it 0.
                payload[0] = static_cast<uint8_t>(NeutralSide);
                payload[1] = 1;
                payload[2] = 1;
                StoreU16(payload + 3, static_cast<uint16_t>(o->id));
                SendNetMessage(0, NetCodeUnitList, payload, sizeof payload, DispatchNetMessage,
                               true, false, true);
            }
        }
    }
    // The side is marked out after its objects have been dealt with, and also when there is no
    // registry to go through.
    SetSideOut(side, true);
    HideSideMapCounter(side);
}
