// The terrain brush and the minimap's navigation: a press, drag or hold on the map paints the
// brush tile under the pointer; a press on the editor bar's minimap centres the view on the
// pointed cell.
#pragma once

#include <cstdint>

struct InterfaceEvent;

// The minimap's top-left corner on the screen.
inline constexpr int32_t EditorMinimapX = 11;
inline constexpr int32_t EditorMinimapY = 459;

// The minimap rectangle (in cells) that painting a tile at a cell changes: from the cell rounded
// down to a multiple of 10, 10 or 20 cells each way by the tile's footprint.
struct CellRect {
    int x, y, width, height;
};
CellRect PaintedMinimapRect(int cellX, int cellY, uint8_t footprint);

// The cell that a screen point of the minimap stands for, truncated towards zero.
void MinimapClickCell(int pointerX, int pointerY, int mapWidth, int mapHeight, int& cellX,
                      int& cellY);

// Paints the brush tile at the event's point (press, drag step) or at the last point (hold).
void PaintTerrain(const InterfaceEvent& event);
// Centres the view on the minimap's pointed cell and redraws the minimap's view rectangle.
void MinimapClick(const InterfaceEvent& event);
// The minimap prepared for the editor's map at its place in the bar, when a map is open.
bool PrepareEditorMinimap();
// Composes the minimap's layers into the back buffer at its place in the bar.
void ComposeEditorMinimap();
// The view rectangle around a centre cell, the layers composed and listed for the next frame.
void DrawEditorMinimap(int centreX, int centreY);
