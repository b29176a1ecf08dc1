// The shared frame of the mouse schemes: prologue, press, drag and release steps, the rubber
// band and the selecting clicks.

#include "battlescreen/mouse/mouse_frame.h"

#include <algorithm>
#include <cstdlib>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/cursor/click_markers.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/cursor/pointer_objects.h"
#include "battlescreen/cursor/wall_chain.h"
#include "battlescreen/mouse/cursor_mode_clicks.h"
#include "battlescreen/mouse/mouse_schemes.h"
#include "map/fog/fog_of_war.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "records/options_record.h"
#include "world/selection/selection.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace {

// Builds one MouseEvent from the raw input and routes it to the press, drag or release step, with
// the scheme supplying only the right press and the click. The steps fill the caller's command
// record, and true means it is to be executed. What must survive between events is kept in the
// screen state: a left press arms the band, drags move its end, and the release decides between
// band and click. While a cursor mode is set, battlefield presses and the releases go to the
// cursor mode functions instead.
constexpr int SelectionPlacesFound = 32;

int16_t FrameShort(int32_t value) {
    return static_cast<int16_t>(value);
}

// A press on the panel strip comes from the minimap: orders on the minimap's cell.
bool MinimapPress(const MouseScheme& scheme, MouseEvent& e) {
    // Just one button gives orders on the minimap. With ordersWithLeft false, as in scheme A, a
    // left press here ends without a record and without arming the band.
    if (e.left != scheme.ordersWithLeft) return false;
    if (e.headUnit == nullptr || !e.headOwn) return false;
    int32_t cx = 0, cy = 0;
    if (!MinimapPointToCell(e.x, e.y, cx, cy)) return false;
    BattleScreenState& s = GetBattleScreenState();
    BattleCommand& c = *e.command;
    switch (s.cursorMode) {
        case CursorModeNone:
        case CursorModeMove:
            c.kind = FamilyKind(OrderFamily::Move, e);
            c.object = nullptr;
            ShowClickMarker(e.x, e.y, MarkerStyleMove);
            // The mode ends at the press here, so the release that follows finds neither a mode
            // nor an armed band and does nothing.
            s.cursorMode = CursorModeNone;
            ResetPanelPage();
            break;
        case CursorModeAttack:
            c.kind = FamilyKind(OrderFamily::GroundAttack, e);
            c.object = nullptr;
            if (!e.shift && !e.alt) s.cursorMode = CursorModeNone;
            ResetPanelPage();
            ShowClickMarker(e.x, e.y, MarkerStyleAttack);
            break;
        case CursorModeWaypoints:
            if (e.shift && s.waypointCount < WaypointQueueLimit) {
                c.kind = 14;
                s.keepCursorModeOnce = 1;
            } else {
                c.kind = 13;
                s.cursorMode = CursorModeNone;
                ResetPanelPage();
            }
            c.object = e.head;
            ShowClickMarker(e.x, e.y, MarkerStyleMove);
            break;
        default:
            return false;
    }
    c.x = FrameShort(cx);
    c.y = FrameShort(cy);
    // Scaling rounds down, so a small offset can land in the refused first column: on a map 64
    // cells wide, offset 1 gives 64 * 1 / 128 = 0, and the order is not executed.
    return IsValidCell(cx, cy);
}

bool PressStep(const MouseScheme& scheme, MouseEvent& e) {
    BattleScreenState& s = GetBattleScreenState();
    if (e.y >= s.panelStripTop) return MinimapPress(scheme, e);
    // The lookup has to come before both branches below, since the cursor mode handlers and the
    // scheme's right press read e.sprite and e.object.
    FindObjectUnderPointer(e);
    if (s.cursorMode != CursorModeNone) return CursorModePress(e);
    if (e.left) {
        // A left press gives no record yet, because click or band is only known at the release.
        // Start and end are set to the same point, so no corner of an earlier band remains.
        s.dragStartX = s.dragEndX = e.x;
        s.dragStartY = s.dragEndY = e.y;
        s.dragArmed = 1;
        return false;
    }
    return scheme.rightPress(e);
}

bool DragStep(MouseEvent& e) {
    BattleScreenState& s = GetBattleScreenState();
    if (s.wallChainActive) {
        WallChainDrag(e);
        return false;
    }
    if (!s.dragArmed) return false;
    s.dragMoved = 1;
    s.dragEndX = e.x;
    s.dragEndY = e.y;
    // Each drag step of an armed band yields a kind 11 record; the band's corners travel in the
    // screen state, not in the record.
    e.command->kind = 11;
    e.command->object = nullptr;
    return true;
}

// The band's rectangle: one own unit inside acts as a click on it, else a selection by the
// rectangle in map pixels.
bool BandResult(MouseEvent& e) {
    const BattleScreenState& s = GetBattleScreenState();
    // Ordering the corners lets the band be drawn in any direction.
    const int32_t left = std::min(s.dragStartX, e.x), right = std::max(s.dragStartX, e.x);
    const int32_t top = std::min(s.dragStartY, e.y), bottom = std::max(s.dragStartY, e.y);
    const SpriteManager* manager = GetSpriteManager();
    MapSprite* found[SelectionPlacesFound] = {};
    // Both edges count, hence the + 1: a band from 10 to 14 is 5 pixels wide. Without a sprite
    // manager nothing is found, and the selection by rectangle below still goes out.
    const int count = manager == nullptr ? 0
                                         : manager->FindObjectsInRect(
                                               left, top, right - left + 1, bottom - top + 1,
                                               FilterOwnUnits, found, SelectionPlacesFound);
    // Going through ClickOwnUnit gives a band around a single unit the same Shift and double click
    // handling as a click on it.
    if (count == 1 && found[0]->owner != nullptr) return ClickOwnUnit(e, found[0]->owner, e.x, e.y);
    BattleCommand& c = *e.command;
    // Alt is tested before Ctrl in both sets. Shift picks the first set only when the selection
    // head is a unit; with an empty selection or a building as head, Shift+Ctrl gives 49, not 51.
    if (e.shift && e.headUnit != nullptr) {
        c.kind = e.alt ? 52 : e.ctrl ? 51 : 20;
    } else {
        c.kind = e.alt ? 50 : e.ctrl ? 49 : 2;
    }
    const MapView* view = GetMapView();
    const int32_t ox = GetViewOriginX(view, 2), oy = GetViewOriginY(view, 2);
    // The view's origin turns screen pixels into map pixels: with an origin of 400, a left edge at
    // 100 is stored as 500. The rectangle then no longer depends on where the view stands.
    c.x = FrameShort(ox + left);
    c.y = FrameShort(oy + top);
    c.x2 = FrameShort(ox + right);
    c.y2 = FrameShort(oy + bottom);
    return true;
}

bool ReleaseStep(const MouseScheme& scheme, MouseEvent& e) {
    BattleScreenState& s = GetBattleScreenState();
    if (s.wallChainActive || s.cursorMode != CursorModeNone) return CursorModeRelease(e);
    // A release whose press did not arm the band (it went to a dialog, or it ended a placement)
    // gives nothing: neither the last band again nor a click.
    if (!s.dragArmed) return false;
    // Disarmed before the button and distance tests, so that no way out of this step leaves a band
    // armed for a later release.
    s.dragArmed = 0;
    s.dragEndX = e.x;
    s.dragEndY = e.y;
    s.dragMoved = 0;
    if (!e.left) return false;
    // More than ClickSlopPixels on either axis makes it a band; a distance of exactly that many
    // pixels is still a click.
    if (std::abs(s.dragStartX - e.x) > ClickSlopPixels ||
        std::abs(s.dragStartY - e.y) > ClickSlopPixels) {
        return BandResult(e);
    }
    return scheme.click(e);
}

}  // namespace

int16_t FamilyKind(OrderFamily family, const MouseEvent& e) {
    const bool keepPace = GetProgramOptions().options.mouseOption != 0;
    // Ctrl inverts the option for this one order. With the option on, Shift alone gives move kind
    // 21, and Ctrl+Shift gives 34; with the option off the two change places.
    const bool together = keepPace != e.ctrl;
    if (family == OrderFamily::Move) {
        return together ? ModifierKind(e, 4, 21, 24) : ModifierKind(e, 33, 34, 35);
    }
    return together ? ModifierKind(e, 26, 55, 56) : ModifierKind(e, 57, 58, 59);
}

int16_t ModifierKind(const MouseEvent& e, int16_t plain, int16_t shift, int16_t alt) {
    return e.alt ? alt : e.shift ? shift : plain;
}

bool IsValidCell(int32_t x, int32_t y) {
    return x > 0 && y > 0;
}

bool IsPlacementValidCell(int32_t x, int32_t y) {
    return x >= 0 && y >= 0;
}

void FindObjectUnderPointer(MouseEvent& e) {
    // Cleared first, so an unexplored cell leaves both sprite and object null and the press
    // handlers see it as bare ground.
    e.sprite = nullptr;
    if (!e.unexplored) {
        if (e.fogged) {
            // On a fogged cell other players' units are in neither search, so a press there does
            // not reveal them.
            e.sprite =
                FindSpriteUnderPoint(e.x, e.y, FilterBuildings | FilterOtherSides | FilterAlive);
            if (e.sprite == nullptr) {
                e.sprite = FindSpriteUnderPoint(
                    e.x, e.y, FilterUnits | FilterBuildings | FilterLocalSide | FilterAlive);
            }
        } else {
            e.sprite = FindSpriteUnderPoint(
                e.x, e.y, FilterUnits | FilterBuildings | FilterAllSides | FilterAlive);
        }
    }
    e.object = e.sprite != nullptr ? e.sprite->owner : nullptr;
}

bool OrderAtCell(MouseEvent& e, int16_t kind, WorldObject* object, int32_t marker) {
    BattleCommand& c = *e.command;
    c.kind = kind;
    c.object = object;
    c.x = FrameShort(e.cellX);
    c.y = FrameShort(e.cellY);
    // The record is already filled in when the cell is refused, so callers must pass the false
    // result on rather than judge by the kind.
    if (!IsValidCell(e.cellX, e.cellY)) return false;
    if (marker != 0) ShowClickMarker(e.x, e.y, marker);
    return true;
}

bool OrderOnTarget(MouseEvent& e, int16_t kind, WorldObject* target, int32_t marker) {
    // The head becomes the record's object, the one that acts, and the thing acted on goes into
    // target; OrderAtCell does not touch target.
    e.command->target = target;
    return OrderAtCell(e, kind, e.head, marker);
}

bool SelectOwnBuilding(MouseEvent& e, WorldObject* building) {
    BattleScreenState& s = GetBattleScreenState();
    s.clickTicks = 0;
    // Remembering the building also breaks a double click: unit, building, same unit again counts
    // as two single clicks on the unit.
    s.lastClickedObject = building;
    BattleCommand& c = *e.command;
    c.kind = 1;
    c.object = building;
    c.x = FrameShort(e.x);
    c.y = FrameShort(e.y);
    return true;
}

bool ClickOwnUnit(MouseEvent& e, WorldObject* unit, int32_t x, int32_t y) {
    BattleScreenState& s = GetBattleScreenState();
    BattleCommand& c = *e.command;
    // The first click stored the unit and set clickTicks to 0; a second on the same unit below
    // DoubleClickTicks takes this branch.
    if (unit == s.lastClickedObject && s.clickTicks < DoubleClickTicks) {
        // A third click is not another double click.
        s.clickTicks = 1000;
        const MapView* view = GetMapView();
        const int32_t ox = GetViewOriginX(view, 2), oy = GetViewOriginY(view, 2);
        c.kind = 15;
        c.x = FrameShort(ox);
        c.y = FrameShort(oy);
        c.x2 = FrameShort(ox + GetViewPixelWidth(view));
        c.y2 = FrameShort(oy + GetViewPixelHeight(view));
        // The type code goes through the screen state beside the record, whose rectangle is the
        // whole view in map pixels. The cast requires callers to pass a real unit; both find
        // theirs with FilterOwnUnits.
        s.doubleClickTypeCode = static_cast<Unit*>(unit)->Code();
        return true;
    }
    s.clickTicks = 0;
    s.lastClickedObject = unit;
    c.kind = e.shift && e.headUnit != nullptr ? 19 : 1;
    c.object = unit;
    c.x = FrameShort(x);
    c.y = FrameShort(y);
    return true;
}

bool SelectOtherObject(MouseEvent& e, WorldObject* object) {
    BattleCommand& c = *e.command;
    c.kind = 1;
    c.object = object;
    c.x = FrameShort(e.x);
    c.y = FrameShort(e.y);
    return true;
}

WorldObject* FindOwnUnderPointer(const MouseEvent& e, bool& isUnit) {
    // Units are searched first, so a unit standing over a building wins. isUnit is also false when
    // nothing is found, so callers test the pointer before it.
    MapSprite* found = FindSpriteUnderPoint(e.x, e.y, FilterOwnUnits);
    isUnit = found != nullptr;
    if (found == nullptr) found = FindSpriteUnderPoint(e.x, e.y, FilterOwnBuildings);
    return found != nullptr ? found->owner : nullptr;
}

bool RunMouseScheme(const MouseScheme& scheme, int32_t event, uint8_t left, int32_t x, int32_t y,
                    uint8_t flags, BattleCommand& command) {
    // Reset first, so that a step which ends early does not leave the previous event's kind in the
    // record.
    command.kind = 0;
    MouseEvent e;
    e.event = event;
    e.left = left != 0;
    e.x = x;
    e.y = y;
    e.ctrl = (flags & MouseFlagCtrl) != 0;
    e.shift = (flags & MouseFlagShift) != 0;
    e.alt = (flags & MouseFlagAlt) != 0;
    e.command = &command;
    e.head = GetSelectionHead();
    e.headUnit = AsUnitObject(e.head);
    e.headOwn = IsOwnObject(e.head);
    const MapView* view = GetMapView();
    // Without a view the cell stays at 0, 0, which IsValidCell refuses, so OrderAtCell gives no
    // order.
    if (view != nullptr) ScreenToCell(view, x, y, e.cellX, e.cellY);
    e.unexplored = IsShroudOn() && !IsCellExplored(e.cellX, e.cellY);
    e.fogged = IsFogOfWarOn() && !IsCellVisible(e.cellX, e.cellY);
    switch (event) {
        case MouseEventPress:
            return PressStep(scheme, e);
        case MouseEventRelease:
            return ReleaseStep(scheme, e);
        case MouseEventDrag:
            return DragStep(e);
        default:
            return false;
    }
}
