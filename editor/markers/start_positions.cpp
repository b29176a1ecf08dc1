// Start positions: the start-positions page's list of the six players, its label and the map
// press that puts the chosen player's start marker down.
#include <string>

#include "editor/markers/editor_markers.h"
#include "editor/markers/marker_rules.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "frame/system/logs.h"
#include "frame/texts/string_table.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"

namespace sp = start_page;

namespace {

constexpr int32_t RaceTexts = 15;        // races 0-7
constexpr int32_t LaterRaceTexts = 104;  // races 8-11
constexpr int32_t InactiveString = 248;

std::string Text(InterfaceSystem& ui, int32_t group, int32_t item) {
    const char* text = ui.GetInterfaceText(group, item);
    // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
    return text != nullptr ? text : "";
}

bool IsOnMap(int x, int y) {
    // Without a map view no cell counts as on the map, which makes SetStartPosition do nothing.
    const MapView* view = GetMapView();
    return view != nullptr && x >= 0 && y >= 0 && x < view->mapWidth && y < view->mapHeight;
}

// Label 12002 of the page for a side: random start, its cell (and the view goes there), or no
// start position.
void ShowSideStart(InterfaceSystem& ui, const SideRecord& side) {
    std::string text;
    // Random start is asked first: a side that has it shows that text even when a cell is stored,
    // and the view does not move.
    if (side.randomStart == 1) {
        text = Text(ui, sp::Texts, 0);
    } else if (side.startX != -1 && side.startY != -1) {
        text = CellText(side.startX, side.startY);
        if (MapView* view = GetMapView()) CenterViewOn(view, side.startX, side.startY);
    } else {
        text = Text(ui, sp::Texts, 3);
    }
    ui.SetControlText(sp::Window, sp::CellLabel, 0, text.c_str());
    ui.MarkWindowDirty(sp::Window);
}

}  // namespace

void SetStartPosition(int x, int y, bool fromCell, int side) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    const bool mapPress = !fromCell && side == -1;
    int cellX = x, cellY = y;
    if (mapPress) {
        const MapView* view = GetMapView();
        if (view == nullptr) return;
        ScreenToCell(view, x, y, cellX, cellY);
    }
    // Tested after the conversion, so a cell from a press and a cell passed in meet the same
    // limits before one reaches the record.
    if (!IsOnMap(cellX, cellY)) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (side == -1) {
        if (ui == nullptr) return;
        side = ui->GetControlValue(sp::Window, sp::List, 0);
    }
    // The list's value is checked like a caller's, because both index the side records and
    // startMarkers.
    if (side < 0 || side >= EditorPlayerSlots) return;
    SideRecord* record = GetSideRecord(side);
    if (record == nullptr) return;
    // Must come before the record is written: a rebuild would otherwise give a start position to a
    // side that has none.
    if (fromCell && (record->startX == -1 || record->startY == -1)) return;
    if (record->present == 0) return;
    record->startX = cellX;
    record->startY = cellY;
    // Only a press on the map updates the label and the log; the load and a rebuild leave the page
    // alone.
    if (mapPress && ui != nullptr) {
        ui->SetControlText(sp::Window, sp::CellLabel, 0, CellText(cellX, cellY).c_str());
        ui->MarkWindowDirty(sp::Window);
        LogPrintf(StartupLog(), "Editor: player %d starts at %d, %d.\n", side + 1, cellX, cellY);
    }
    // A reference into the editor's state: dropping, moving or taking a marker below updates the
    // side's entry directly, and each side keeps one marker at most.
    MapSprite*& marker = s.startMarkers[static_cast<size_t>(side)];
    const int slot = StartMarkerSlot(record->colour);
    if (slot < 0) {
        // A side without a colour keeps no start position.
        record->startX = -1;
        record->startY = -1;
        DropEditorMarker(marker);
        RedrawMarkerMinimap();
        return;
    }
    // A move keeps the sprite's animation, so a rebuild drops the marker first. The pointer is
    // then null, and the branch below takes a new marker with the slot of the side's present
    // colour.
    if (fromCell) DropEditorMarker(marker);
    if (marker != nullptr) {
        const EditorDisplayLock lock;
        marker->InvalidateSprite();
        marker->MoveSpriteToPixel(CellCenterPixelX(cellX), CellCenterPixelY(cellY));
    } else {
        // This can give null when the pool is full. The record keeps the position all the same,
        // and the next call for this side tries again.
        marker = TakeEditorMarker(slot, cellX, cellY);
    }
    if (MapView* view = GetMapView()) InvalidateMapView(view);
    RedrawMarkerMinimap();
}

void SetStartPositionClick(const InterfaceEvent& event) {
    SetStartPosition(event.x, event.y, false, -1);
}

void ShowStartPositionsPage() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    // Shows player 1's start to match row 0, which is selected at the end once the list has been
    // filled.
    if (const SideRecord* first = GetSideRecord(0)) ShowSideStart(*ui, *first);
    ui->SetListState(sp::Window, sp::List, 0, state::Normal);
    ui->ClearList(sp::Window, sp::List, 0);
    char inactive[64];
    for (int side = 0; side < EditorPlayerSlots; ++side) {
        const SideRecord* r = GetSideRecord(side);
        if (r == nullptr) continue;
        std::string row = Text(*ui, sp::Texts, 2) + " " + std::to_string(side + 1) + " ";
        if (r->present != 0) {
            // Races from 8 on count from 0 again in their own text group: race 8 takes item 0,
            // race 11 item 3.
            row += r->race < 8 ? Text(*ui, RaceTexts, r->race)
                               : Text(*ui, LaterRaceTexts, r->race - 8);
        } else {
            row += std::string(" ") + GetString(InactiveString, inactive, sizeof inactive);
        }
        ui->AddListItem(sp::Window, sp::List, 0, row.c_str());
    }
    // SetStartPosition takes its side from this row on a map press, so a press right after the
    // page opens sets player 1's start.
    ui->SetControlValue(sp::Window, sp::List, 0, 0);
}

int32_t HandleStartPositionsWindow(InterfaceEvent* event) {
    if (GetEditorState().modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event == nullptr || ui == nullptr || event->code != ev::ListSelect ||
        event->controlId != sp::List) {
        return 0;
    }
    const int32_t row = ui->GetControlValue(sp::Window, sp::List, 0);
    // The row number serves as the side's index, so a value outside the player slots, such as -1,
    // is ignored.
    if (row < 0 || row >= EditorPlayerSlots) return 0;
    if (const SideRecord* side = GetSideRecord(row)) ShowSideStart(*ui, *side);
    return 0;
}
