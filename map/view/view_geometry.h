// View geometry of the battle view: the view origin and its clamping, conversions between cells,
// map pixels and view pixels, the scroll that keeps the part of the old picture that stays
// visible, and the redraw list from which a frame redraws only what changed.
#pragma once

#include <cstdint>

class MapView;

// View sizes per screen resolution (play) and the scenario editor's.
struct ViewSize {
    int screenWidth, screenHeight, viewWidth, viewHeight;
};
// The view height in pixels for a play screen of that size; 0 for an unknown resolution.
int PlayViewHeight(int screenWidth, int screenHeight);
inline constexpr int EditorViewWidth = 800;
inline constexpr int EditorViewHeight = 448;

bool ScrollViewTo(MapView* view, int x, int y);
bool SetViewScroll(MapView* view, int x, int y);
bool CenterViewOn(MapView* view, int x, int y);
void ApplyPendingScroll(MapView* view);
int32_t GetViewOriginX(const MapView* view, int unit);
int32_t GetViewOriginY(const MapView* view, int unit);
int32_t GetViewCenterX(const MapView* view);
int32_t GetViewCenterY(const MapView* view);
int32_t GetViewCellsWide(const MapView* view);
int32_t GetViewCellsHigh(const MapView* view);
int32_t GetViewPixelWidth(const MapView* view);
int32_t GetViewPixelHeight(const MapView* view);

void CellToPixelCenter(int cellX, int cellY, int& pixelX, int& pixelY);
void PixelToCell(int pixelX, int pixelY, int& cellX, int& cellY);
void CellToViewPixel(const MapView* view, int cellX, int cellY, int& x, int& y);
void ScreenToCell(const MapView* view, int x, int y, int& cellX, int& cellY);
void ViewPixelToMapPixel(const MapView* view, int x, int y, int& mapX, int& mapY);

void AddDirtyRect(MapView* view, int x, int y, int width, int height, bool merge);
void MergeDirtyRects(MapView* view);
void InvalidateMapView(MapView* view);
// The frame's end: the last drawn origin takes the origin, the flags and the list are cleared.
void EndMapFrame(MapView* view);

// Moves the old picture in the back buffer (16-bit pixels, pitch in bytes) when the origin moved
// by at most 5 cells each way, moves the listed rectangles with it and lists the uncovered
// strips. True when the picture was moved; false when nothing moved or a full redraw is needed.
bool ScrollMapView(MapView* view, uint16_t* pixels, int pitchBytes);
