// Any bytes as a fog picture: the reader refuses them with a reason or gives a whole 96 x 72
// picture, which every piece then draws (mirrored, inverted, fog and shroud) into a surface whose
// guard bands must stay untouched.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/fog/fog_of_war.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "terrain/terrain_state.h"

namespace {
constexpr int Guard = 8, Width = 96 * 2, Height = 72 * 2, Pitch = Width + 2 * Guard;
constexpr uint16_t GuardValue = 0xBEEF;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The low bit of the last byte picks the pixel format; that byte still goes to the reader as
    // part of the picture.
    const bool is555 = size > 0 && (data[size - 1] & 1) != 0;
    FogPicture picture;
    std::string error;
    if (!ReadFogBitmap(data, size, "fuzz.BMP", is555, picture, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (picture.width != 96 || picture.height != 72 || picture.pixels.size() != 96u * 72u) {
        __builtin_trap();
    }
    // The map and fog are built once per process; later inputs replace only the pictures, the
    // pixel format and the surface contents.
    static bool made = false;
    if (!made) {
        GetTerrainState().view = std::make_unique<MapView>();
        MapView& v = *GetMapView();
        v.mapWidth = v.mapHeight = 64;
        v.viewWidth = Width;
        v.viewHeight = Height;
        v.viewCellsWide = 6;
        v.viewCellsHigh = 6;
        MakeFogOfWar(1, 1, false);
        made = true;
    }
    FogOfWar& fog = *GetFogOfWar();
    static std::vector<uint16_t> surface(static_cast<size_t>(Pitch) * (Height + 2 * Guard));
    std::fill(surface.begin(), surface.end(), GuardValue);
    MapView& v = *GetMapView();
    v.pixelFormat555 = is555 ? 1 : 0;
    // Pixel (0, 0) of the view lies 8 rows and 8 columns into the buffer, so a write just above or
    // left of it lands in a guard band. The pitch is in bytes: 208 pixels make 416.
    v.surfacePixels = surface.data() + Guard * Pitch + Guard;
    v.surfacePitch = Pitch * 2;
    for (auto& slot : fog.pictures) {
        slot.picture = std::make_unique<FogPicture>(picture);
        slot.loaded = 1;
    }
    for (int piece = 0; piece < FogPieceCount; ++piece) {
        // Fog offsets reach from -10 to 86 across and -5 to 85 down, so blocks overhang the left,
        // top and bottom edges (85 + 72 passes 144). The shroud's offset of 120 overhangs the
        // right edge.
        DrawFogBlocks(piece, 0, 0, 96, 72, (piece % 3) * 48 - 10, (piece % 4) * 30 - 5);
        DrawShroudBlocks(piece, 10, 5, 90, 70, (piece % 5) * 30, (piece % 2) * 60);
    }
    for (int y = 0; y < Height + 2 * Guard; ++y) {
        for (int x = 0; x < Pitch; ++x) {
            const bool inside = x >= Guard && x < Guard + Width && y >= Guard && y < Guard + Height;
            // A write past the right edge meets 8 guard pixels, then the next row's 8 left ones,
            // before it could pass as a visible pixel.
            if (!inside && surface[static_cast<size_t>(y) * Pitch + x] != GuardValue) {
                __builtin_trap();
            }
        }
    }
    v.surfacePixels = nullptr;
    return 0;
}
