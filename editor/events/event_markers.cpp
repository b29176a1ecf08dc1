// The events' markers on the editor map: each positioned event's condition marker (animation
// "EEE0" to "EEE9" by its marker number) and the action window's cell marker ("EEBX"), and the
// map press of the events page that moves the one or the other.
#include <algorithm>
#include <string>

#include "editor/events/event_windows.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "editor/screen/map_tools.h"
#include "frame/texts/string_table.h"
#include "interface/interface_system.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "scenario/events/event_table.h"
#include "terrain/grid/view_frame.h"
#include "world/objects/object_pools.h"
#include "world/sprites/map_sprite.h"

namespace ew = event_windows;

namespace {

// Marker numbers 1 to 10 therefore take slots 6 to 15, directly below the action window's slot 16.
// Raising the highest marker number would make the two ranges collide.
constexpr int32_t FirstEventMarkerSlot = 5;  // marker number n uses slot 5 + n
constexpr int32_t ActionMarkerSlot = 16;
constexpr int32_t MarkersPositionedText = 196;
constexpr int32_t MarkersCellText = 205;

// The animation code held in the editor state for a marker slot. The index is checked against both
// the loaded count and the array's size before it is used; 0 stands for "no such marker" and makes
// PutMarker place nothing.
uint32_t MarkerCode(int slot) {
    const EditorState& s = GetEditorState();
    if (slot < 0 || slot >= s.markerColourCodeCount || slot >= MarkerColourCodeSlots) return 0;
    return s.markerColourCodes[static_cast<size_t>(slot)];
}

// A marker of an animation placed at a cell's centre pixel, or moved there when it exists.
void PutMarker(MapSprite*& marker, int slot, int cellX, int cellY) {
    int px = 0, py = 0;
    CellToPixelCenter(cellX, cellY, px, py);
    // An existing sprite is only moved and `slot` is not looked at, so a changed marker number
    // does not change the picture. The old sprite has to go through RemoveMapMarker first, which
    // nulls the pointer and lets a new one be allocated here.
    if (marker != nullptr) {
        marker->MoveSpriteToPixel(px, py);
        return;
    }
    const uint32_t code = MarkerCode(slot);
    if (code == 0) return;
    MapSprite* sprite = AllocMarkerSprite(code, 0, 0, 0, -1);
    if (sprite == nullptr) return;  // an exhausted pool shows no marker
    sprite->PlaceSprite(px, py, nullptr);
    // The caller's pointer is set only once the sprite is on the map, so after either early return
    // above it is still null and a later call tries again.
    marker = sprite;
}

// Turns the press into a map cell. False without a loaded map or for a press outside it, where x
// and y may already hold out-of-range values, so callers use them only on true.
bool CellOfPress(const InterfaceEvent& event, int& x, int& y) {
    MapView* view = GetMapView();
    if (view == nullptr || !IsMapLoaded(view)) return false;
    ScreenToCell(view, event.x, event.y, x, y);
    return x >= 0 && y >= 0 && x < view->mapWidth && y < view->mapHeight;
}

void SetActionCell(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    ScenarioEvent* e = CurrentEditorEvent();
    const int slot = s.currentActionSlot;
    if (e == nullptr || slot < 0 || slot > 3) return;
    // Kinds without a cell leave the record untouched; the test reads the kind stored in the
    // event's slot.
    if (!IsPositionedAction(e->U16(ScenarioEvent::Slot(slot, action_field::Kind)))) return;
    int x = 0, y = 0;
    if (!CellOfPress(event, x, y)) return;
    e->SetI32(ScenarioEvent::Slot(slot, action_field::CellX), x);
    e->SetI32(ScenarioEvent::Slot(slot, action_field::CellY), y);
    // The cell is already in the record at this point, so a missing interface skips only the
    // labels and the marker is still placed.
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->SetLabelAlignment(ew::Action, ew::ListLabel, 1, 1);
        ui->SetLabelAlignment(ew::Action, ew::CellLabel, 0, 1);
        ui->SetControlText(ew::Action, ew::ListLabel, 1, GetString(MarkersCellText, nullptr, 0));
        const std::string cell = std::to_string(x) + ", " + std::to_string(y);
        ui->SetControlText(ew::Action, ew::CellLabel, 0, cell.c_str());
    }
    PlaceActionMarker(x, y);
}

void SetEventCell(const InterfaceEvent& event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    const int32_t row = ui->GetControlValue(ew::Page, ew::EventList, 0);
    EventTable& table = GetEventTable();
    // Record 0 is never listed, so list row 0 is event 1. With a count of 4 the rows 0 to 2 are
    // valid and row 3 gives n = 4, which is refused.
    const int n = row + 1;
    if (row < 0 || n >= std::min<int>(table.count, EventCapacity)) return;
    ScenarioEvent& e = table.events[static_cast<size_t>(n)];
    // An event that does not wait for a condition takes no cell from a press.
    if (e.bytes[event_field::WaitsForCondition] == 0) return;
    int x = 0, y = 0;
    if (!CellOfPress(event, x, y)) return;
    e.SetI32(event_field::AreaX, x);
    e.SetI32(event_field::AreaY, y);
    ui->SetLabelAlignment(ew::Page, ew::ListLabel, 0, 1);
    ui->SetLabelAlignment(ew::Page, ew::CellLabel, 1, 1);
    ui->SetControlText(ew::Page, ew::ListLabel, 0, GetString(MarkersPositionedText, nullptr, 0));
    const std::string cell = std::to_string(x) + ", " + std::to_string(y);
    ui->SetControlText(ew::Page, ew::CellLabel, 1, cell.c_str());
    // Once the event has a cell, its time entry is emptied and locked. Only the controls change
    // here; the record's time is not written.
    ui->SetEditText(ew::Page, ew::TimeEntry, 0, "");
    ui->SetEditState(ew::Page, ew::TimeEntry, 0, state::Disabled);
    PlaceEventMarker(n);
}

}  // namespace

void PlaceEventMarker(int n) {
    if (n < 1 || n >= EventCapacity) return;
    const ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(n)];
    const int number = e.I16(event_field::AreaSize);
    // A number outside 1 to 10 has no animation. The function returns before touching anything, so
    // a marker already on the map stays where it was.
    if (number < 1 || number > HighestMarkerNumber) return;
    const EditorDisplayLock lock;
    EditorState& s = GetEditorState();
    PutMarker(s.eventMarkers[static_cast<size_t>(n)], FirstEventMarkerSlot + number,
              e.I32(event_field::AreaX), e.I32(event_field::AreaY));
    if (MapView* view = GetMapView()) view->fullRedraw = 1;
    // The minimap is given the whole marker table, not just event n, and this comes after
    // PutMarker so that the new position is included.
    DrawMinimapEventMarkers(s.eventMarkers.data(), static_cast<int>(s.eventMarkers.size()));
    InvalidateMinimap();
}

void RemoveMapMarker(MapSprite*& marker) {
    if (marker == nullptr) return;
    const EditorDisplayLock lock;
    // The sprite leaves the map's lists before it goes back to the pool, and the caller's pointer
    // is nulled last so that PutMarker cannot move a released sprite.
    marker->UnlinkSprite();
    ReleaseMarkerSprite(marker);
    marker = nullptr;
}

void PlaceActionMarker(int cellX, int cellY) {
    const EditorDisplayLock lock;
    PutMarker(GetEditorState().actionMarker, ActionMarkerSlot, cellX, cellY);
    if (MapView* view = GetMapView()) view->fullRedraw = 1;
}

void SetEventOrActionCell(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    // An open action window takes the press for its current slot, even when that slot's kind
    // refuses it; the press never falls through to the event list.
    if (s.actionWindowOpen != 0) {
        SetActionCell(event);
    } else {
        SetEventCell(event);
    }
}
