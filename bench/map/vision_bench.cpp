// The fog's vision pass: 200 viewers of radius 10 to 30 with line of sight over varied heights,
// every cell of a 256 x 256 map marked for re-check, so that every mask cell is tested; and the
// expiry of stale sight over the whole map.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "map/fog/fog_of_war.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "terrain/terrain_state.h"

namespace {

void MakeMap() {
    ResetMapState();
    GetTerrainState().view = std::make_unique<MapView>();
    MapView& v = *GetMapView();
    v.tileCount = 1;
    for (auto& e : v.grid[1]) e.slot = -1;
    for (int i = 0; i < TileCellsPerSide * TileCellsPerSide; ++i) {
        v.tiles[0].cells[i].height = static_cast<uint8_t>((i * 7) % 5);
    }
    v.mapWidth = v.mapHeight = 256;
    v.viewWidth = 1024;
    v.viewHeight = 624;
    v.viewCellsWide = 32;
    v.viewCellsHigh = 26;
    MakeFogOfWar(1, 0, true);
}

void BM_VisionPass(benchmark::State& state) {
    MakeMap();
    FogOfWar& fog = *GetFogOfWar();
    std::vector<FogViewer> viewers;
    for (int i = 0; i < 200; ++i) {
        viewers.push_back({(i * 37) % 256, (i * 91) % 256, 0, 10 + i % 21, i % 8, 4, 0});
    }
    for (auto _ : state) {
        for (FogCell& c : fog.vision) c.recheck = 1;
        GetMapState().visionPhase = 0;
        RunFogVisionPass(viewers);
        benchmark::DoNotOptimize(fog.vision.data());
    }
}

void BM_ExpiryPass(benchmark::State& state) {
    MakeMap();
    FogOfWar& fog = *GetFogOfWar();
    for (auto _ : state) {
        for (int x = 0; x < 256; x += 2) fog.Vision(x, x).recheck = 1;
        ExpireStaleSight(0, 0, 256, 256);
        benchmark::DoNotOptimize(fog.vision.data());
    }
}

BENCHMARK(BM_VisionPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpiryPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
