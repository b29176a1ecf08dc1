// The minimap window's mouse input.
#include <algorithm>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/mouse/mouse_schemes.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/panel/panel_minimap.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "interface/interface_types.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "records/options_record.h"
#include "scenario/campaign/campaign_flow.h"

namespace {

// Moves the map view to the cell under a minimap point, then redraws the view rectangle there.
// Without a view or a valid map size it returns before anything is moved or drawn.
void CentreOnPoint(ControlPanel& panel, int x, int y) {
    MapView* view = GetMapView();
    if (view == nullptr) return;
    const ControlPanelGlobals& g = GetControlPanelGlobals();
    int cellX = 0, cellY = 0;
    if (!MinimapCentreCell(x, y, g.minimapWindowX, g.minimapWindowY, GetMapWidth(view),
                           GetMapHeight(view), cellX, cellY)) {
        return;
    }
    CenterViewOn(view, cellX, cellY);
    // The paint pass composes the view rectangle layer.
    const PanelWorldLock lock;
    DrawMinimapViewRect(cellX, cellY);
    panel.InvalidatePanelSection(1);
}

}  // namespace

// Scales a window point to a map cell. Points outside the minimap are clamped to its edge, so a
// drag that leaves the window keeps following the border. The last pixel is MinimapSide - 1, which
// keeps the cell below the map size, and multiplying before dividing keeps the integer division
// from giving 0.
bool MinimapCentreCell(int x, int y, int windowX, int windowY, int mapWidth, int mapHeight,
                       int& cellX, int& cellY) {
    if (mapWidth <= 0 || mapHeight <= 0) return false;
    const int px = std::clamp(x - windowX, 0, MinimapSide - 1);
    const int py = std::clamp(y - windowY, 0, MinimapSide - 1);
    cellX = mapWidth * px / MinimapSide;
    cellY = mapHeight * py / MinimapSide;
    return true;
}

int32_t MinimapWindowHandler(InterfaceEvent* event) {
    if (event == nullptr || event->controlId != MinimapControl) return 0;
    ControlPanel* panel = GetControlPanel();
    if (panel == nullptr) return 0;
    ControlPanelGlobals& g = GetControlPanelGlobals();
    // Scheme A (the options' byte set) centres with the left button, scheme B with the right.
    const bool schemeA = GetProgramOptions().options.mouseScheme != 0;
    const uint8_t centringButton = schemeA ? 1 : 0;
    if (event->code == ev::Press) {
        // The button is remembered at the press because the held moves below test it: a drag begun
        // with the other button never centres the view.
        g.minimapDragButton = (event->flags & 1) != 0 ? 1 : 0;
        if (g.minimapDragButton == centringButton) {
            CentreOnPoint(*panel, event->x, event->y);
            return 0;
        }
        // The other button goes to the battle's mouse handler, with the current scheme's own
        // handler as the fallback. The command is executed only if the handler returns true.
        MouseSchemeFn handler = GetBattleScreenState().mouseSchemeHandler;
        if (handler == nullptr) handler = schemeA ? BattleMouseHandlerA : BattleMouseHandlerB;
        BattleCommand command;
        if (handler(static_cast<int32_t>(event->code), g.minimapDragButton, event->x, event->y,
                    static_cast<uint8_t>(event->flags), command, 1)) {
            ExecuteBattleCommand(command);
        }
    } else if (event->code == ev::HeldMove && g.minimapDragButton == centringButton) {
        CentreOnPoint(*panel, event->x, event->y);
    }
    return 0;
}
