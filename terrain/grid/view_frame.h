// The frame of the battle view over the map: its origin and the clamping of it, its size in
// cells and pixels, and conversions between cells, map pixels and view pixels.
#pragma once

#include <cstdint>

class TerrainView;

// View sizes per screen resolution (play) and the scenario editor's.
struct ViewSize {
    int screenWidth, screenHeight, viewWidth, viewHeight;
};
// The view height in pixels for a play screen of that size; 0 for an unknown resolution.
int PlayViewHeight(int screenWidth, int screenHeight);
inline constexpr int EditorViewWidth = 800;
inline constexpr int EditorViewHeight = 448;

bool ScrollViewTo(TerrainView* view, int x, int y);
bool SetViewScroll(TerrainView* view, int x, int y);
bool CenterViewOn(TerrainView* view, int x, int y);
int32_t GetViewOriginX(const TerrainView* view, int unit);
int32_t GetViewOriginY(const TerrainView* view, int unit);
int32_t GetViewCenterX(const TerrainView* view);
int32_t GetViewCenterY(const TerrainView* view);
int32_t GetViewCellsWide(const TerrainView* view);
int32_t GetViewCellsHigh(const TerrainView* view);
int32_t GetViewPixelWidth(const TerrainView* view);
int32_t GetViewPixelHeight(const TerrainView* view);

void CellToPixelCenter(int cellX, int cellY, int& pixelX, int& pixelY);
void PixelToCell(int pixelX, int pixelY, int& cellX, int& cellY);
void CellToViewPixel(const TerrainView* view, int cellX, int cellY, int& x, int& y);
void ScreenToCell(const TerrainView* view, int x, int y, int& cellX, int& cellY);
void ViewPixelToMapPixel(const TerrainView* view, int x, int y, int& mapX, int& mapY);
