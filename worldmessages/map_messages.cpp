// Event actions that act on the map and the view: a feature placed, the view centred (at once or
// step by step), an area revealed; a side's surrender; and two object messages that nothing in
// the game sends (they are refused from the network and act only when posted here).

#include <cstdlib>

#include "audio/sound/positional_sound.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "messages/screen_messages.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/grid/view_redraw.h"
#include "world/heroes/hero_block.h"
#include "world/mapservices/map_display_notices.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/sprites/map_sprite.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

constexpr int MapNeutralSideIndex = 6;
constexpr uint32_t SmoothStepMs = 40;
constexpr int SurrenderText = 504;
constexpr int SurrenderSeconds = 3;
constexpr int AnnouncementEnemyGone = 11;

int LocalPlayer() {
    const NetGameHooks& hooks = GetMessagesState().hooks;
    return hooks.localSide ? hooks.localSide() : -1;
}

WorldObject* Known(int64_t id) {
    if (!IsObjectIdLive(id)) return nullptr;
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->GetObjectById(id, -1) : nullptr;
}

// One step of a smooth move: 2 cells while more than 1 away, else 1.
int StepToward(int from, int to) {
    const int distance = std::abs(to - from);
    const int step = distance > 1 ? 2 : distance;
    return from < to ? from + step : from - step;
}

}  // namespace

// 454: feature type index; cell x; cell y (32-bit each).
void HandlePlaceFeature(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 10) return;
    const auto& types = GetTypeTablesState().features.types;
    const size_t index = LoadU16(payload);
    if (index >= types.size()) return;
    const int x = static_cast<int32_t>(LoadU32(payload + 2));
    const int y = static_cast<int32_t>(LoadU32(payload + 6));
    TerrainView* view = GetTerrainView();
    if (view == nullptr || x < 0 || y < 0 || x >= GetMapWidth(view) || y >= GetMapHeight(view)) {
        return;
    }
    FeatureSprite* sprite = AllocFeatureSprite(types[index].Code(), 0, 0, 0, -1);
    if (sprite == nullptr) return;
    Feature* feature = AllocFeature(MapNeutralSideIndex, sprite);
    if (feature == nullptr) {
        ReleasePooledObject(sprite);
        return;
    }
    sprite->PlaceSpriteAtTile(x, y, feature);
    InvalidateView(view);
    feature->MarkOnGrid(0);
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->ForEachPlayerObject();
    GetMapDisplayNotices().featuresChanged();
}

// 461: cell x; cell y (32-bit); smooth; the player it is for.
void HandleCenterView(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 11) return;
    if (static_cast<int16_t>(LoadU16(payload + 9)) != LocalPlayer()) return;
    TerrainView* view = GetTerrainView();
    const int x = static_cast<int32_t>(LoadU32(payload));
    const int y = static_cast<int32_t>(LoadU32(payload + 4));
    if (view == nullptr || x < 0 || y < 0 || x >= GetMapWidth(view) || y >= GetMapHeight(view)) {
        return;
    }
    if (payload[8] == 0) {
        CenterViewOn(view, x, y);
        return;
    }
    int cx = GetViewCenterX(view), cy = GetViewCenterY(view);
    // The view may not centre on every cell near the map's edge: the walk ends at the target
    // whatever the view makes of it, one step per frame.
    while (cx != x || cy != y) {
        cx = StepToward(cx, x);
        cy = StepToward(cy, y);
        CenterViewOn(view, cx, cy);
        ApplyViewPendingScroll(view);
        DrawViewNow(view);
        if (cx != x || cy != y) tess::clock::SleepMs(SmoothStepMs);
    }
}

// 462: x; y; radius (32-bit each); the player it is for (or 6: everyone).
void HandleRevealArea(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 14) return;
    const int player = LoadU16(payload + 12);
    if (player != LocalPlayer() && player != MapNeutralSideIndex) return;
    // The whole circle: the mask of a viewer that looks all around (cone kind 4), facing 0.
    constexpr int FacingNorth = 0, ConeAllAround = 4;
    GetMapSight().revealExplored(
        static_cast<int32_t>(LoadU32(payload)), static_cast<int32_t>(LoadU32(payload + 4)),
        static_cast<int32_t>(LoadU32(payload + 8)), FacingNorth, ConeAllAround, -1, 0);
}

// 528: object id; x; y; on.
void HandleObjectToggle(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 7) return;
    WorldObject* object = Known(static_cast<int16_t>(LoadU16(payload)));
    if (object == nullptr) return;
    if (payload[6] != 0) {
        if (object->inside != 0) {
            object->PlaceOnMap(static_cast<int16_t>(LoadU16(payload + 2)),
                               static_cast<int16_t>(LoadU16(payload + 4)));
        }
        if (object->kind == ObjectKindUnitValue) static_cast<Unit*>(object)->garrisoned = 0;
    } else if (object->inside == 0 && object->sprite != nullptr) {
        object->TakeOffMap();
    }
}

// 529: carrier id; limit.
void HandleObjectLimit(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 4) return;
    WorldObject* object = Known(static_cast<int16_t>(LoadU16(payload)));
    if (object == nullptr || object->kind != ObjectKindUnitValue) return;
    Unit* carrier = static_cast<Unit*>(object);
    const int limit = static_cast<int16_t>(LoadU16(payload + 2));
    if (limit >= 0 && limit < carrier->carriedCount) {
        carrier->carriedCount = static_cast<int16_t>(limit);
    }
}

namespace {

// The name a side plays under: the one its hero announced, else the set-up's.
const std::string& SideDisplayName(int side) {
    const std::string& hero = GetPlayerHeroName(side);
    if (!hero.empty()) return hero;
    return GetSidesState().resources.names[static_cast<size_t>(side)];
}

}  // namespace

// 540: the side that gives up.
void HandleSideSurrender(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 2) return;
    const int side = static_cast<int16_t>(LoadU16(payload));
    if (side < 0 || side > MapNeutralSideIndex || IsSideOut(side)) return;
    SetSideOut(side, true);
    HideSideMapCounter(side);
    char buffer[256];
    const char* format = GetString(SurrenderText, buffer, sizeof buffer);
    const std::string text = FormatText(format != nullptr ? format : "", {SideDisplayName(side)});
    GetScreenMessages().setText(text.c_str(), side);
    GetScreenMessages().show(0, SurrenderSeconds, GetSideColour(side), side);
    const int local = LocalPlayer();
    if (side == local || AreSidesAllied(local, side)) return;
    for (int s = 0; s < MapNeutralSideIndex; ++s) {
        if (s == side || s == local || !IsSidePresent(s) || IsSideOut(s)) continue;
        if (!AreSidesAllied(local, s)) {
            PlayAnnouncement(AnnouncementEnemyGone);
            return;
        }
    }
}
