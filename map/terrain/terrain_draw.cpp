// Terrain drawing, tile animation and the view's bottom strip.

#include "map/terrain/terrain_draw.h"

#include <algorithm>

#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/palette_rows.h"
#include "map/fog/fog_of_war.h"
#include "map/terrain/tile_bitmaps.h"
#include "map/view/view_geometry.h"

namespace {

// Paints a view rectangle from the grid of map squares, and works out which squares need painting
// again as tiles animate. A draw clips the rectangle, gets hold of a surface, then walks the
// squares, copying 8-bit tile pixels through a 16-bit palette chosen by light bank and fog. The
// animation step paints nothing itself: it moves frame numbers in the grid and lists dirty
// rectangles for a later draw. It also raises the bitmap ages that drawing sets back to 0 and that
// the tile budget goes by.
constexpr int CycleFrames[TilePhaseCount] = {0, 1, 2, 3, 2, 1, 2, 3, 2, 1, 0, 0, 1};
constexpr int FogHiddenBlockPiece = 56;

// The frame is 0 for a still tile, follows the view's shared phase for a tile of the common cycle
// (phase 4 shows frame 2), and otherwise is the entry's own, stepped by AnimateTerrainTiles.
int EntryFrame(const MapView* view, const GridEntry& e) {
    if (e.animated == 0) return 0;
    if (e.frameCount == TileAnimationFrames) return CommonCycleFrame(view->tileAnimationPhase);
    return e.frame;
}

// One row of pixels through a palette; overlay tiles (layer 1) leave their transparent index.
void CopyRow(const PaletteRowOperations& rows, uint16_t* dst, const uint8_t* src, int width,
             const uint16_t* palette, int layer) {
    if (layer == 1) {
        rows.keyed(dst, src, width, palette);
    } else {
        rows.copy(dst, src, width, palette);
    }
}

// The pitch counts bytes while pixels are 16 bits wide, so the row offset is added to a byte
// pointer.
uint16_t* SurfaceRow(const MapView* view, int y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(view->surfacePixels) +
                                       static_cast<ptrdiff_t>(y) * view->surfacePitch);
}

// Locks the display's back buffer for the view while no surface is held; Release unlocks what
// it locked.
class ViewSurfaceLock {
public:
    explicit ViewSurfaceLock(MapView* view) : view_(view) {
        // A surface the view already holds is used as it is; locked_ stays false, so the
        // destructor neither clears nor unlocks it.
        if (view->surfacePixels != nullptr) return;
        Display* display = GetDisplay();
        if (display == nullptr) return;
        int32_t pitch = 0;
        uint8_t* pixels = display->LockPicture(0, nullptr, &pitch);
        if (pixels == nullptr) return;
        const int32_t width = display->GetScreenWidth(), height = display->GetScreenHeight();
        // The view must lie wholly on the screen, because DrawTile checks against the view's size
        // alone. The lock is given back here, as the destructor does nothing while locked_ is
        // false.
        if (view->viewX < 0 || view->viewY < 0 || view->viewX + view->viewWidth > width ||
            view->viewY + view->viewHeight > height) {
            display->UnlockPicture(0);
            return;
        }
        locked_ = true;
        // The pointer is moved to the view's top-left pixel, at 2 bytes a pixel, so that drawing
        // can use view coordinates.
        view->surfacePixels = reinterpret_cast<uint16_t*>(
            pixels + static_cast<ptrdiff_t>(view->viewY) * pitch + view->viewX * 2);
        view->surfacePitch = pitch;
    }
    ~ViewSurfaceLock() {
        if (!locked_) return;
        view_->surfacePixels = nullptr;
        view_->surfacePitch = 0;
        if (Display* display = GetDisplay()) display->UnlockPicture(0);
    }
    ViewSurfaceLock(const ViewSurfaceLock&) = delete;
    ViewSurfaceLock& operator=(const ViewSurfaceLock&) = delete;

private:
    MapView* view_;
    bool locked_ = false;
};

}  // namespace

// The table's frames run from 0 to 3, which is why TileNeededHeight asks for four frames from a
// common-cycle tile.
int CommonCycleFrame(int phase) {
    return CycleFrames[std::clamp(phase, 0, TilePhaseCount - 1)];
}

int GetTerrainLightBank() {
    const AnimationManager* manager = GetAnimationManager();
    return manager ? (manager->CurrentShadeBank & 7) : 0;
}

bool DrawTile(MapView* view, int slot, int sourceX, int sourceY, int width, int height, int viewX,
              int viewY, int layer, int fogMode) {
    if (width < 1 || height < 1) return true;
    if (view == nullptr || view->surfacePixels == nullptr) return false;
    // Loading comes first: it may build the palette set, and it may throw out other tiles' bitmaps
    // to make room. The pointers below are therefore fetched after it and not kept beyond this
    // call.
    if (!LoadTileBitmap(view, slot)) return false;
    const TileBitmap* bitmap = GetTileBitmap(view, slot);
    const ShadedPaletteSet* set = GetTilePaletteSet(view, slot);
    if (bitmap == nullptr || set == nullptr || set->built == 0) return false;
    // Grid entries come from map files: a frame or part beyond the bitmap draws nothing.
    if (sourceX < 0 || sourceY < 0 || sourceX + width > bitmap->width ||
        sourceY + height > bitmap->height || viewX < 0 || viewY < 0 ||
        viewX + width > view->viewWidth || viewY + height > view->viewHeight) {
        return false;
    }
    const int bank = GetTerrainLightBank();
    // Palettes 6 and 7 are the grey ones; even banks take 6 and odd banks 7, so bank 4 gives 6 and
    // bank 3 gives 7.
    const int greyIndex = (bank % 2) + 6;
    const uint16_t* palette = set->Palette(fogMode == 1 ? greyIndex : bank);
    const uint16_t* grey = set->Palette(greyIndex);
    const uint8_t* source =
        bitmap->pixels.data() + static_cast<size_t>(sourceY) * bitmap->width + sourceX;
    const PaletteRowOperations& rows = PaletteRows();
    if (fogMode != 2) {
        for (int row = 0; row < height; ++row) {
            CopyRow(rows, SurfaceRow(view, viewY + row) + viewX, source + row * bitmap->width,
                    width, palette, layer);
        }
    } else {
        // Per map cell: grey where the cell's fog block is hidden all round.
        const int mapLeft = view->originX * 32 + viewX, mapTop = view->originY * 24 + viewY;
        for (int row = 0; row < height; ++row) {
            const int cellY = (mapTop + row) / 24;
            uint16_t* dst = SurfaceRow(view, viewY + row) + viewX;
            const uint8_t* src = source + row * bitmap->width;
            int column = 0;
            while (column < width) {
                const int mapX = mapLeft + column;
                // A run stops at the next cell border, so one fog lookup serves all of it: at mapX
                // 70 the remainder is 6 and the run is at most 26 pixels, up to 96.
                const int run = std::min(width - column, 32 - mapX % 32);
                const bool hidden = GetFogBlockFirstPiece(mapX / 32, cellY) == FogHiddenBlockPiece;
                CopyRow(rows, dst + column, src + column, run, hidden ? grey : palette, layer);
                column += run;
            }
        }
    }
    if (view->terrainDisplayMode == 1) {
        // The outline follows the whole tile, not its squares: sourceY is a multiple of the frame
        // height at a frame's first row, and a right-hand part starts at sourceX 320 and so gets
        // no left line. The left line stops at view row 450.
        const int frameHeight = TileFrameHeight(view->tiles[slot].footprint);
        if (sourceY % frameHeight == 0) std::fill_n(SurfaceRow(view, viewY) + viewX, width, 0);
        if (sourceX == 0) {
            for (int row = 0; row < height && viewY + row <= 450; ++row) {
                SurfaceRow(view, viewY + row)[viewX] = 0;
            }
        }
    }
    return true;
}

void DrawTerrainRect(MapView* view, const DirtyRect* rect) {
    if (view == nullptr) return;
    const bool fog = IsFogOfWarOn();
    DirtyRect r = rect ? *rect : DirtyRect{0, 0, view->viewWidth, view->viewHeight};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, view->viewWidth);
    r.bottom = std::min(r.bottom, view->viewHeight);
    if (r.left >= r.right || r.top >= r.bottom) return;
    // The rectangle is clipped before this, so an empty one does not lock the display. The lock
    // lasts until the function returns, and a failed one shows as a null surfacePixels.
    ViewSurfaceLock lock(view);
    if (view->surfacePixels == nullptr) return;
    const int ox = view->originX, oy = view->originY;
    // When the sum divides evenly this names a square just past the view's edge; the overlap test
    // in the loop drops it.
    const int lastRow = std::min((oy + view->viewCellsHigh) / CellsPerSquare, GridSquares - 1);
    const int lastColumn = std::min((ox + view->viewCellsWide) / CellsPerSquare, GridSquares - 1);
    for (int row = std::max(oy / CellsPerSquare, 0); row <= lastRow; ++row) {
        for (int column = std::max(ox / CellsPerSquare, 0); column <= lastColumn; ++column) {
            const int x = (column * CellsPerSquare - ox) * 32;
            const int y = (row * CellsPerSquare - oy) * 24;
            const int left = std::max(x, r.left), top = std::max(y, r.top);
            const int right = std::min(x + 320, r.right), bottom = std::min(y + 240, r.bottom);
            if (left >= right || top >= bottom) continue;
            int fogMode = 0;
            if (fog) {
                fogMode = ClassifyFogRect(
                    static_cast<int16_t>(ox * 32 + left), static_cast<int16_t>(oy * 24 + top),
                    static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top));
            }
            // The base goes down first so that it shows through the overlay's transparent pixels.
            // A tile that DrawTile cannot draw leaves the surface as it was and the loop goes on.
            for (int layer = 0; layer < 2; ++layer) {
                const GridEntry& e = view->grid[layer][column * GridSquares + row];
                if (e.slot < 0 || e.slot >= MaxTileSlots) continue;
                // Parts 0 and 1 lie side by side with 2 and 3 below them, and frames are stacked
                // downwards. Part 3 in frame 2 of a 480-high tile, unclipped, starts 320 across
                // and 240 + 960 = 1200 down.
                const int sourceX = (e.part % 2) * 320 + (left - x);
                const int sourceY = (e.part / 2) * 240 +
                                    EntryFrame(view, e) * TileFrameHeight(e.footprint) + (top - y);
                DrawTile(view, e.slot, sourceX, sourceY, right - left, bottom - top, left, top,
                         layer, fogMode);
            }
        }
    }
}

void AnimateTerrainTiles(MapView* view, uint32_t now) {
    if (!IsMapViewReady(view)) return;
    if (const Display* display = GetDisplay(); display && display->IsSuspended()) return;
    if (now >= view->nextBitmapAgeing) {
        // Ages stop at the 16-bit maximum, since wrapping to 0 would make the longest unused
        // bitmap look just drawn. Ageing comes before the animation switch is tested, so it goes
        // on with animation off.
        for (int i = 0; i < view->tileCount && i < MaxTileSlots; ++i) {
            if (view->tiles[i].bitmapAge < UINT16_MAX) ++view->tiles[i].bitmapAge;
        }
        view->nextBitmapAgeing = now + 10000;
    }
    if (view->tileAnimationOn == 0) return;
    bool phaseChanged = false;
    if (now > view->nextPhaseTime || view->nextPhaseTime == 0) {
        view->tileAnimationPhase = static_cast<int16_t>((view->tileAnimationPhase + 1) % 13);
        view->nextPhaseTime = now + 200;
        phaseChanged = true;
    }
    // A tile two squares wide or high can have its part 0 just left of or above the view and still
    // reach into it, hence the margin of one square.
    const int firstRow = std::max(view->originY / CellsPerSquare - 1, 0);
    const int firstColumn = std::max(view->originX / CellsPerSquare - 1, 0);
    const int lastRow =
        std::min((view->originY + view->viewCellsHigh) / CellsPerSquare, GridSquares - 1);
    const int lastColumn =
        std::min((view->originX + view->viewCellsWide) / CellsPerSquare, GridSquares - 1);
    auto inRange = [&](int column, int row) {
        return column >= firstColumn && column <= lastColumn && row >= firstRow && row <= lastRow;
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            GridEntry& e = view->grid[0][column * GridSquares + row];
            // A frame count of 0 from a map file would never step: such a tile stands still.
            if (e.animated == 0 || e.part != 0 || e.frameCount == 0) continue;
            const int x = (column * CellsPerSquare - view->originX) * 32;
            const int y = (row * CellsPerSquare - view->originY) * 24;
            const int width = (e.footprint == 1 || e.footprint == 2) ? 640 : 320;
            const int height = (e.footprint == 1 || e.footprint == 3) ? 480 : 240;
            if (e.frameCount == TileAnimationFrames) {
                // EntryFrame works these tiles' frame out from the phase, so nothing is stored in
                // the grid and listing the area is enough.
                if (phaseChanged) AddDirtyRect(view, x, y, width, height, true);
                continue;
            }
            if (now < e.nextFrameTime && e.nextFrameTime != 0) continue;
            e.frame = static_cast<uint8_t>((e.frame + 1) % e.frameCount);
            const int slot = e.slot >= 0 && e.slot < MaxTileSlots ? e.slot : 0;
            e.nextFrameTime = now + view->tiles[slot].frameDurations[e.frame];
            AddDirtyRect(view, x, y, width, height, true);
            // The loop steps part 0 alone, and the tile's other parts get their frame here so that
            // its squares stay in step. The range test also keeps a neighbour's index inside the
            // grid at the last row and column.
            auto copyTo = [&](int c, int r) {
                if (inRange(c, r)) view->grid[0][c * GridSquares + r].frame = e.frame;
            };
            if (e.footprint == 1 || e.footprint == 2) copyTo(column + 1, row);
            if (e.footprint == 1 || e.footprint == 3) copyTo(column, row + 1);
            if (e.footprint == 1) copyTo(column + 1, row + 1);
        }
    }
}

void SetTerrainDisplayMode(MapView* view, int mode) {
    if (view == nullptr) return;
    view->terrainDisplayMode = static_cast<uint8_t>(mode);
    view->fullRedraw = 1;
}

void SetViewBottomStrip(MapView* view, int32_t picture, int32_t width, int32_t height) {
    if (view == nullptr) return;
    view->bottomStrip = {picture, width, height};
}

void DrawViewBottomStrip(MapView* view, int x, int y, int width, int height) {
    if (view == nullptr || view->bottomStrip.picture == 0) return;
    Display* display = GetDisplay();
    if (display == nullptr) return;
    const ViewBottomStrip& s = view->bottomStrip;
    const int top = view->viewHeight - s.height;
    if (x < 0) {
        display->DrawPictureUnclipped(s.picture, 0, 0, s.width, s.height, 0, view->viewX,
                                      view->viewY + top);
        return;
    }
    if (width < 1 || height < 1 || y + height < top) return;
    // The strip sits flush with the view's lower edge, and rows above it are cut off. With its top
    // at 450, a rectangle at y 440 of height 25 gives drawTop 450 and 15 rows.
    const int drawTop = std::max(y, top);
    const int rows = height - (drawTop - y);
    // Nothing outside the strip picture is read.
    const int columns = std::min(width, s.width - x);
    // A rectangle that ends exactly at the strip's top passes the earlier test and is stopped here
    // with 0 rows, as is one that starts at or beyond the strip's width.
    if (rows < 1 || columns < 1) return;
    display->DrawPictureUnclipped(s.picture, x, drawTop - top, columns, std::min(rows, s.height), 0,
                                  view->viewX + x, view->viewY + drawTop);
}
