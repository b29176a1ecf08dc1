// The placement ghost: the translucent figure of what the player is about to place, drawn at
// the cell under the mouse with its footprint outlined, tinted by whether it may stand there,
// optionally limited to a range circle.
#pragma once

#include <array>
#include <cstdint>

#include "map/view/map_view.h"

uint8_t SetPlacementGhost(MapView* view, uint8_t shown, uint32_t code, int32_t frame,
                          int32_t action, int32_t placementArgument);
// The unit that is to put the shown building up (its id, on the placement argument's side): the
// ghost then shows the site as free exactly when that unit's construction will take it. Any new
// SetPlacementGhost forgets it.
void SetPlacementGhostPlacer(MapView* view, int32_t placerId);
void SetCursorRange(MapView* view, int32_t radius, int32_t centreX, int32_t centreY);
bool IsCellInCursorRange(const MapView* view, int viewX, int viewY);
// Draws the ghost at the mouse and lists its box; true.
bool DrawCursorObject(MapView* view);
bool DrawPlacementFootprint(MapView* view, const PlacementFootprint& footprint, int anchorX,
                            int anchorY, bool isUnit);

// The arm codes of a footprint's grid points (up, down, left, right per point; point (i, j) at
// index j x (width + 1) + i): 0 and 5 nothing, 1..3 dashes of growing length, 4 a full edge.
struct FootprintArms {
    int width = 0, height = 0;
    std::array<std::array<uint8_t, 4>, 17 * 17> arms{};
};
FootprintArms ComputeFootprintArms(const PlacementFootprint& footprint);
// The view pixels a footprint's outline may touch at an anchor (its dashes included): the ghost
// lists them for the next frame's redraw, as its figure's box does not always cover them.
DirtyRect FootprintOutlineBox(const PlacementFootprint& footprint, int anchorX, int anchorY,
                              bool isUnit);
