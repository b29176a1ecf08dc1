// The control panel's minimap: the battle map's layers prepared at the panel's minimap rectangle,
// redrawn layer by layer in the panel's steps and composed into the back buffer, and the
// minimap window's mouse input, which centres the battlefield or gives orders on the minimap's
// cells.
#pragma once

#include <cstdint>

struct InterfaceEvent;

// The control of the minimap window that takes the mouse.
inline constexpr int32_t MinimapControl = 103;

// Prepares the minimap for the battle map with its corner at a screen point.
void InitPanelMinimap(int x, int y);
// Redraws one layer (a MinimapLayer number of battlescreen/panel/panel_drawing.h).
void DrawMinimapLayer(int layer);
// Draws the view rectangle at the view's centre and composes the layers into the back buffer:
// terrain, feature icons, units, fog, shroud, buildings (which keep what was seen), the view
// rectangle and the overlay with the alert inset.
void DrawMinimapViewRect();
// The next draw of the panel's minimap redraws every layer.
void RedrawPanelMinimap();

// The cell that a screen point of the minimap window centres on: x by the map's width, y by its
// height, 128 pixels for the whole map; a point beyond the window (a drag) counts as its edge.
// False for a map without cells.
bool MinimapCentreCell(int x, int y, int windowX, int windowY, int mapWidth, int mapHeight,
                       int& cellX, int& cellY);
// The minimap window's handler: a press with the centring button (left in the scheme that orders
// with the right button, right in the other) centres the battlefield and, held and moved, keeps
// centring; a press with the other button gives the scheme's order on the minimap. Always 0.
int32_t MinimapWindowHandler(InterfaceEvent* event);
