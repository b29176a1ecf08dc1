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
#include "map/fog/fog_of_war.h"
#include "map/frame/render_frame.h"
#include "map/map_state.h"
#include "map/not_yet_built.h"
#include "map/terrain/tile_bitmaps.h"
#include "map/weather/weather.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/orders/orders.h"

namespace {

std::vector<uint8_t> Bitmap(int width, int height) {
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
    for (int i = 0; i < width * height; ++i) w.U8(static_cast<uint8_t>(i % 250));
    return w.Take();
}

// With `fogAndRain`: fog of war with line of sight and the shroud over the map (every fog
// picture in place), a heavy rain of 512 drops and the vision passes of the sprite step.
void RunBattleFrame(benchmark::State& state, bool fogAndRain) {
    world_test::WorldBuilder world(128);
    world.AddArmyType("AHSX", 0);
    world.AddBuildingType("BBHX", 2, 2);
    int units = 0, buildings = 0;
    for (int i = 0; i < 500; ++i) {
        if (world.AddBuilding("BBHX", i % 2, 4 + (i % 25) * 5, 4 + (i / 25) * 6)) ++buildings;
    }
    std::vector<Unit*> walkers;
    for (int i = 0; i < 1000; ++i) {
        Unit* u = world.AddUnit("AHSX", i % 2, 2 + (i % 60) * 2, 1 + (i / 60) * 7 % 120);
        if (u == nullptr) continue;
        ++units;
        if (i % 2 == 0) walkers.push_back(u);
    }
    for (size_t i = 0; i < walkers.size(); ++i) {
        OrderMoveTo(walkers[i], static_cast<uint16_t>((i * 37) % 120 + 3),
                    static_cast<uint16_t>((i * 53) % 120 + 3), 0, 0, 0, 0, false, nullptr);
    }
    MapView& v = *GetMapView();
    std::vector<uint16_t> screen(1024 * 768);
    v.tileCount = 1;
    v.ownPalette[0] = 1;
    v.bitmapBudget = 1 << 24;
    for (auto& e : v.grid[1]) e.slot = -1;
    const auto file = Bitmap(320, 240);
    ConvertTileBitmap(&v, file.data(), file.size(), "T", true, 0);
    v.tiles[0].bitmapLoaded = 1;
    v.viewWidth = 1024;
    v.viewHeight = 624;
    v.viewCellsWide = 32;
    v.viewCellsHigh = 26;
    v.originX = 40;
    v.originY = 40;
    v.lastOriginX = 40;
    v.lastOriginY = 40;
    v.mapLoaded = 1;
    v.surfacePixels = screen.data();
    v.surfacePitch = 1024 * 2;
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
    state.counters["units"] = units;
    state.counters["buildings"] = buildings;
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before) /
                                    static_cast<double>(state.iterations());
    v.surfacePixels = nullptr;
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
