/*
 * Receives the input of the editor's main screen and of its bar, and drives the editor's periodic
 * work. Presses, drags and holds on the map go through RouteMapEvent to the tool of the current
 * page, pointer events choose the cursor, and each tick runs EditorTick, which scrolls, updates
 * the minimap and renders the map. The bar's handler passes minimap presses and tab clicks on.
 * Both handlers consult the shared EditorState, whose dialog flags block input and whose page
 * selects the tool.
 */
#include "editor/screen/editor_screen.h"

#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "editor/pages/page_switch.h"
#include "editor/screen/map_tools.h"
#include "editor/terrain/terrain_brush.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "interface/interface_system.h"
#include "map/frame/render_frame.h"
#include "map/minimap/minimap.h"
#include "map/terrain/terrain_draw.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/clock/clock.h"
#include "world/sprites/sprite_manager.h"

namespace ep = editor_page;

namespace {

constexpr int32_t MapCursor = 1;
constexpr int32_t ActiveControlCursor = 2;
constexpr int32_t PressedCursor = 3;
constexpr int32_t BarCursor = 4;
// The bar's windows leave its left part, where the minimap is drawn, to the editor.
constexpr int32_t EditorBarLeftFree = 145;

bool OnMap(const InterfaceEvent& event) {
    // The line itself belongs to the bar: y 447 is on the map, 448 is not.
    return event.y < EditorMapAreaBottom;
}

void SetCursor(int32_t cursor) {
    if (Display* d = GetDisplay()) d->SetMouseCursor(cursor);
}

bool OverActiveControl(const InterfaceEvent& event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return false;
    InterfaceWindow* window = nullptr;
    const ControlInstance* c = ui->FindControlAtPoint(event.x, event.y, &window);
    // A control counts as active only if its kind is 0 to 3, it reacts and it isn't disabled; a
    // null control fails the first test, which protects the others.
    return c != nullptr && c->Kind() >= 0 && c->Kind() <= 3 && c->reacts != 0 &&
           c->state != state::Disabled;
}

// A press, drag step or hold on the map, handed to the current page's tool.
void RouteMapEvent(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    const uint32_t code = event.code;
    // Counted before the map test, so on the features page events over the bar are included too.
    if (s.page == ep::Features) ++s.featureDragEvents;
    if (GetMapView() == nullptr || !OnMap(event)) return;
    const bool press = code == ev::Press;
    switch (s.page) {
        case ep::Terrain:
            // Terrain takes presses, drag steps and hold ticks alike, so painting goes on while
            // the button is held. Features take presses and drag steps; the other tools act once
            // per press.
            PaintTerrain(event);
            break;
        case ep::Sites:
            if (press) SiteClick(event);
            break;
        case ep::Units:
            if (press) PlaceUnitClick(event);
            break;
        case ep::Buildings:
            if (press) PlaceBuildingClick(event);
            break;
        case ep::Events:
            if (press) SetEventOrActionCell(event);
            break;
        case ep::Features:
            if (press || code == ev::HeldMove) PlaceFeatureClick(event);
            break;
        case ep::StartPositions:
            if (press) SetStartPositionClick(event);
            break;
        // Listed so that a press here does nothing instead of reaching the object click of the
        // default case.
        case ep::Reserved:
            break;
        case ep::Items:
            if (press) PlaceItemClick(event);
            break;
        default:
            if (press) DecodeAndHandleObjectClick(event);
            break;
    }
}

// Without a map the minimap's corner of the bar, which no window covers, shows black rather than
// what the screen showed before.
void ClearMinimapPlace() {
    Display* display = GetDisplay();
    if (display == nullptr) return;
    // Held until the function ends, so it covers both the fill and the invalidation of the same
    // 145 by 152 rectangle at (0, 448).
    const EditorDisplayLock lock;
    display->FillRectRGB(0, 0, EditorMapAreaBottom, EditorBarLeftFree, 600 - EditorMapAreaBottom, 0,
                         0, 0);
    display->InvalidateScreenRect(0, EditorMapAreaBottom, EditorBarLeftFree,
                                  600 - EditorMapAreaBottom);
}

}  // namespace

// Changes the caller's origin in place. The edges are tested separately, so a corner moves both
// ways: pointer (0, 0) turns origin (10, 10) into (8, 8). On an 800-pixel screen the right edge is
// x 799. Nothing here limits the origin to the map, so it can become negative.
bool EdgeScrollOrigin(int pointerX, int pointerY, int screenWidth, int screenHeight, int& originX,
                      int& originY) {
    bool applied = false;
    if (pointerX <= 0) originX -= EdgeScrollCells, applied = true;
    if (pointerY <= 0) originY -= EdgeScrollCells, applied = true;
    if (pointerX >= screenWidth - 1) originX += EdgeScrollCells, applied = true;
    if (pointerY >= screenHeight - 1) originY += EdgeScrollCells, applied = true;
    return applied;
}

void SetEditorDefaultCursor() {
    SetCursor(MapCursor);
}

void UpdateEditorCursor(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    const uint32_t code = event.code;
    if (OnMap(event)) {
        // A press that began on the bar may be released over the map. Without this reset the
        // pressed cursor would return as soon as the pointer came back to the bar.
        if (code == ev::LeftUp || code == ev::RightUp) s.barPressed = 0;
        SetCursor(MapCursor);
        return;
    }
    if (code == ev::Tick || code == ev::Move) {
        // barPressed goes first, so the pressed cursor stays while the button is held, even when
        // the pointer has left the control.
        SetCursor(s.barPressed != 0          ? PressedCursor
                  : OverActiveControl(event) ? ActiveControlCursor
                                             : BarCursor);
    } else if (code == ev::LeftDown || code == ev::RightDown) {
        if (OverActiveControl(event)) {
            s.barPressed = 1;
            SetCursor(PressedCursor);
        } else {
            SetCursor(BarCursor);
        }
    } else if (code == ev::LeftUp || code == ev::RightUp) {
        s.barPressed = 0;
        SetCursor(BarCursor);
    }
}

// The order matters: the scroll is settled first, the minimap then takes its centre from the new
// view, and the map is rendered last so that the frame contains this tick's changes.
void EditorTick(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    // Restarts at 100 instead of 0, so a count that has wrapped stays between 100 and 1000 and
    // doesn't look like one that has just begun.
    if (++s.unitPlaceTicks > 1000) s.unitPlaceTicks = 100;
    if (++s.buildingPlaceTicks > 1000) s.buildingPlaceTicks = 100;
    UpdateEditorCursor(event);
    ++s.acknowledgeTicks;
    MapView* view = GetMapView();
    if (view != nullptr && IsMapLoaded(view)) {
        int originX = GetViewOriginX(view, 0);
        int originY = GetViewOriginY(view, 0);
        const Display* display = GetDisplay();
        // Without a display the edges of an 800 by 600 screen are assumed.
        const int width = display != nullptr ? display->GetScreenWidth() : 800;
        const int height = display != nullptr ? display->GetScreenHeight() : 600;
        if (EdgeScrollOrigin(event.x, event.y, width, height, originX, originY))
            ScrollViewTo(view, originX, originY);
        // Runs on every tick with a map, not only when the pointer touches an edge.
        ApplyPendingScroll(view);
        DrawEditorMinimap(GetViewCenterX(view), GetViewCenterY(view));
        AnimateTerrainTiles(view, tess::clock::TimeGetTime());
        if (AnimationManager* animations = GetAnimationManager()) animations->PurgeIdleAnimations();
    }
    // Cycles through 0 to 4, so the sprites are visited on every fifth tick, map or no map.
    s.spriteWalkCounter = static_cast<uint16_t>((s.spriteWalkCounter + 1) % 5);
    if (s.spriteWalkCounter == 0) {
        if (SpriteManager* sprites = GetSpriteManager()) sprites->ForEachVisibleSprite();
    }
    if (view != nullptr && !IsMapLoaded(view)) ClearMinimapPlace();
    if (view != nullptr) RenderMapView(view, 0, -1, -1, -1, -1);
}

int32_t EditorScreenHandler(InterfaceEvent* event) {
    if (event == nullptr) return 0;
    const EditorState& s = GetEditorState();
    // Ticks pass even while a dialog is open, so the map and minimap behind it keep being drawn;
    // all other events are refused with 1.
    if ((s.modalOpen != 0 || s.subDialogOpen != 0) && event->code != ev::Tick) return 1;
    switch (event->code) {
        case ev::Press:
        case ev::HeldMove:
        case ev::HeldTick:
            if (event->controlId == 0) RouteMapEvent(*event);
            break;
        case ev::Tick:
            EditorTick(*event);
            break;
        case ev::Move:
        case ev::LeftDown:
        case ev::LeftUp:
        case ev::RightDown:
        case ev::RightUp:
            UpdateEditorCursor(*event);
            break;
        default:
            break;
    }
    return 0;
}

int32_t EditorBarHandler(InterfaceEvent* event) {
    if (event == nullptr) return 0;
    // Tests modalOpen alone, so the bar still answers while only subDialogOpen is set.
    if (GetEditorState().modalOpen != 0) return 1;
    const uint32_t code = event->code;
    // Drag steps and hold ticks count as well as presses, so the view follows the pointer as it is
    // dragged over the minimap.
    if ((code == ev::Press || code == ev::HeldMove || code == ev::HeldTick) &&
        event->controlId == editor_bar::Minimap) {
        MinimapClick(*event);
    } else if (code == ev::OptionClick && event->controlId == editor_bar::TabGroup) {
        ScenarioEditorPage(static_cast<int16_t>(event->instance), false);
    }
    return 0;
}
