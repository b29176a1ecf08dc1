// The battle view's redraw requests.

#include "terrain/grid/view_redraw.h"

// Passes drawing requests on to function pointers in one shared record. Each request looks up its
// entry at the moment of the call, so entries may be installed or replaced at run time.
ViewRedraw& GetViewRedraw() {
    static ViewRedraw redraw;
    return redraw;
}

void InvalidateView(TerrainView* view) {
    if (auto f = GetViewRedraw().invalidate) f(view);
}

void AddViewDirtyRect(TerrainView* view, int x, int y, int width, int height, bool merge) {
    if (auto f = GetViewRedraw().addDirtyRect) f(view, x, y, width, height, merge);
}

void ApplyViewPendingScroll(TerrainView* view) {
    if (auto f = GetViewRedraw().applyPendingScroll) f(view);
}

void DrawViewNow(TerrainView* view) {
    if (auto f = GetViewRedraw().drawNow) f(view);
}
