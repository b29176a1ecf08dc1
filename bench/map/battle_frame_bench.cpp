// A whole frame of the battle view (RenderMapView without a screen: terrain drawn into the view's
// own surface, the sprite step with its orders and movement, the countdown) at 1024 x 624 on a
// 128 x 128 map with 1,000 units, half of them walking ordered routes, and 500 buildings.
// Allocations after the first frames are counted through a replaced operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/battle_scene.h"
#include "map/fog/fog_of_war.h"
#include "map/frame/render_frame.h"
#include "map/not_yet_built.h"
#include "map/weather/weather.h"

namespace {

// With `fogAndRain`: fog of war with line of sight and the shroud over the map (every fog
// picture in place), a heavy rain of 512 drops and the vision passes of the sprite step.
void RunBattleFrame(benchmark::State& state, bool fogAndRain) {
    bench_scene::BattleScene scene;
    MapView& v = *GetMapView();
    std::vector<uint16_t>& screen = scene.screen;
    if (fogAndRain) {
        FogOfWar* fog = MakeFogOfWar(1, 1, true);
        for (int i = 0; i < FogPictureCount; ++i) {
            auto& slot = fog->pictures[i];
            slot.picture = std::make_unique<FogPicture>();
            slot.picture->width = 96;
            slot.picture->height = 72;
            slot.picture->pixels.resize(96 * 72);
            for (size_t p = 0; p < slot.picture->pixels.size(); ++p) {
                slot.picture->pixels[p] = static_cast<uint8_t>((p % 96) / 12);
            }
            slot.loaded = 1;
        }
        CreateMapEffects();
        StartHeavyRain();
        StartHeavyRain();  // a running weather takes the target: 512 drops
        for (int i = 0; i < 600; ++i) UpdateWeatherParticles();
    }
    for (int i = 0; i < 3; ++i) {
        v.fullRedraw = 1;
        RenderMapView(&v, 0, -1, -1, -1, -1);
    }
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        v.fullRedraw = 1;
        RenderMapView(&v, 0, -1, -1, -1, -1);
        benchmark::DoNotOptimize(screen.data());
    }
    if (fogAndRain) state.counters["drops"] = GetMapEffects()->liveDrops;
    state.counters["units"] = scene.units;
    state.counters["buildings"] = scene.buildings;
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before) /
                                    static_cast<double>(state.iterations());
    FreeMapEffects();
    FreeFogOfWar();
}

void BM_BattleFrame(benchmark::State& state) {
    RunBattleFrame(state, false);
}
void BM_BattleFrameFogShroudRain(benchmark::State& state) {
    RunBattleFrame(state, true);
}

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameFogShroudRain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
