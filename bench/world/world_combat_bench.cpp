// One frame of a large fight's visuals: 300 missiles in flight and 400 pixel-particle systems
// (32 particles each) stepped and drawn into an 800 x 600 surface, in the 5-6-5 and the 5-5-5
// layout. Missiles and systems that end are made again in their own slots, as a long battle
// does, so every iteration steps a full scene. Allocations per iteration are counted by a
// replaced global operator new.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/terrain_state.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/particles/trajectory_tables.h"
#include "world/sprites/missile_sprite.h"
#include "world/sprites/particle_sprite.h"
#include "world/sprites/sprite_manager.h"

namespace {
// Starts at zero through constant initialisation, so it is ready even for allocations made while
// other globals are being constructed.
std::atomic<uint64_t> allocations{0};
}

// Array new ends up here as well, since its default form calls this one. Direct malloc calls and
// over-aligned new are not counted. Relaxed order is enough because only the total matters. A
// request for 0 bytes asks for 1, since malloc(0) may return null while new must return a valid
// pointer.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The memory comes from malloc, so both forms of delete have to be replaced as well and hand it to
// free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
constexpr int MapSize = 64;
constexpr int Missiles = 300;
constexpr int Systems = 400;
constexpr int SurfaceWidth = 800;
constexpr int SurfaceHeight = 600;

const uint32_t MissileCode = tess::bytes::FourCC("EMA0");

// The pointers refer to sprites that live in the object pools, so they must not be used after
// TearDownWorld. An element's index is also the number its position and kind are computed from
// when it is remade. The starting time matches the clock set in BuildWorld.
struct Scene {
    std::vector<MissileSprite*> missiles;
    std::vector<ParticleSprite*> systems;
    std::vector<uint16_t> surface;
    uint32_t now = 10000;
};

void BuildWorld() {
    ResetWorldObjectsState();
    EmptyObjectPools();
    ResetMapState();
    TerrainState& map = GetTerrainState();
    map.view = std::make_unique<MapView>();
    MapView& v = *GetMapView();
    v.mapWidth = v.mapHeight = MapSize;
    v.viewWidth = SurfaceWidth;
    v.viewHeight = SurfaceHeight;
    v.viewCellsWide = 25;
    v.viewCellsHigh = 25;
    v.ready = 1;
    CreatePassGrid(map.view.get(), MapSize, MapSize);
    CreateObjectRegistry();
    CreateSpriteManager(MapSize);
    SeedGameRandom(7);
    GetProgramOptions().options.visualEffects = 3;  // full detail
    GetWorldObjectsState().frameSlowness = 0;
    BuildTrajectoryTables();
    SetGameClock(10000);
}

// Particle systems spread over the view and missiles between cells of the map, each remade in
// its slot when it ends.
int SystemX(size_t i) {
    // The result lies between 40 and 739, inside the 800-pixel surface. System 20 gets 740 % 700 =
    // 40, plus 40, which is 80.
    return 40 + static_cast<int>(i * 37) % 700;
}
int SystemY(size_t i) {
    // The result lies between 40 and 539. System 20 gets 1060 % 500 = 60, plus 40, which is 100.
    return 40 + static_cast<int>(i * 53) % 500;
}
// Passes the same values as the SpawnVisualEffect call in BuildScene, so a remade system returns
// to its old place with its old kind. Change both together, or the load drifts as systems are
// replaced.
void RemakeSystem(ParticleSprite* p, size_t i) {
    p->InitParticleSprite(SystemX(i), SystemY(i), 32, 0x7F, 1, 1, PixelParticles,
                          static_cast<int>(i % 3), 0, 0, 0, 1, -1);
}
void RemakeMissile(MissileSprite* m, size_t i) {
    const int from = static_cast<int>(i % 20);
    m->InitMissileAtCell(MissileCode, nullptr, 20 + from, 20, 0, 0, 0, -1, 1, from, 3, 0);
    m->LaunchMissile();
}

// Stops at the first null from a pool and returns false with the scene half filled. The caller
// then tears the world down, which is why nothing is released here.
bool BuildScene(Scene& scene) {
    BuildWorld();
    for (int i = 0; i < Missiles; ++i) {
        MissileSprite* m = AllocMissileEx(MissileCode, nullptr, 2 + i % 5, 1 + i % 3, 0, 0, 0, -1,
                                          1, i % 20, i % 20, 0);
        if (m == nullptr) return false;
        m->LaunchMissile();
        scene.missiles.push_back(m);
    }
    for (size_t i = 0; i < Systems; ++i) {
        ParticleSprite* p =
            SpawnVisualEffect(SystemX(i), SystemY(i), 32, 0x7F, 1, 1, PixelParticles,
                              static_cast<int>(i % 3), 0, 0, 0, 1, -1);
        if (p == nullptr) return false;
        scene.systems.push_back(p);
    }
    // Cleared only this once. StepFrame draws over the pixels of earlier frames, so clearing a
    // surface is not part of the measured time.
    scene.surface.assign(static_cast<size_t>(SurfaceWidth) * SurfaceHeight, 0);
    return true;
}

// Advances the clock by 25, draws everything and only then steps it, so a frame shows the state
// the previous step left behind.
void StepFrame(Scene& scene, bool is555) {
    scene.now += 25;
    SetGameClock(scene.now);
    const SpriteRect clip{0, 0, SurfaceWidth, SurfaceHeight};
    for (MissileSprite* m : scene.missiles) m->DrawSprite(&clip);
    for (ParticleSprite* p : scene.systems) {
        p->DrawParticlePixels(scene.surface.data(), SurfaceWidth, clip, is555);
        p->DrawSprite(&clip);
    }
    for (size_t i = 0; i < scene.systems.size(); ++i) {
        // A false result means the system has ended. It is removed first and then set up again in
        // the same object, so the pointer in the scene stays valid and the number of systems does
        // not change.
        if (scene.systems[i]->StepSprite(scene.now)) continue;
        scene.systems[i]->RemoveSprite();
        RemakeSystem(scene.systems[i], i);
    }
    for (size_t i = 0; i < scene.missiles.size(); ++i) {
        if (scene.missiles[i]->StepMissile(scene.now)) continue;
        scene.missiles[i]->RemoveSprite();
        RemakeMissile(scene.missiles[i], i);
    }
}

void TearDownWorld() {
    GetObjectRegistry()->Clear();
    GetSpriteManager()->ClearSpriteRows();
    EmptyObjectPools();
    ResetWorldObjectsState();
    ResetMapState();
}

// Arg: 0 the 5-6-5 layout, 1 the 5-5-5 layout.
void BM_MissilesAndParticlesFrame(benchmark::State& state) {
    Scene scene;
    if (!BuildScene(scene)) {
        state.SkipWithError("the pools gave no missile or particle system");
        TearDownWorld();
        return;
    }
    const bool is555 = state.range(0) != 0;
    for (int i = 0; i < 20; ++i) StepFrame(scene, is555);  // past the first allocations
    // Read after the warm-up frames, so neither building the scene nor the first growth of buffers
    // counts towards the allocations per iteration.
    const uint64_t before = allocations.load();
    for (auto _ : state) StepFrame(scene, is555);
    state.counters["allocs/iter"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    TearDownWorld();
}
BENCHMARK(BM_MissilesAndParticlesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
