/*
 * Plays a short animation into the minimap's overlay picture around the point of an alert.
 * StartMapAlertInset turns a map cell into a minimap point, stores the clipped placement in the
 * panel's AlertInset and raises the shared alertActive flag. AdvanceMapAlertInset then copies one
 * frame per call with that placement and lowers the flag at the end step.
 */
#include "battlescreen/panel/alert_inset.h"

#include <algorithm>

#include "battlescreen/groups/unit_groups.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "graphics/display/display.h"
#include "map/view/map_view.h"
#include "scenario/campaign/campaign_flow.h"

namespace {

// One axis of the inset: where it lands in the minimap, which part of the frame shows, how much.
void PlaceAxis(int point, int32_t& dest, int32_t& offset, int32_t& size) {
    // Point 100 gives dest 68, offset 0 and size 60, ending exactly at 128; point 10 gives dest 0,
    // offset 22 and size 42, so the frame's first 22 pixels are cut off.
    if (point - 32 >= 0) {
        dest = point - 32;
        offset = 0;
        size = point + 32 >= 128 ? 160 - point : 64;
    } else {
        dest = 0;
        offset = 32 - point;
        size = point + 32;
    }
}

void CopyInsetFrame(ControlPanel& panel, int32_t frameX) {
    const AlertInset& a = panel.alert;
    if (Display* display = GetDisplay()) {
        display->CopyPicture(AlertInsetPicture, frameX + a.sourceX, a.sourceY, a.width, a.height,
                             MinimapOverlayPicture, a.destX, a.destY);
    }
    panel.InvalidatePanelSection(1);
}

}  // namespace

bool AlertCellToMinimap(int cellX, int cellY, int mapWidth, int mapHeight, int& x, int& y) {
    if (mapWidth <= 0 || mapHeight <= 0) return false;
    // On a map 64 cells wide, cell 63 gives 126; cell -5 gives -10, which the clamp raises to 0.
    x = std::clamp(cellX * 128 / mapWidth, 0, 127);
    y = std::clamp(cellY * 128 / mapHeight, 0, 127);
    return true;
}

void PlaceAlertInset(int x, int y, AlertInset& inset) {
    PlaceAxis(x, inset.destX, inset.sourceX, inset.width);
    PlaceAxis(y, inset.destY, inset.sourceY, inset.height);
}

void StartMapAlertInset(int cellX, int cellY) {
    // Recorded before the early returns, so the point is kept even when no inset can start.
    RecordAlertPoint(cellX, cellY);
    ControlPanel* panel = GetControlPanel();
    const MapView* view = GetMapView();
    if (panel == nullptr || view == nullptr) return;
    int x = 0;
    int y = 0;
    if (!AlertCellToMinimap(cellX, cellY, GetMapWidth(view), GetMapHeight(view), x, y)) return;
    ControlPanelGlobals& globals = GetControlPanelGlobals();
    // A running inset is never restarted.
    if (globals.alertActive) return;
    globals.alertActive = 1;
    panel->alert.step = 0;
    PlaceAlertInset(x, y, panel->alert);
}

void AdvanceMapAlertInset(ControlPanel* panel) {
    if (panel == nullptr) return;
    AlertInset& a = panel->alert;
    ++a.step;
    if (a.step >= 1 && a.step <= 16) {
        CopyInsetFrame(*panel, 64 * a.step);
    } else if (a.step >= AlertInsetEndStep) {
        // Steps 17 to 99 copy nothing, so the overlay keeps frame 16 until this step replaces it.
        a.step = 0;
        GetControlPanelGlobals().alertActive = 0;
        CopyInsetFrame(*panel, 64 * 17);
    }
}
