// One simulation step of the battle screen's tick (the world objects' update, the computer
// players' share, the resource transfers and the whole frame of the battle view drawn without a
// screen) at 1024 x 624 on a 128 x 128 map with 1,000 units, half of them walking ordered routes,
// and 500 buildings. The target is a tenth of the 40 ms frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/screen/battle_screen.h"
#include "bench/battle_scene.h"
#include "interface/interface_types.h"

namespace {

void BM_SimulationStep(benchmark::State& state) {
    bench_scene::BattleScene scene;
    MapView& v = *GetMapView();
    std::vector<uint16_t>& screen = scene.screen;
    ResetBattleScreenState();
    SetBattleLogicActive(1);
    SetBattleScreenStarted(1);
    InterfaceEvent tick;
    tick.code = 9;
    tick.x = 400;
    tick.y = 300;
    for (int i = 0; i < 3; ++i) BattleScreenTick(&tick);
    for (auto _ : state) {
        v.fullRedraw = 1;
        BattleScreenTick(&tick);
        benchmark::DoNotOptimize(screen.data());
    }
    state.counters["units"] = scene.units;
    state.counters["buildings"] = scene.buildings;
    ResetBattleScreenState();
}

BENCHMARK(BM_SimulationStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
