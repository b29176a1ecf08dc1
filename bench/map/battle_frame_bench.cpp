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
#include "map/map_operations.h"
#include "map/messages/map_overlays.h"
#include "map/weather/weather.h"
#include "world/objects/object_registry.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"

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

// The whole frame with the main message shown and rings around three heroes in the view.
void BM_BattleFrameMessageAndRings(benchmark::State& state) {
    bench_scene::BattleScene scene;
    MapView& v = *GetMapView();
    CreateMapEffects();
    PlayerHeroEntry heroes[3];
    int count = 0;
    for (WorldObject* o = GetObjectRegistry()->sideHeads[0]; o != nullptr && count < 3;
         o = o->sideNext) {
        if (o->kind != ObjectKindUnitValue || o->sprite == nullptr) continue;
        const int x = o->sprite->cellX - v.originX, y = o->sprite->cellY - v.originY;
        if (x < 4 || y < 4 || x >= v.viewCellsWide - 4 || y >= v.viewCellsHigh - 4) continue;
        Unit* hero = static_cast<Unit*>(o);
        hero->record.SetU8(unit_record::HeroFlag, 1);
        hero->record.SetU8(unit_record::AuraRadius, 6);
        heroes[count++] = {0, hero->id, 0};
    }
    StartUnitRings(count, heroes);
    SetScreenMessageText("Game paused", -1);
    ShowScreenMessage(2, -1, -1, -1);
    for (int i = 0; i < 3; ++i) {
        v.fullRedraw = 1;
        RenderMapView(&v, 0, -1, -1, -1, -1);
    }
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        v.fullRedraw = 1;
        RenderMapView(&v, 0, -1, -1, -1, -1);
        benchmark::DoNotOptimize(scene.screen.data());
    }
    state.counters["rings"] = count;
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before) /
                                    static_cast<double>(state.iterations());
    FreeMapEffects();
}

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameMessageAndRings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameFogShroudRain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
