// One frame of the battle view: the world's per-frame step (sprites, countdown), the frame rate
// and its slowness counter, the drawing of the redraw list (or of the whole view) with terrain,
// fog, sprites, on-map displays and the cursor object, then the copy of what changed to the
// screen while the render thread is held off.
#pragma once

#include <cstdint>

class MapView;

// Draws one frame (mode 0; a negative x, y, width or height takes the view's). True.
bool RenderMapView(MapView* view, int mode, int x, int y, int width, int height);

// The frame-rate step of a frame at `now` (system clock): the measured frames per second and
// the slowness counter it leaves (RenderMapView runs it; tests drive it with a manual clock).
void MeasureFrameRate(uint32_t now);
int32_t GetFramesPerSecond();
int32_t GetFrameSlowness();
