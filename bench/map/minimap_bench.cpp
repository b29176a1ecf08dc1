// The minimap on the graphics tests' in-memory display: a full terrain redraw on a 128- and a
// 256-cell map of tiles with see-through overlays, and the marker, fog and shroud layers of the
// busiest panel step (10) over the frame benchmarks' battle of 1,000 units and 500 buildings.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/battle_scene.h"
#include "map/fog/fog_of_war.h"
#include "map/map_operations.h"
#include "map/minimap/minimap.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

CatalogueWriter Catalogue() {
    CatalogueWriter w;
    for (const int32_t n : MinimapPictures) w.SetBlankPicture(n, "layer", 128, 128);
    PictureRecord blank;
    blank.label = "blank";
    blank.archiveName = graphicstest::TestArchive;
    blank.fileName = "Blank.bmp";
    blank.width = blank.height = 128;
    blank.colourKeyed = 1;
    w.SetPictureFile(MinimapBlankPicture, blank, EncodeBmp24(RgbImage(128, 128, Magenta)));
    return w;
}

struct MinimapBench {
    graphicstest::GraphicsFixture fixture{tess::display::PixelFormat::Rgb565};
    bool ok = false;
    MinimapBench() { ok = fixture.Start(Catalogue(), 1); }
    ~MinimapBench() { FreeMinimapPictures(); }
};

void BM_MinimapTerrain(benchmark::State& state) {
    MinimapBench bench;
    const int cells = static_cast<int>(state.range(0));
    auto world = std::make_unique<world_test::WorldBuilder>(cells);
    MapView& v = *GetMapView();
    v.tileCount = 2;
    v.ownPalette[0] = v.ownPalette[1] = 1;
    v.bitmapBudget = 1 << 24;
    const auto base = bench_scene::Bitmap(320, 240);
    auto overlay = bench_scene::Bitmap(320, 240);
    // Every other pixel of the overlay sees through to the base.
    for (size_t i = 54 + 1024; i < overlay.size(); i += 2) overlay[i] = 255;
    ConvertTileBitmap(&v, base.data(), base.size(), "B", true, 0);
    ConvertTileBitmap(&v, overlay.data(), overlay.size(), "O", true, 1);
    v.tiles[0].bitmapLoaded = v.tiles[1].bitmapLoaded = 1;
    for (auto& e : v.grid[1]) e.slot = 1;
    if (!bench.ok || !InitMinimap(cells == 256 ? 3 : 1, 20, 456)) {
        state.SkipWithError("the minimap could not be made");
        return;
    }
    for (auto _ : state) DrawMinimapTerrain(1, -1, -1, -1, -1);
}
BENCHMARK(BM_MinimapTerrain)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_MinimapStep10Layers(benchmark::State& state) {
    MinimapBench bench;
    bench_scene::BattleScene scene;
    MakeFogOfWar(1, 1, false);
    if (!bench.ok || !InitMinimap(1, 20, 456) || !DrawMinimapTerrain(1, -1, -1, -1, -1)) {
        state.SkipWithError("the minimap could not be made");
        return;
    }
    for (auto _ : state) {
        DrawMinimapBuildingMarkers(0);
        DrawMinimapUnitMarkers();
        DrawMinimapFog();
        DrawMinimapShroud();
        DrawMinimapViewRect(64, 64);
    }
    FreeFogOfWar();
}
BENCHMARK(BM_MinimapStep10Layers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
