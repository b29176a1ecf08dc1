// The battle view's terrain at 1024 x 624 (the view of a 1024 x 768 screen) on a 128 x 128 map of
// animated and plain tiles with overlays: a full redraw, a frame of 20 listed rectangles, a
// one-cell scroll with its uncovered strips, against a memcpy of the whole 1024 x 768 screen.
// Allocations after the first frame are counted through a replaced operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/bench_ratio.h"
#include "map/map_state.h"
#include "map/terrain/terrain_draw.h"
#include "map/terrain/tile_bitmaps.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"

namespace {

// The view takes the upper 624 of the 768 rows, while the memcpy reference moves all 768, about 23
// % more pixels than a full redraw covers.
constexpr int ScreenWidth = 1024, ScreenHeight = 768, ViewHeight = 624;

// Builds an 8-bit BMP in memory: a 54-byte header, 256 grey palette entries of four bytes, then
// one byte per pixel. Rows are written without padding, so the width must be a multiple of 4, as
// 320 and 640 are. The zeroed header fields include the pixel offset and the header size.
std::vector<uint8_t> Bitmap(int width, int height, bool overlay) {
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
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool hole = overlay && (x / 40 + y / 30) % 2 == 0;
            // The pattern ends at 249, so index 255 occurs in holes alone. In an overlay, pixel
            // (0, 0) is a hole, and (40, 0) gets 280 % 250 = 30.
            w.U8(hole ? 255 : static_cast<uint8_t>((x * 7 + y * 3) % 250));
        }
    }
    return w.Take();
}

// The view draws into screen through a raw pointer, so screen must not be resized while the scene
// lives.
struct Scene {
    std::unique_ptr<MapView> view = std::make_unique<MapView>();
    std::vector<uint16_t> screen = std::vector<uint16_t>(ScreenWidth * ScreenHeight);
    Scene() {
        MapView& v = *view;
        v.tileCount = 3;
        v.tiles[0].animated = 1;
        v.tiles[0].frameCount = 4;
        v.tiles[0].frameDurations = {100, 100, 100, 100};
        v.tiles[1].footprint = 1;
        for (int i = 0; i < 3; ++i) v.ownPalette[i] = 1;
        v.bitmapBudget = 32 * 1024 * 1024;
        v.mapWidth = v.mapHeight = 128;
        v.viewWidth = ScreenWidth;
        v.viewHeight = ViewHeight;
        // 1024 / 32 and 624 / 26 give cells of 32 x 24 pixels, so a 320 x 240 picture spans 10 x
        // 10 cells.
        v.viewCellsWide = 32;
        v.viewCellsHigh = 26;
        v.ready = v.mapLoaded = 1;
        v.tileAnimationOn = 1;
        // The first bitmap stacks four 320 x 240 frames, matching frameCount; the second holds
        // four such pictures as 2 x 2 parts.
        const auto a = Bitmap(320, 240 * 4, false), b = Bitmap(640, 480, false),
                   c = Bitmap(320, 240, true);
        ConvertTileBitmap(&v, a.data(), a.size(), "A", true, 0);
        ConvertTileBitmap(&v, b.data(), b.size(), "B", true, 1);
        ConvertTileBitmap(&v, c.data(), c.size(), "C", true, 2);
        for (int i = 0; i < 3; ++i) v.tiles[i].bitmapLoaded = 1;
        // Thirteen squares of ten cells reach 130, enough for the 128 cells of the map.
        for (int column = 0; column < 13; ++column) {
            for (int row = 0; row < 13; ++row) {
                GridEntry& base = v.grid[0][column * GridSquares + row];
                base = GridEntry{};
                // This picks 57 of the 169 squares as animated. The others show one part of the
                // large tile, chosen by parity: column 3, row 2 gives part 1.
                if ((column + row) % 3 == 0) {
                    base.animated = 1;
                    base.frameCount = 4;
                } else {
                    base.slot = 1;
                    base.part = static_cast<uint8_t>((column % 2) + 2 * (row % 2));
                    base.footprint = 1;
                }
                // True only where column and row are both odd and leave the same remainder by 4,
                // such as (1, 1), (1, 5) or (3, 3): 18 squares.
                if ((column * row) % 4 == 1)
                    v.grid[1][column * GridSquares + row].slot = 2;
                else
                    v.grid[1][column * GridSquares + row].slot = -1;
            }
        }
        v.originX = 20;
        v.originY = 20;
        v.surfacePixels = screen.data();
        v.surfacePitch = ScreenWidth * 2;
        // Drawn once here so that first-use allocations fall before the counting starts, and the
        // scroll has a finished picture to shift.
        DrawTerrainRect(&v, nullptr);
    }
};

// Reports the mean number of allocations per iteration; a value above zero shows in the counter
// but does not stop the run. The caller must read the starting count after building its Scene.
void CheckNoAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before) /
                                    static_cast<double>(state.iterations());
}

void BM_FullTerrainFrame(benchmark::State& state) {
    Scene scene;
    uint32_t now = 1000;
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        // Time moves on by 40 against frame durations of 100, so the animation does not change
        // frame on every pass.
        AnimateTerrainTiles(scene.view.get(), now += 40);
        // The null rectangle below redraws the whole view, so listed rectangles are dropped
        // instead of piling up over the iterations.
        scene.view->dirtyCount = 0;
        DrawTerrainRect(scene.view.get(), nullptr);
        benchmark::DoNotOptimize(scene.screen.data());
    }
    CheckNoAllocations(state, before);
}

void BM_TwentyRectangles(benchmark::State& state) {
    Scene scene;
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            // Each rectangle is 96 x 72 pixels and stays inside the view: the right edge is below
            // 996 and the bottom below 572. For i = 10 it runs from (70, 30) to (166, 102).
            const DirtyRect r{(i * 97) % 900, (i * 53) % 500, (i * 97) % 900 + 96,
                              (i * 53) % 500 + 72};
            DrawTerrainRect(scene.view.get(), &r);
        }
        benchmark::DoNotOptimize(scene.screen.data());
    }
    CheckNoAllocations(state, before);
}

void BM_OneCellScroll(benchmark::State& state) {
    Scene scene;
    MapView& v = *scene.view;
    int step = 1;
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        // The old origin is stored before the move, so the scroll sees a difference of exactly one
        // cell. The step changes sign each time, so originX swings between 20 and 21 and never
        // nears the map's edge.
        v.lastOriginX = v.originX;
        v.lastOriginY = v.originY;
        v.originX += step;
        step = -step;
        v.fullRedraw = 0;
        v.dirtyCount = 0;
        ScrollMapView(&v, scene.screen.data(), ScreenWidth * 2);
        MergeDirtyRects(&v);
        for (int i = 0; i < v.dirtyCount; ++i) {
            // Entries not marked valid after the merge are skipped.
            if (v.dirtyValid[i]) DrawTerrainRect(&v, &v.dirtyRects[i]);
        }
        benchmark::DoNotOptimize(scene.screen.data());
    }
    CheckNoAllocations(state, before);
}

void BM_MemcpyScreen(benchmark::State& state) {
    std::vector<uint16_t> a(ScreenWidth * ScreenHeight, 1), b(ScreenWidth * ScreenHeight);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
}

BENCHMARK(BM_FullTerrainFrame);
BENCHMARK(BM_TwentyRectangles);
BENCHMARK(BM_OneCellScroll);
BENCHMARK(BM_MemcpyScreen);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithRatios(
        argc, argv,
        {{"full terrain frame vs memcpy of the screen", "BM_FullTerrainFrame", "BM_MemcpyScreen",
          3.0},
         {"20 rectangles vs memcpy", "BM_TwentyRectangles", "BM_MemcpyScreen"},
         {"one-cell scroll vs memcpy", "BM_OneCellScroll", "BM_MemcpyScreen"}});
}
