// What the sprite drawing asks of the battle view above it: the view's size in pixels (false
// while there is no view). The ground's
// view record serves it (InstallTerrainServices in terrain/); until then there is no view.
#pragma once

#include <cstdint>

struct BattleViewExtent {
    bool (*pixelSize)(int32_t& width, int32_t& height) = [](int32_t&, int32_t&) { return false; };
};

BattleViewExtent& GetBattleViewExtent();

// The rectangle of the view (view pixels) that the frame is drawing again, while it draws the
// sprites inside it: the view's sprites, marks and rings are clipped to it as well as to the
// view. Outside it the picture of the last frame stays, and a sprite drawn whole over it again
// would add its translucent pixels (shadows, glows) to themselves.
struct ViewRedrawClip {
    bool active = false;
    int32_t x = 0, y = 0, width = 0, height = 0;
};
const ViewRedrawClip& GetViewRedrawClip();
// Limits the view's drawing to a rectangle until the object goes.
class ScopedViewRedrawClip {
public:
    ScopedViewRedrawClip(int32_t x, int32_t y, int32_t width, int32_t height);
    ~ScopedViewRedrawClip();
    ScopedViewRedrawClip(const ScopedViewRedrawClip&) = delete;
    ScopedViewRedrawClip& operator=(const ScopedViewRedrawClip&) = delete;

private:
    ViewRedrawClip saved_;
};
// A view rectangle cut to the redraw rectangle when one is set.
void ClipToViewRedraw(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
