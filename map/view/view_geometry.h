// The redraw side of the battle view: the scroll that keeps the part of the old picture that
// stays visible, the pending origin taken at a frame's start, and the redraw list from which a
// frame redraws only what changed. (The view's frame over the map, its origin and the
// conversions between cells and pixels: terrain/grid/view_frame.h.)
#pragma once

#include <cstdint>

#include "terrain/grid/view_frame.h"

class MapView;

void ApplyPendingScroll(MapView* view);

void AddDirtyRect(MapView* view, int x, int y, int width, int height, bool merge);
void MergeDirtyRects(MapView* view);
void InvalidateMapView(MapView* view);
// The frame's end: the last drawn origin takes the origin, the flags and the list are cleared.
void EndMapFrame(MapView* view);

// Moves the old picture in the back buffer (16-bit pixels, pitch in bytes) when the origin moved
// by at most 5 cells each way, moves the listed rectangles with it and lists the uncovered
// strips. True when the picture was moved; false when nothing moved or a full redraw is needed.
bool ScrollMapView(MapView* view, uint16_t* pixels, int pitchBytes);
