// The frame of the battle view over the map.

#include "terrain/grid/view_frame.h"

#include <algorithm>

#include "terrain/grid/terrain_view.h"

// Holds the arithmetic between cells of 32 x 24 pixels, map pixels and view pixels, and moves the
// view over the map. Scrolling writes only the pending origin, while the getters and conversions
// read the current one, so a scroll shows in them once the pending origin has been taken over. The
// getters answer 0 for a null view; the conversions that take a view need a real one.
int PlayViewHeight(int screenWidth, int screenHeight) {
    static const ViewSize sizes[] = {{800, 600, 800, 456},
                                     {1024, 768, 1024, 624},
                                     {1280, 1024, 1280, 880},
                                     {1600, 1200, 1600, 1056}};
    for (const ViewSize& s : sizes) {
        if (s.screenWidth == screenWidth && s.screenHeight == screenHeight) return s.viewHeight;
    }
    return 0;
}

bool ScrollViewTo(TerrainView* view, int x, int y) {
    if (view == nullptr) return true;
    // A map smaller than the view gives a negative limit; the origin then stays at 0.
    const int limitX = std::max(0, view->mapWidth - view->viewCellsWide - 1);
    // With a map 100 cells high and a view 19 cells high the limit is 100 - 19 - 1 = 80.
    const int limitY = std::max(0, view->mapHeight - view->viewCellsHigh - 1);
    view->pendingOriginX = std::clamp(x, 0, limitX);
    view->pendingOriginY = std::clamp(y, 0, limitY);
    return true;
}

bool SetViewScroll(TerrainView* view, int x, int y) {
    return ScrollViewTo(view, x, y);
}

bool CenterViewOn(TerrainView* view, int x, int y) {
    if (view == nullptr) return true;
    // The halves are whole cells: a view 25 cells wide centred on column 40 asks for origin 28,
    // and GetViewCenterX gives 28 + 12 = 40 again unless the clamp moved it.
    return ScrollViewTo(view, x - view->viewCellsWide / 2, y - view->viewCellsHigh / 2);
}

int32_t GetViewOriginX(const TerrainView* view, int unit) {
    if (view == nullptr) return 0;
    return unit == 0 ? view->originX : view->originX * 32;
}

int32_t GetViewOriginY(const TerrainView* view, int unit) {
    if (view == nullptr) return 0;
    return unit == 0 ? view->originY : view->originY * 24;
}

int32_t GetViewCenterX(const TerrainView* view) {
    return view ? view->originX + view->viewCellsWide / 2 : 0;
}

int32_t GetViewCenterY(const TerrainView* view) {
    return view ? view->originY + view->viewCellsHigh / 2 : 0;
}

int32_t GetViewCellsWide(const TerrainView* view) {
    return view ? view->viewCellsWide : 0;
}

int32_t GetViewCellsHigh(const TerrainView* view) {
    return view ? view->viewCellsHigh : 0;
}

int32_t GetViewPixelWidth(const TerrainView* view) {
    return view ? view->viewWidth : 0;
}

int32_t GetViewPixelHeight(const TerrainView* view) {
    return view ? view->viewHeight : 0;
}

void CellToPixelCenter(int cellX, int cellY, int& pixelX, int& pixelY) {
    pixelX = cellX * 32 + 16;
    pixelY = cellY * 24 + 12;
}

void PixelToCell(int pixelX, int pixelY, int& cellX, int& cellY) {
    // Undoes CellToPixelCenter: column 3 has its centre at 112, and 112 / 32 is 3 again.
    cellX = pixelX / 32;
    cellY = pixelY / 24;
}

void CellToViewPixel(const TerrainView* view, int cellX, int cellY, int& x, int& y) {
    x = (cellX - view->originX) * 32;
    y = (cellY - view->originY) * 24;
}

void ScreenToCell(const TerrainView* view, int x, int y, int& cellX, int& cellY) {
    cellX = view->originX + x / 32;
    cellY = view->originY + y / 24;
}

void ViewPixelToMapPixel(const TerrainView* view, int x, int y, int& mapX, int& mapY) {
    // The half cell is added on top of the pixel: with origin 2, view pixel 0 gives 64 + 0 + 16 =
    // 80.
    mapX = view->originX * 32 + x + 16;
    mapY = view->originY * 24 + y + 12;
}
