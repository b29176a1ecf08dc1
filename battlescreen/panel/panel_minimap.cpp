/*
 * Builds the panel's minimap in two stages: DrawMinimapLayer refreshes one layer's picture, and
 * DrawMinimapViewRect stacks all the pictures into the panel's back buffer. A refreshed layer
 * therefore reaches the back buffer only with the next DrawMinimapViewRect. RedrawPanelMinimap
 * draws nothing itself and only marks the work for the panel's next draw.
 */
#include "battlescreen/panel/panel_minimap.h"

#include "battlescreen/panel/alert_inset.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/results/online_report_links.h"
#include "graphics/display/display.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "scenario/campaign/campaign_flow.h"

namespace {

// The keyed layers over the terrain, bottom first.
constexpr int32_t KeyedLayers[] = {
    MinimapFeaturePicture,  MinimapUnitPicture,     MinimapFogPicture,    MinimapShroudPicture,
    MinimapBuildingPicture, MinimapViewRectPicture, MinimapOverlayPicture};

// The terrain is copied whole and so wipes the previous picture; it must come first. The keyed
// layers then let what lies below show through.
void ComposeMinimap(Display& display, int32_t x, int32_t y) {
    display.CopyPicture(MinimapTerrainPicture, 0, 0, MinimapSide, MinimapSide, PanelBackBuffer, x,
                        y);
    for (const int32_t layer : KeyedLayers) {
        display.DrawPicture(layer, 0, 0, MinimapSide, MinimapSide, PanelBackBuffer, x, y);
    }
}

}  // namespace

void InitPanelMinimap(int x, int y) {
    const MapView* view = GetMapView();
    // Without a map view, size class 0 is used.
    InitMinimap(view != nullptr ? view->sizeClass : 0, x, y);
}

void DrawMinimapLayer(int layer) {
    switch (layer) {
        case MinimapTerrain:
            DrawMinimapTerrain(1, -1, -1, -1, -1);
            break;
        case MinimapStructures:
            DrawMinimapBuildingMarkers(0);
            break;
        case MinimapUnits:
            DrawMinimapUnitMarkers();
            break;
        case MinimapFeatures:
            RedrawMinimapFeatures();
            break;
        case MinimapFog:
            DrawMinimapFog();
            break;
        case MinimapShroud:
            DrawMinimapShroud();
            break;
        default:
            break;
    }
}

void DrawMinimapViewRect() {
    const MapView* view = GetMapView();
    Display* display = GetDisplay();
    const MinimapState& m = GetMinimapState();
    // Before the minimap is loaded its pictures and screen position cannot be used, so nothing is
    // composed.
    if (view == nullptr || display == nullptr || !m.loaded) return;
    // This is the minimap's own overload taking a centre cell, not a recursive call.
    DrawMinimapViewRect(GetViewCenterX(view), GetViewCenterY(view));
    ComposeMinimap(*display, m.screenX, m.screenY);
}

void RedrawPanelMinimap() {
    ControlPanel* panel = GetControlPanel();
    if (panel == nullptr) return;
    // Keeps the paint pass from running between the two changes.
    const PanelWorldLock lock;
    GetControlPanelGlobals().panelShown = 0;
    panel->InvalidatePanelSection(1);
}
