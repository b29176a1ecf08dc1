// The battle scene that the frame benchmarks draw: a 128 x 128 map with 1,000 units (half of them
// walking ordered routes) and 500 buildings, one terrain tile bitmap, and a 1024 x 624 view that
// draws into its own 1024 x 768 surface.
#pragma once

#include <cstdint>
#include <vector>

#include "map/map_state.h"
#include "map/terrain/tile_bitmaps.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/orders/orders.h"

namespace bench_scene {

// An 8-bit grey bitmap file of the given size.
inline std::vector<uint8_t> Bitmap(int width, int height) {
    // Headers, palette and pixels go out in file order: 54 bytes of headers, 256 palette entries
    // of 4 bytes, then one byte a pixel. For 320 x 240 the size field is 54 + 1024 + 76800 =
    // 77878. Rows get no padding, so the width must be a multiple of 4, as bitmap rows are.
    tess::bytes::ByteWriter w;
    w.U8('B');
    w.U8('M');
    w.U32(54 + 1024 + static_cast<uint32_t>(width * height));
    w.Zeros(12);
    w.I32(width);
    w.I32(height);
    w.U16(1);
    w.U16(8);
    w.Zeros(24);
    for (int i = 0; i < 256; ++i) w.U32(static_cast<uint32_t>(i * 0x010101));
    // Indices run from 0 to 249 and wrap. As 320 % 250 is 70, each row of a 320-wide picture
    // starts 70 shades after the one before, so rows differ.
    for (int i = 0; i < width * height; ++i) w.U8(static_cast<uint8_t>(i % 250));
    return w.Take();
}

struct BattleScene {
    world_test::WorldBuilder world{128};
    std::vector<uint16_t> screen = std::vector<uint16_t>(1024 * 768);
    int units = 0;
    int buildings = 0;

    BattleScene() {
        world.AddArmyType("AHSX", 0);
        world.AddBuildingType("BBHX", 2, 2);
        // Columns stand 5 cells apart and rows 6, so the last building is at (124, 118) and its 2
        // x 2 cells stay on the map.
        for (int i = 0; i < 500; ++i) {
            if (world.AddBuilding("BBHX", i % 2, 4 + (i % 25) * 5, 4 + (i / 25) * 6)) ++buildings;
        }
        std::vector<Unit*> walkers;
        for (int i = 0; i < 1000; ++i) {
            Unit* u = world.AddUnit("AHSX", i % 2, 2 + (i % 60) * 2, 1 + (i / 60) * 7 % 120);
            if (u == nullptr) continue;
            ++units;
            // The side is i % 2 as well, so the walkers all belong to side 0.
            if (i % 2 == 0) walkers.push_back(u);
        }
        for (size_t i = 0; i < walkers.size(); ++i) {
            // Targets lie between 3 and 122 on both axes, inside the map, and repeat after 120
            // walkers.
            OrderMoveTo(walkers[i], static_cast<uint16_t>((i * 37) % 120 + 3),
                        static_cast<uint16_t>((i * 53) % 120 + 3), 0, 0, 0, 0, false, nullptr);
        }
        MapView& v = *GetMapView();
        v.tileCount = 1;
        v.ownPalette[0] = 1;
        v.bitmapBudget = 1 << 24;
        for (auto& e : v.grid[1]) e.slot = -1;
        const auto file = Bitmap(320, 240);
        ConvertTileBitmap(&v, file.data(), file.size(), "T", true, 0);
        v.tiles[0].bitmapLoaded = 1;
        v.viewWidth = 1024;
        v.viewHeight = 624;
        // 1024 / 32 and 624 / 26 make a cell 32 x 24 pixels; from origin 40 the view ends at cell
        // 72 by 66, clear of the map's edge.
        v.viewCellsWide = 32;
        v.viewCellsHigh = 26;
        v.originX = 40;
        v.originY = 40;
        v.lastOriginX = 40;
        v.lastOriginY = 40;
        v.mapLoaded = 1;
        v.surfacePixels = screen.data();
        // The pitch is in bytes, two for each 16-bit pixel.
        v.surfacePitch = 1024 * 2;
    }
    // The view outlives the scene and only borrows the pixels, so its pointer is cleared before
    // the vector is freed.
    ~BattleScene() {
        if (MapView* v = GetMapView()) v->surfacePixels = nullptr;
    }
    BattleScene(const BattleScene&) = delete;
    BattleScene& operator=(const BattleScene&) = delete;
};

}  // namespace bench_scene
