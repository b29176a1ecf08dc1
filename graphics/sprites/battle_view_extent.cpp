/*
 * Keeps two objects for the whole program: the callback that gives the battle view's size and the
 * current redraw rectangle. ScopedViewRedrawClip changes the rectangle for its lifetime, and
 * ClipToViewRedraw applies whichever is set.
 */
#include "graphics/sprites/battle_view_extent.h"

#include <algorithm>

BattleViewExtent& GetBattleViewExtent() {
    static BattleViewExtent extent;
    return extent;
}

namespace {
ViewRedrawClip& RedrawClip() {
    static ViewRedrawClip clip;
    return clip;
}
}  // namespace

const ViewRedrawClip& GetViewRedrawClip() {
    return RedrawClip();
}

// The old clip is saved before it is overwritten, so nested scopes replace the outer rectangle,
// without intersecting it, and must end in reverse order.
ScopedViewRedrawClip::ScopedViewRedrawClip(int32_t x, int32_t y, int32_t width, int32_t height)
    : saved_(RedrawClip()) {
    RedrawClip() = {true, x, y, width, height};
}

ScopedViewRedrawClip::~ScopedViewRedrawClip() {
    RedrawClip() = saved_;
}

void ClipToViewRedraw(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    const ViewRedrawClip& c = RedrawClip();
    if (!c.active) return;
    const int64_t left = std::max<int64_t>(x, c.x), top = std::max<int64_t>(y, c.y);
    // The sums are 64-bit so that x + width cannot overflow. A span 10..60 against a clip 40..100
    // becomes x 40, width 20.
    const int64_t right = std::min<int64_t>(int64_t{x} + width, int64_t{c.x} + c.width);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, int64_t{c.y} + c.height);
    x = static_cast<int32_t>(left);
    y = static_cast<int32_t>(top);
    width = static_cast<int32_t>(std::max<int64_t>(right - left, 0));
    height = static_cast<int32_t>(std::max<int64_t>(bottom - top, 0));
}
