// Drawing of the battle map's terrain: the squares of a view rectangle with their base and
// overlay tiles through the palette of the light bank (grey where the fog hides the ground),
// the editor's tile outlines, the stepping of animated tiles and the strip along the view's
// lower edge.
#pragma once

#include <cstdint>

#include "map/view/map_view.h"

// The 13 phases of the common animation cycle and the frame each shows.
inline constexpr int TilePhaseCount = 13;
int CommonCycleFrame(int phase);

// The light bank (0..7) that picks a tile palette: the animation manager's current shade bank.
int GetTerrainLightBank();

// Draws the terrain of a view rectangle (left, top, right, bottom in view pixels), or of the
// whole view when `rect` is null. Draws on the surface the view holds (surfacePixels, pitch in
// bytes, at the view's top-left pixel) or, when it holds none, on the display's back buffer,
// locked for the call.
void DrawTerrainRect(MapView* view, const DirtyRect* rect);
// Copies a rectangle of a tile's bitmap to the view's surface through the palette of the light
// bank (fog mode 0 seen, 1 unseen, 2 per cell); layer 1 leaves pixels of value 255 alone. False
// when nothing could be drawn (no surface, the bitmap cannot be loaded, or the rectangle does
// not lie on the bitmap).
bool DrawTile(MapView* view, int slot, int sourceX, int sourceY, int width, int height, int viewX,
              int viewY, int layer, int fogMode);
// Ages the bitmaps every 10 s and steps the animated tiles of the view (with one square's
// margin to the left and above), listing the areas that changed.
void AnimateTerrainTiles(MapView* view, uint32_t now);
void SetTerrainDisplayMode(MapView* view, int mode);
void SetViewBottomStrip(MapView* view, int32_t picture, int32_t width, int32_t height);
// x < 0: the whole strip; otherwise the part of the strip under the rectangle.
void DrawViewBottomStrip(MapView* view, int x, int y, int width, int height);
