// One interface tick of the scenario editor (the counters, the cursor, the edge rule, the
// animated terrain, the sprite walk every fifth tick and one frame of the map view drawn into the
// view's own surface) on a 256 x 256 map full of objects. 5,000 were asked for, but the object
// pools hold at most 1,000 units, 500 buildings and 1,000 features: the scene asks for 2,000,
// 1,000 and 2,000 and keeps what the pools give (counted), the most a map can hold. The editor
// draws at the interface's 50 ms tick; a tick must stay well below it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/battle_scene.h"
#include "editor/mode/editor_state.h"
#include "editor/screen/editor_screen.h"
#include "interface/interface_types.h"
#include "map/view/map_view.h"

namespace {

constexpr int MapCells = 256;

struct EditorScene {
    world_test::WorldBuilder world{MapCells};
    std::vector<uint16_t> screen = std::vector<uint16_t>(800 * 600);
    int objects = 0;
    int units = 0, buildings = 0, features = 0;

    EditorScene() {
        world.AddArmyType("AHSX", 0);
        world.AddBuildingType("BBHX", 2, 2);
        world.AddFeatureType(1, 1);
        for (int i = 0; i < 1000; ++i) {
            if (world.AddBuilding("BBHX", i % 6, 4 + (i % 50) * 5, 4 + (i / 50) * 12)) ++buildings;
        }
        for (int i = 0; i < 2000; ++i) {
            if (world.AddUnit("AHSX", i % 6, 2 + (i % 100) * 2, 8 + (i / 100) * 12)) ++units;
        }
        for (int i = 0; i < 2000; ++i) {
            if (world.AddFeature("FTRX", 3 + (i % 100) * 2, 10 + (i / 100) * 12)) ++features;
        }
        objects = units + buildings + features;
        MapView& v = *GetMapView();
        v.tileCount = 1;
        v.ownPalette[0] = 1;
        v.bitmapBudget = 1 << 24;
        for (auto& e : v.grid[1]) e.slot = -1;
        const auto file = bench_scene::Bitmap(320, 240);
        ConvertTileBitmap(&v, file.data(), file.size(), "T", true, 0);
        v.tiles[0].bitmapLoaded = 1;
        v.viewWidth = 800;
        v.viewHeight = 448;
        v.viewCellsWide = 25;
        v.viewCellsHigh = 18;
        v.originX = v.lastOriginX = 100;
        v.originY = v.lastOriginY = 100;
        v.mapLoaded = 1;
        v.surfacePixels = screen.data();
        v.surfacePitch = 800 * 2;
        ResetEditorState();
        GetEditorState().mapOpen = 1;
        GetEditorState().page = editor_page::Terrain;
    }
    ~EditorScene() {
        if (MapView* v = GetMapView()) v->surfacePixels = nullptr;
        ResetEditorState();
    }
};

void BM_EditorTick(benchmark::State& state) {
    EditorScene scene;
    InterfaceEvent tick;
    tick.code = ev::Tick;
    tick.x = 400;
    tick.y = 300;
    for (int i = 0; i < 5; ++i) EditorTick(tick);
    for (auto _ : state) {
        // The view is drawn whole: painting the terrain redraws all of it.
        GetMapView()->fullRedraw = 1;
        EditorTick(tick);
        benchmark::DoNotOptimize(scene.screen.data());
    }
    state.counters["objects"] = scene.objects;
    state.counters["units"] = scene.units;
    state.counters["buildings"] = scene.buildings;
    state.counters["features"] = scene.features;
}
BENCHMARK(BM_EditorTick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
