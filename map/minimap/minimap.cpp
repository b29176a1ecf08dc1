/*
 * Loads and locks the layer pictures, averages a cell's tile pixels into one terrain colour, and
 * draws the terrain and the view rectangle. InitMinimap fills the state shared through
 * GetMinimapState, and the drawing functions fail until its `loaded` field is set.
 * DrawMinimapTerrain turns a cell rectangle into a pixel rectangle and asks GetCellMinimapColour
 * for the sampled cells, where the base tile is averaged first and the overlay over it.
 * SetMinimapColours also derives the view size from the stored cell counts, so those come first.
 * FreeMinimapPictures ends the cycle by giving back the lock and the pictures.
 */
#include "map/minimap/minimap.h"

#include <algorithm>
#include <cstring>

#include "graphics/display/display.h"
#include "map/minimap/minimap_layers.h"
#include "map/terrain/tile_bitmaps.h"
#include "map/view/map_view.h"

namespace {

// The index serves as the size class in InitMinimap and as the column of ViewRectSizes, so the two
// tables must keep the same order.
constexpr int32_t SizeOfClass[4] = {64, 128, 192, 256};

struct ColourPair {
    uint16_t c565, c555;
};
constexpr ColourPair SetB[SideColourCount] = {{0xF800, 0xFC00}, {0x001F, 0x801F}, {0x07E0, 0x83E0},
                                              {0xA01F, 0xD01F}, {0x0000, 0x8000}, {0xD466, 0xEA26},
                                              {0x6228, 0xB108}};
constexpr ColourPair SetA[SideColourCount] = {{0xFC31, 0xFE11}, {0x5B5F, 0xADBF}, {0x4D29, 0xA689},
                                              {0xBBBC, 0xDDDC}, {0x4A46, 0xA526}, {0xFD48, 0xFEA8},
                                              {0x7B2C, 0xBD8C}};

// View rectangle sizes by screen width (800, 1024, 1280, 1600) and map (64, 128, 192, other).
constexpr int ViewRectSizes[4][4][2] = {
    {{50, 38}, {25, 19}, {16, 12}, {12, 9}},
    {{64, 52}, {32, 26}, {21, 17}, {16, 13}},
    {{80, 65}, {40, 32}, {26, 21}, {20, 16}},
    {{100, 82}, {50, 40}, {33, 26}, {25, 20}},
};

int WidthRow(int screenWidth) {
    switch (screenWidth) {
        case 1024:
            return 1;
        case 1280:
            return 2;
        case 1600:
            return 3;
        default:
            return 0;
    }
}

// The five-bit channels of a display colour and their packing.
struct Channels {
    int32_t r, g, b;
};
// Green loses its lowest bit in 5-6-5, so that the channels run from 0 to 31 in both layouts:
// 0xD466 gives 26, 17, 6, the same as its 5-5-5 partner 0xEA26.
Channels Split(uint16_t c, bool is555) {
    if (is555) return {c >> 10 & 0x1F, c >> 5 & 0x1F, c & 0x1F};
    return {c >> 11 & 0x1F, c >> 6 & 0x1F, c & 0x1F};
}
// 5-5-5 colours carry the top bit, as every pixel of that layout on this display does.
uint16_t Pack(int32_t r, int32_t g, int32_t b, bool is555) {
    // The channels are not masked, so they must already lie in 0 to 31. In 5-6-5 the lowest green
    // bit stays 0: 31, 31, 31 gives 0xFFDF.
    return static_cast<uint16_t>(is555 ? 0x8000 | r << 10 | g << 5 | b : r << 11 | g << 6 | b);
}

// Adds up the channels of a cell's 32 x 24 pixels of a tile bitmap; see-through pixels (255) of
// an overlay count as `under`. False when the area lies outside the bitmap.
bool SumCellPixels(const TileBitmap& bitmap, const uint16_t* palette, int x, int y, uint8_t part,
                   bool is555, const Channels* under, Channels& sum) {
    // The part picks a quarter of the bitmap: 1 and 3 start 320 pixels to the right, 2 and 3 start
    // 240 down. With remainders 2 and 1, part 3 begins at 384, 264.
    const int left = (x % CellsPerSquare) * 32 + (part == 1 || part == 3 ? 320 : 0);
    const int top = (y % CellsPerSquare) * 24 + (part == 2 || part == 3 ? 240 : 0);
    // The stored pixel count is tested as well as the dimensions, since the loop below reads
    // through a raw pointer.
    if (left + 32 > bitmap.width || top + 24 > bitmap.height ||
        bitmap.pixels.size() < static_cast<size_t>(bitmap.width) * bitmap.height) {
        return false;
    }
    sum = {0, 0, 0};
    for (int row = 0; row < 24; ++row) {
        const uint8_t* p =
            bitmap.pixels.data() + static_cast<size_t>(top + row) * bitmap.width + left;
        for (int i = 0; i < 32; ++i) {
            Channels c;
            if (under != nullptr && p[i] == 255) {
                c = *under;
            } else {
                c = Split(palette[p[i]], is555);
            }
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
    }
    constexpr int32_t Pixels = 32 * 24;
    // Rounds down, and an average of values up to 31 stays within 31, as Pack needs. Half the
    // pixels at red 20 and half at 10 give 11520 / 768 = 15.
    sum = {sum.r / Pixels, sum.g / Pixels, sum.b / Pixels};
    return true;
}

// The terrain colour of cell (x, y) in the palette's layout, or false.
bool CellAverage(const MapView* view, int x, int y, Channels& out) {
    const bool is555 = view->pixelFormat555 != 0;
    const int base = GetBaseTileIndex(view, x, y);
    const TileBitmap* bitmap = GetTileBitmap(view, base);
    const ShadedPaletteSet* set = GetTilePaletteSet(view, base);
    if (bitmap == nullptr || set == nullptr || !set->built) return false;
    if (!SumCellPixels(*bitmap, set->Palette(0), x, y, GetBaseTilePart(view, x, y), is555, nullptr,
                       out)) {
        return false;
    }
    const uint16_t overlay = GetOverlayTileIndex(view, x, y);
    if (overlay == NoTile || overlay >= MaxTileSlots) return true;
    const TileBitmap* top = GetTileBitmap(view, overlay);
    const ShadedPaletteSet* topSet = GetTilePaletteSet(view, overlay);
    // An overlay without a bitmap or built palettes fails the whole cell, although `out` already
    // holds the base average; callers may use `out` only on true.
    if (top == nullptr || topSet == nullptr || !topSet->built) return false;
    // The copy is needed because SumCellPixels resets `out` before it reads `under`.
    const Channels under = out;
    return SumCellPixels(*top, topSet->Palette(0), x, y, GetOverlayTilePart(view, x, y), is555,
                         &under, out);
}

Display* Ready() {
    const MinimapState& m = GetMinimapState();
    return m.loaded ? GetDisplay() : nullptr;
}

}  // namespace

MinimapColours MinimapColoursFor(bool is555) {
    auto pick = [is555](ColourPair p) { return is555 ? p.c555 : p.c565; };
    MinimapColours c;
    // Must match the 31, 0, 31 key that InitMinimap sets on the layer pictures; otherwise blank
    // pixels would cover the layers below.
    c.key = pick({0xF81F, 0xFC1F});
    c.viewFrame = pick({0x07E0, 0x83E0});
    c.shroud = pick({0x0000, 0x8000});
    c.questBuilding = pick({0xFFDF, 0xFFFF});
    c.fighting = {pick({0xC605, 0xE305}), pick({0xC65F, 0xE33F}), pick({0x2594, 0x92D4}),
                  pick({0x8C51, 0xC631})};
    c.editorA = pick({0x633F, 0xB19F});
    c.editorB = pick({0x0353, 0x81B3});
    for (int i = 0; i < SideColourCount; ++i) {
        c.setA[i] = pick(SetA[i]);
        c.setB[i] = pick(SetB[i]);
    }
    return c;
}

MinimapState& GetMinimapState() {
    static MinimapState state;
    return state;
}

void MinimapViewRectSize(int screenWidth, int cellsWide, int cellsHigh, int& width, int& height) {
    const int row = WidthRow(screenWidth);
    if (cellsWide == cellsHigh) {
        int column = -1;
        for (int i = 0; i < 4; ++i) {
            if (SizeOfClass[i] == cellsWide) column = i;
        }
        if (column >= 0) {
            width = ViewRectSizes[row][column][0];
            height = ViewRectSizes[row][column][1];
            return;
        }
    }
    // Other maps: the view at 128 cells, scaled by each side.
    const int w128 = ViewRectSizes[row][1][0];
    const int h128 = ViewRectSizes[row][1][1];
    // At 800 pixels a 96 x 160 map gives 25 x 128 / 96 = 33 by 19 x 128 / 160 = 15. The clamp
    // keeps at least one pixel, and the inner max avoids a division by zero.
    width = std::clamp(w128 * MinimapSide / std::max(cellsWide, 1), 1, MinimapSide);
    height = std::clamp(h128 * MinimapSide / std::max(cellsHigh, 1), 1, MinimapSide);
}

bool InitMinimap(int sizeClass, int screenX, int screenY) {
    MinimapState& m = GetMinimapState();
    // The arguments are ignored here, so a new size class or position takes effect only after
    // FreeMinimapPictures.
    if (m.loaded) return true;
    Display* display = GetDisplay();
    if (display == nullptr) return false;
    for (const int32_t picture : MinimapPictures) {
        if (!display->EnsurePictureLoaded(picture)) return false;
        int32_t w = 0, h = 0;
        // Every layer is written as 128 rows of 128 pixels.
        if (!display->GetPictureSize(picture, &w, &h) || w < MinimapSide || h < MinimapSide) {
            return false;
        }
    }
    int32_t pitch = 0;
    // This lock is held until FreeMinimapPictures, because ClearToBlank copies from the stored
    // pointer.
    const uint8_t* blank = display->LockPicture(MinimapBlankPicture, nullptr, &pitch);
    if (blank == nullptr) return false;
    m.blank = blank;
    m.blankPitch = pitch;
    m.layerBytes = MinimapLayerBytes;
    // Maps are at most 256 cells a side: classes 0-3.
    m.sizeClass = std::clamp(sizeClass, 0, 3);
    m.mapSize = SizeOfClass[m.sizeClass];
    const MapView* view = GetMapView();
    const int w = view != nullptr ? GetMapWidth(view) : 0;
    const int h = view != nullptr ? GetMapHeight(view) : 0;
    m.cellsWide = w > 0 ? std::min(w, MaxMapCells) : m.mapSize;
    m.cellsHigh = h > 0 ? std::min(h, MaxMapCells) : m.mapSize;
    // Comes after the cell counts, from which the view rectangle's size is computed.
    SetMinimapColours();
    m.loaded = 1;
    m.screenX = screenX;
    m.screenY = screenY;
    // The layers are drawn over one another with the magenta key; those that a battle never
    // redraws (the fog without fog of war, the editor's) stay clear.
    for (const int32_t picture : MinimapPictures) {
        if (picture != MinimapTerrainPicture && picture != MinimapBlankPicture) {
            display->SetPictureColorKeyRGB(picture, 31, 0, 31);
            minimap_layers::ClearLayer(picture);
        }
    }
    return true;
}

void SetMinimapColours() {
    MinimapState& m = GetMinimapState();
    Display* display = GetDisplay();
    // Without a display, 5-6-5 and a width of 800 are used. Pixels already drawn keep their old
    // colours until their layer is redrawn.
    m.is555 = display != nullptr && display->IsPixelFormat555();
    const int screenWidth = display != nullptr ? display->GetScreenWidth() : 800;
    MinimapViewRectSize(screenWidth, m.cellsWide, m.cellsHigh, m.viewWidth, m.viewHeight);
    m.colours = MinimapColoursFor(m.is555);
}

bool FreeMinimapPictures() {
    MinimapState& m = GetMinimapState();
    Display* display = GetDisplay();
    if (display == nullptr) {
        m.loaded = 0;
        m.blank = nullptr;
        return true;
    }
    // A paint pass may be composing the layers: they go between frames.
    const bool mainThread = display->OnMainThread();
    if (mainThread) display->AcquireDisplayLock();
    // Pairs with the lock taken in InitMinimap and comes before the pictures are unloaded. With
    // `blank` null, ClearToBlank does nothing.
    if (m.blank != nullptr) display->UnlockPicture(MinimapBlankPicture);
    m.blank = nullptr;
    bool ok = true;
    if (m.loaded) {
        for (const int32_t picture : MinimapPictures) {
            if (!display->UnloadPicture(picture)) {
                ok = false;
                break;
            }
        }
        m.loaded = 0;
    }
    if (mainThread) display->ReleaseDisplayLock();
    return ok;
}

void InvalidateMinimap() {
    const MinimapState& m = GetMinimapState();
    Display* display = GetDisplay();
    if (!m.loaded || display == nullptr) return;
    display->InvalidateScreenRect(m.screenX, m.screenY, MinimapSide, MinimapSide);
}

// The average is taken in the palette's layout and packed in the display's, with five-bit channels
// as the bridge. The return type is wider than a colour so that -1 cannot be mistaken for one.
int32_t GetCellMinimapColour(int x, int y) {
    const MapView* view = GetMapView();
    if (view == nullptr || x < 0 || y < 0) return -1;
    Channels c;
    if (!CellAverage(view, x, y, c)) return -1;
    return Pack(c.r, c.g, c.b, GetMinimapState().is555);
}

bool DrawMinimapTerrain(int drawFlag, int x, int y, int width, int height) {
    if (drawFlag == 0) return true;
    Display* display = Ready();
    if (display == nullptr) return false;
    const MinimapState& m = GetMinimapState();
    int x0 = 0, y0 = 0, x1 = m.cellsWide - 1, y1 = m.cellsHigh - 1;
    if (x != -1 && y != -1 && width != -1 && height != -1) {
        x0 = std::max(x, 0);
        y0 = std::max(y, 0);
        // A rectangle that reaches past the map is cut: x = -3 with width 5 covers cells 0 and 1.
        // If nothing is left, that counts as success.
        x1 = std::min(x + width - 1, x1);
        y1 = std::min(y + height - 1, y1);
        if (x0 > x1 || y0 > y1) return true;
    }
    minimap_layers::LockedLayer layer(MinimapTerrainPicture);
    if (!layer) return false;
    // The pixels whose cells lie in the rectangle.
    const int p0 = minimap_layers::FirstPixelOfCell(x0, m.cellsWide);
    const int p1 = minimap_layers::FirstPixelOfCell(x1 + 1, m.cellsWide) - 1;
    const int q0 = minimap_layers::FirstPixelOfCell(y0, m.cellsHigh);
    const int q1 = minimap_layers::FirstPixelOfCell(y1 + 1, m.cellsHigh) - 1;
    int lastCellY = -1;
    for (int q = q0; q <= q1; ++q) {
        const int cellY = q * m.cellsHigh / MinimapSide;
        uint16_t* row = layer.Row(q);
        // `lastCellY` starts at -1, so the first row is always computed and the copy reads only
        // rows drawn by this call. It saves averaging the same cells' pixels again.
        if (cellY == lastCellY) {
            // The same cells as the row above.
            std::memcpy(row + p0, layer.Row(q - 1) + p0, sizeof(uint16_t) * (p1 - p0 + 1));
            continue;
        }
        lastCellY = cellY;
        int lastCellX = -1;
        uint16_t colour = 0;
        for (int p = p0; p <= p1; ++p) {
            const int cellX = p * m.cellsWide / MinimapSide;
            if (cellX != lastCellX) {
                lastCellX = cellX;
                const int32_t c = GetCellMinimapColour(cellX, cellY);
                // A cell whose tile has no bitmap shows black.
                colour = c < 0 ? m.colours.shroud : static_cast<uint16_t>(c);
            }
            row[p] = colour;
        }
    }
    return true;
}

void MinimapViewRectPlace(int cx, int cy, int& left, int& top) {
    const MinimapState& m = GetMinimapState();
    left = minimap_layers::PixelOfCell(cx, m.cellsWide, MinimapSide) - m.viewWidth / 2;
    top = minimap_layers::PixelOfCell(cy, m.cellsHigh, MinimapSide) - m.viewHeight / 2;
    // With a view 25 wide on 128 cells, cell 0 gives -12, moved to 0, and cell 127 gives 115,
    // moved to 102. The inner max keeps the upper bound from falling below 0 when the view fills
    // the picture.
    left = std::clamp(left, 0, std::max(MinimapSide - 1 - m.viewWidth, 0));
    top = std::clamp(top, 0, std::max(MinimapSide - 1 - m.viewHeight, 0));
}

bool DrawMinimapViewRect(int cx, int cy) {
    if (Ready() == nullptr) return false;
    const MinimapState& m = GetMinimapState();
    minimap_layers::LockedLayer layer(MinimapViewRectPicture);
    if (!layer) return false;
    // Wipes the frame from its previous position; the key colour lets the layers below show
    // through.
    for (int q = 0; q < MinimapSide; ++q) std::fill_n(layer.Row(q), MinimapSide, m.colours.key);
    int left = 0, top = 0;
    MinimapViewRectPlace(cx, cy, left, top);
    const int right = std::min(left + m.viewWidth - 1, MinimapSide - 1);
    const int bottom = std::min(top + m.viewHeight - 1, MinimapSide - 1);
    const uint16_t frame = m.colours.viewFrame;
    std::fill(layer.Row(top) + left, layer.Row(top) + right + 1, frame);
    std::fill(layer.Row(bottom) + left, layer.Row(bottom) + right + 1, frame);
    for (int q = top + 1; q < bottom; ++q) {
        layer.Row(q)[left] = frame;
        layer.Row(q)[right] = frame;
    }
    return true;
}
