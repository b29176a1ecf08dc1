// Setting a cursor mode and the waypoints of the patrol mode.

#include "battlescreen/cursor/cursor_modes.h"

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "interface/campaign_map_links.h"
#include "map/cursor/placement_ghost.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/heroes/hero_block.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace {

bool IsUnitObject(const WorldObject* object) {
    return object != nullptr && object->GetKind() == ObjectKindUnitValue;
}

// The ghost of the placement code for the unit that will place it.
void ShowPlacementGhost(const WorldObject* placer, uint32_t code, int32_t radius, int32_t x,
                        int32_t y) {
    // A placer that is missing or no unit gets no ghost, although the cursor mode has already been
    // set by then.
    if (!IsUnitObject(placer)) return;
    MapView* view = GetMapView();
    SetPlacementGhost(view, 1, code, 0, 0, placer->owner);
    SetPlacementGhostPlacer(view, static_cast<int32_t>(placer->id));
    // A radius of 0 or less leaves the range circle untouched.
    if (radius > 0) SetCursorRange(view, radius, x, y);
}

}  // namespace

// Mode and code are stored before any check, so they hold even when the waypoint mode returns
// early.
void SetCursorMode(uint16_t mode, uint32_t code, int32_t radius, int32_t x, int32_t y) {
    BattleScreenState& s = GetBattleScreenState();
    s.cursorMode = mode;
    s.placementCode = code;
    WorldObject* head = GetSelectionHead();
    if (mode == CursorModeWaypoints) {
        if (!IsUnitObject(head)) return;
        // A unit without a sprite keeps the previous anchor, but its waypoint count is still
        // cleared below.
        if (head->sprite != nullptr) {
            s.waypointAnchorX = head->sprite->cellX;
            s.waypointAnchorY = head->sprite->cellY;
        }
    }
    // Entering another mode drops the queued points too, so a half-planned patrol does not survive
    // the change.
    s.waypointCount = 0;
    if (mode == CursorModeBuildingPlacement) ShowPlacementGhost(head, code, radius, x, y);
    if (mode == CursorModeHeroPlacement) {
        // Uses the side's hero whether or not it is selected.
        ShowPlacementGhost(GetSideHeroObject(LocalSide()), code, radius, x, y);
    }
}

int16_t GetWaypointCount() {
    return GetBattleScreenState().waypointCount;
}

void GetWaypointAnchor(int16_t& x, int16_t& y) {
    const BattleScreenState& s = GetBattleScreenState();
    x = s.waypointAnchorX;
    y = s.waypointAnchorY;
}

uint32_t GetWaypoint(int index) {
    const BattleScreenState& s = GetBattleScreenState();
    // The bound is the table's size, not the number queued; callers must stay below
    // GetWaypointCount to get points of the current patrol.
    if (index < 0 || index >= WaypointCapacity) return 0;
    return s.waypointTable[static_cast<size_t>(index)];
}

void ResetPanelPage() {
    SetPanelValue(GetControlPanel(), 0, GetSelectionKind());
}

void CancelPlacement() {
    // Written directly instead of through SetCursorMode, so the placement code and the waypoint
    // count stay as they are.
    GetBattleScreenState().cursorMode = CursorModeNone;
    ResetPanelPage();
    MapView* view = GetMapView();
    SetPlacementGhost(view, 0, 0, 0, 0, 0);
    if (view != nullptr) InvalidateMapView(view);
}
