/*
 * Paints terrain tiles on the map and keeps the editor's minimap in step with map and view.
 * PaintTerrain turns a screen point into a cell, sets the tile and redraws just the affected part
 * of the minimap's terrain picture. MinimapClick goes the other way, from a minimap point to a
 * cell on which the view is centred. DrawEditorMinimap prepares the minimap when needed, then
 * stacks its pictures into the back buffer. Work on the grid or the minimap pictures is done under
 * an EditorDisplayLock.
 */
#include "editor/terrain/terrain_brush.h"

#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "graphics/display/display.h"
#include "interface/interface_types.h"
#include "map/minimap/minimap.h"
#include "map/terrain/tile_bitmaps.h"
#include "map/view/map_view.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"

namespace {

constexpr int32_t BackBuffer = 0;

// The layers over the terrain that the editor shows, bottom first.
constexpr int32_t KeyedLayers[] = {MinimapFeaturePicture,      MinimapUnitPicture,
                                   MinimapBuildingPicture,     MinimapEditorLayerAPicture,
                                   MinimapEditorLayerBPicture, MinimapEditorLayerCPicture,
                                   MinimapViewRectPicture};

}  // namespace

CellRect PaintedMinimapRect(int cellX, int cellY, uint8_t footprint) {
    // Integer division drops the last digit: cell (37, 52) gives (30, 50). With footprint 1 the
    // rectangle then covers columns 30-49 and rows 50-69.
    CellRect r{cellX / 10 * 10, cellY / 10 * 10, 10, 10};
    switch (footprint) {
        case 1:
            r.width = r.height = 20;
            break;
        case 2:
            r.width = 20;
            break;
        case 3:
            r.height = 20;
            break;
        default:
            break;
    }
    return r;
}

void MinimapClickCell(int pointerX, int pointerY, int mapWidth, int mapHeight, int& cellX,
                      int& cellY) {
    // A double, because the integer quotient would be 0. The result isn't limited to the map:
    // pointerX 11 gives column 0, and points further left can give negative columns.
    const double scale = 1.0 / MinimapSide;
    cellX = static_cast<int>(mapWidth * scale * (pointerX - EditorMinimapX));
    cellY = static_cast<int>(mapHeight * scale * (pointerY - EditorMinimapY));
}

void PaintTerrain(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    TerrainPageState& t = s.terrain;
    // A negative tile means that there is nothing to paint with.
    if (t.brushTile < 0) return;
    MapView* view = GetMapView();
    if (view == nullptr || !IsMapLoaded(view)) return;
    // A hold tick keeps the stored screen point, not a stored cell. The point is converted anew
    // each time, so holding the button while the view scrolls paints the cells that move under it.
    if (event.code == ev::Press || event.code == ev::HeldMove) {
        t.lastPaintX = event.x;
        t.lastPaintY = event.y;
    }
    // Starts outside the map, so the range test below also rejects a point for which no cell is
    // filled in.
    int cellX = -1, cellY = -1;
    ScreenToCell(view, t.lastPaintX, t.lastPaintY, cellX, cellY);
    if (cellX < 0 || cellY < 0 || cellX >= view->mapWidth || cellY >= view->mapHeight) return;
    // The grid and the minimap's layers are read while a frame is composed.
    const EditorDisplayLock lock;
    // The tile must be in the map before DrawMinimapTerrain runs, or the minimap would be redrawn
    // from the old one.
    SetMapTile(view, cellX, cellY, t.brushTile);
    t.mapModified = 1;
    // The minimap takes the tile's colour from its bitmap, which the view loads only to draw it.
    LoadTileBitmap(view, t.brushTile);
    const CellRect r = PaintedMinimapRect(cellX, cellY, GetTileFootprint(view, t.brushTile));
    DrawMinimapTerrain(1, r.x, r.y, r.width, r.height);
}

void MinimapClick(const InterfaceEvent& event) {
    if (GetEditorState().modalOpen != 0) return;
    MapView* view = GetMapView();
    if (view == nullptr || !IsMapLoaded(view)) return;
    int cellX = 0, cellY = 0;
    MinimapClickCell(event.x, event.y, view->mapWidth, view->mapHeight, cellX, cellY);
    CenterViewOn(view, cellX, cellY);
    const EditorDisplayLock lock;
    DrawMinimapViewRect(cellX, cellY);
    InvalidateMinimap();
}

bool PrepareEditorMinimap() {
    const MapView* view = GetMapView();
    if (view == nullptr || !IsMapLoaded(view)) return false;
    // Initialises just once per loaded minimap; later calls return here, and painting then updates
    // single rectangles instead of the whole terrain picture.
    if (GetMinimapState().loaded) return true;
    const EditorDisplayLock lock;
    if (!InitMinimap(view->sizeClass, EditorMinimapX, EditorMinimapY)) return false;
    DrawMinimapTerrain(1, -1, -1, -1, -1);
    return true;
}

void DrawEditorMinimap(int centreX, int centreY) {
    if (!PrepareEditorMinimap()) return;
    const EditorDisplayLock lock;
    // The rectangle is one of the layers that ComposeEditorMinimap stacks, so it has to be drawn
    // before composing.
    DrawMinimapViewRect(centreX, centreY);
    ComposeEditorMinimap();
    InvalidateMinimap();
}

void ComposeEditorMinimap() {
    Display* display = GetDisplay();
    const MinimapState& m = GetMinimapState();
    if (display == nullptr || !m.loaded) return;
    // The terrain goes first as the base; copied later, it would cover the layers drawn over it.
    display->CopyPicture(MinimapTerrainPicture, 0, 0, MinimapSide, MinimapSide, BackBuffer,
                         m.screenX, m.screenY);
    for (const int32_t layer : KeyedLayers)
        display->DrawPicture(layer, 0, 0, MinimapSide, MinimapSide, BackBuffer, m.screenX,
                             m.screenY);
}
