// What a press does in each cursor mode, the wall chain's drag, and the release that ends the
// mode.

#include "battlescreen/mouse/cursor_mode_clicks.h"

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/cursor/click_markers.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/cursor/pointer_objects.h"
#include "battlescreen/cursor/wall_chain.h"
#include "battlescreen/mouse/mouse_frame.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "map/cursor/placement_ghost.h"
#include "map/view/map_view.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/heroes/hero_block.h"
#include "world/placement/object_placement.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace {

// Turns the presses, drags and releases of a cursor mode into a command record. CursorModePress
// picks a handler by the current mode; the handler fills in kind, object and cell, and its result
// says whether the record is to be executed. The mode normally outlives the press and is ended by
// CursorModeRelease, so the two halves meet in the screen state: cursorMode, keepCursorModeOnce
// and the wall chain fields. A wall chain works the other way round: its press and drags only
// collect pieces, and the release yields the record.
int16_t Short(int32_t value) {
    return static_cast<int16_t>(value);
}

void WriteCell(MouseEvent& e) {
    e.command->x = Short(e.cellX);
    e.command->y = Short(e.cellY);
}

bool MovePress(MouseEvent& e) {
    ResetPanelPage();
    // A move mode press is for bare ground only; over an object it gives no order, and the release
    // still ends the mode.
    if (!e.headOwn || e.object != nullptr) return false;
    return OrderAtCell(e, FamilyKind(OrderFamily::Move, e), nullptr, MarkerStyleMove);
}

bool AttackPress(MouseEvent& e) {
    ResetPanelPage();
    if (!e.headOwn) return false;
    if (e.object != nullptr) return OrderAtCell(e, 3, e.object, MarkerStyleAttack);
    return OrderAtCell(e, FamilyKind(OrderFamily::GroundAttack, e), nullptr, MarkerStyleAttack);
}

bool WaypointPress(MouseEvent& e) {
    BattleScreenState& s = GetBattleScreenState();
    if (!e.headOwn) return false;
    int16_t kind = 13;
    // With Shift and room in the queue the order is kind 14, and the flag makes the coming release
    // leave the mode on for the next waypoint. Without Shift, or at the limit, it is kind 13 and
    // the release ends the mode.
    if (e.shift && s.waypointCount < WaypointQueueLimit) {
        kind = 14;
        s.keepCursorModeOnce = 1;
    } else {
        ResetPanelPage();
    }
    return OrderAtCell(e, kind, e.head, MarkerStyleMove);
}

// The AI-script target (32) and the waiting units' target (62): an object must be picked.
bool TargetPress(MouseEvent& e, int16_t kind) {
    ResetPanelPage();
    if (!e.headOwn || e.object == nullptr) return false;
    return OrderAtCell(e, kind, e.object, MarkerStyleScript);
}

bool RallyPress(MouseEvent& e) {
    if (!e.headOwn) return false;
    ResetPanelPage();
    // Marker 0 keeps OrderAtCell from drawing, because the rally marker is shown at the end. The
    // snap must follow this call, which writes the pointer's cell and would overwrite the
    // building's.
    if (!OrderAtCell(e, 12, e.head, 0)) return false;
    // The rally point snaps to an own fighting building under the pointer.
    FindObjectUnderPointer(e);
    if (IsBuildingSprite(e.sprite) && IsOwnObject(e.object) && CanFight(e.object)) {
        e.command->x = e.sprite->cellX;
        e.command->y = e.sprite->cellY;
    }
    ShowClickMarker(e.x, e.y, MarkerStyleRally);
    return true;
}

bool BuildingPlacementPress(MouseEvent& e) {
    BattleScreenState& s = GetBattleScreenState();
    // Another button during a chain drops it. Clearing wallChainActive matters: otherwise the next
    // release would still take the chain branch and issue kind 45.
    if (!e.left && s.wallChainActive) {
        s.wallChainActive = 0;
        s.wallChainCount = 0;
        CancelPlacement();
        return false;
    }
    const bool inRange = IsCellInCursorRange(GetMapView(), e.x, e.y);
    if (!e.left || !inRange) {
        CancelPlacement();
        return false;
    }
    // Only a plain press starts a chain; with Shift or Alt a wall piece is placed singly, as kind
    // 28 or 27. Nothing is executed yet, hence false.
    if (!e.shift && !e.alt && IsWallChainCode(s.placementCode)) {
        StartWallChain(Short(e.cellX), Short(e.cellY));
        return false;
    }
    BattleCommand& c = *e.command;
    c.kind = ModifierKind(e, 16, 28, 27);
    ResetPanelPage();
    WriteCell(e);
    c.object = e.head;
    return IsPlacementValidCell(e.cellX, e.cellY);
}

bool HeroPlacementPress(MouseEvent& e) {
    const BattleScreenState& s = GetBattleScreenState();
    if (!e.left || !IsCellInCursorRange(GetMapView(), e.x, e.y) ||
        !CanPlaceObjectAt(s.placementCode, e.x, e.y, 0, false)) {
        CancelPlacement();
        return false;
    }
    BattleCommand& c = *e.command;
    c.kind = 17;
    ResetPanelPage();
    WriteCell(e);
    c.object = GetSideHeroObject(LocalSide());
    // The record already holds kind 17 and the cell here, so it is the false result that keeps an
    // order without a hero from being executed.
    if (c.object == nullptr) return false;
    return IsPlacementValidCell(e.cellX, e.cellY);
}

}  // namespace

bool CursorModePress(MouseEvent& e) {
    switch (GetBattleScreenState().cursorMode) {
        case CursorModeMove:
            return MovePress(e);
        case CursorModeAttack:
            return AttackPress(e);
        case CursorModeWaypoints:
            return WaypointPress(e);
        case CursorModeScriptTarget:
            return TargetPress(e, 32);
        case CursorModeRallyPoint:
            return RallyPress(e);
        case CursorModeBuildingPlacement:
            return BuildingPlacementPress(e);
        case CursorModeHeroPlacement:
            return HeroPlacementPress(e);
        case CursorModeWaitingTarget:
            return TargetPress(e, 62);
        default:
            return false;
    }
}

void WallChainDrag(MouseEvent& e) {
    AddWallChainPiece(e.cellX, e.cellY);
}

bool CursorModeRelease(MouseEvent& e) {
    BattleScreenState& s = GetBattleScreenState();
    if (s.wallChainActive) {
        BattleCommand& c = *e.command;
        c.kind = 45;
        // The count is copied before it is reset: after 5 pieces the build count is 5 and the live
        // count 0. In the other order the command would find 0 pieces.
        s.wallChainBuildCount = s.wallChainCount;
        s.wallChainCount = 0;
        s.wallChainActive = 0;
        s.cursorMode = CursorModeNone;
        ResetPanelPage();
        c.object = GetSelectionHead();
        return true;
    }
    if (s.cursorMode != CursorModeNone) {
        // The flag lasts for one release. After a Shift waypoint the first release clears it and
        // keeps the mode; a following plain waypoint does not set it again, so that release ends
        // the mode.
        if (s.keepCursorModeOnce) {
            s.keepCursorModeOnce = 0;
        } else {
            s.cursorMode = CursorModeNone;
        }
    }
    return false;
}
