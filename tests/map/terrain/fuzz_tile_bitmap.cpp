// Any bytes as a tile bitmap: the first byte describes the tile (footprint, animated flag, frame
// count), the rest is the bitmap file. The reader may refuse it; a bitmap it takes has the rows
// the tile draws, and every part and frame of the tile is drawn, in both layers, into a surface
// whose guard bands must stay untouched.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/terrain/terrain_draw.h"
#include "map/terrain/tile_bitmaps.h"

namespace {

constexpr int Guard = 16;
constexpr int ViewWidth = 320, ViewHeight = 240;
constexpr int Pitch = ViewWidth + 2 * Guard;
constexpr uint16_t GuardValue = 0xDEAD;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::unique_ptr<MapView> view = std::make_unique<MapView>();
    static std::vector<uint16_t> surface(static_cast<size_t>(Pitch) * (ViewHeight + 2 * Guard));
    MapView& v = *view;
    TileDefinition tile;
    tile.footprint = data[0] & 3;
    tile.animated = (data[0] >> 2) & 1;
    tile.frameCount = static_cast<uint8_t>(1 + ((data[0] >> 3) & 15) % TileAnimationFrames);

    TileBitmap bitmap;
    std::array<uint8_t, TileBitmapColoursSize> colours{};
    std::string error;
    if (!ReadTileBitmapFile(data + 1, size - 1, "fuzz.bmp", tile, bitmap, colours, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (bitmap.width < TileNeededWidth(tile) || bitmap.height < TileNeededHeight(tile) ||
        bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height) {
        __builtin_trap();
    }

    v.tileBitmaps[0].reset();
    v.ownPaletteSets[0].reset();
    v.tileCount = 1;
    v.tiles[0] = tile;
    v.ownPalette[0] = 1;
    v.bitmapBudget = 64 * 1024 * 1024;
    v.bitmapBytesInUse = 0;
    v.viewWidth = ViewWidth;
    v.viewHeight = ViewHeight;
    if (!ConvertTileBitmap(&v, data + 1, size - 1, "fuzz.bmp", true, 0)) __builtin_trap();
    v.tiles[0].bitmapLoaded = 1;
    std::fill(surface.begin(), surface.end(), GuardValue);
    v.surfacePixels = surface.data() + Guard * Pitch + Guard;
    v.surfacePitch = Pitch * 2;
    const int parts = tile.footprint == 1 ? 4 : (tile.footprint == 0 ? 1 : 2);
    const int frames = tile.animated ? (tile.frameCount == 9 ? 4 : tile.frameCount) : 1;
    for (int part = 0; part < parts; ++part) {
        const int column = tile.footprint == 3 ? 0 : part % 2;
        const int row = tile.footprint == 3 ? part : part / 2;
        for (int frame = 0; frame < frames; ++frame) {
            for (int layer = 0; layer < 2; ++layer) {
                const int sy = row * 240 + frame * TileFrameHeight(tile.footprint);
                DrawTile(&v, 0, column * 320, sy, ViewWidth, ViewHeight, 0, 0, layer, 0);
                // A rectangle beyond the bitmap is refused, never read.
                DrawTile(&v, 0, column * 320 + 1, bitmap.height - 10, ViewWidth, 20, 0, 0, layer,
                         0);
            }
        }
    }
    for (int y = 0; y < ViewHeight + 2 * Guard; ++y) {
        for (int x = 0; x < Pitch; ++x) {
            const bool inside =
                x >= Guard && x < Guard + ViewWidth && y >= Guard && y < Guard + ViewHeight;
            if (!inside && surface[static_cast<size_t>(y) * Pitch + x] != GuardValue)
                __builtin_trap();
        }
    }
    v.surfacePixels = nullptr;
    return 0;
}
