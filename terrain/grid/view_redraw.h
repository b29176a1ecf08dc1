// What the ground's users above it (the world and its message handlers) ask of the drawing of
// the battle view: the whole view drawn anew, a rectangle of it drawn anew, the pending origin
// taken now, and the view drawn at once. The battle map serves it (InstallMapViewRedraw); an
// entry not installed does nothing.
#pragma once

class TerrainView;

struct ViewRedraw {
    void (*invalidate)(TerrainView* view) = nullptr;
    void (*addDirtyRect)(TerrainView* view, int x, int y, int width, int height,
                         bool merge) = nullptr;
    void (*applyPendingScroll)(TerrainView* view) = nullptr;
    void (*drawNow)(TerrainView* view) = nullptr;
};

ViewRedraw& GetViewRedraw();

// The requests, each through its entry; a null view is passed on as it is.
void InvalidateView(TerrainView* view);
void AddViewDirtyRect(TerrainView* view, int x, int y, int width, int height, bool merge);
void ApplyViewPendingScroll(TerrainView* view);
void DrawViewNow(TerrainView* view);
