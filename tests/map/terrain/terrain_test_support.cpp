/*
 * Builds 8-bit BMP files in memory and a map view that draws into a plain pixel buffer, so the
 * terrain tests need neither game files nor a display. Load sends such a file through the real
 * converter, so a tile's footprint and animation must be set before it.
 */
#include "tests/map/terrain/terrain_test_support.h"

#include "map/terrain/tile_bitmaps.h"
#include "platform/bytes/bytes.h"

namespace terraintest {

std::vector<uint8_t> MakeBitmap(int width, int height,
                                const std::function<uint8_t(int, int)>& pixel, bool topDown) {
    tess::bytes::ByteWriter w;
    // Headers, 256 colours of four bytes, then the pixels. Rows get no padding, so the width must
    // be a multiple of 4.
    const uint32_t size = 54 + 1024 + static_cast<uint32_t>(width * height);
    w.U8('B');
    w.U8('M');
    w.U32(size);
    w.U32(0);
    w.U32(54 + 1024);
    w.U32(40);
    w.I32(width);
    w.I32(topDown ? -height : height);
    w.U16(1);
    w.U16(8);
    w.Zeros(24);
    for (int i = 0; i < 256; ++i) {
        // BMP stores blue first, then green and red.
        w.U8(static_cast<uint8_t>(i / 2));
        w.U8(static_cast<uint8_t>(255 - i));
        w.U8(static_cast<uint8_t>(i));
        w.U8(0);
    }
    for (int row = 0; row < height; ++row) {
        // Rows go bottom first unless the height is negative.
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) w.U8(pixel(x, y));
    }
    return w.Take();
}

TestView::TestView(int tiles, bool is555)
    : view_(std::make_unique<MapView>()), surface_(640 * 480, 0) {
    MapView& v = *view_;
    v.tileCount = static_cast<int16_t>(tiles);
    for (int i = 0; i < tiles; ++i) {
        v.ownPalette[i] = 1;
        v.tiles[i].code = tess::bytes::FourCC("TA00") + (static_cast<uint32_t>(i) << 24);
    }
    // Empties the overlay layer; the base layer keeps slot 0.
    for (auto& e : v.grid[1]) e.slot = -1;
    v.ready = 1;
    v.mapLoaded = 1;
    v.mapWidth = v.mapHeight = 64;
    v.viewWidth = 640;
    v.viewHeight = 480;
    v.viewCellsWide = 20;
    v.viewCellsHigh = 20;
    v.bitmapBudget = 64 * 1024 * 1024;
    v.pixelFormat555 = is555 ? 1 : 0;
    v.surfacePixels = surface_.data();
    v.surfacePitch = 640 * 2;
    v.tileAnimationOn = 1;
}

bool TestView::Load(int slot, const std::vector<uint8_t>& file) {
    const bool ok = ConvertTileBitmap(view_.get(), file.data(), file.size(), "T.BMP", true, slot);
    view_->tiles[slot].bitmapLoaded = ok ? 1 : 0;
    return ok;
}

}  // namespace terraintest
