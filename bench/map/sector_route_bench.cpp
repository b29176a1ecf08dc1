// Routes of about 200 cells planned through the sector graph on 256 x 256 maps (open field and
// maze) against the grid search alone, the rebuild of the graph for one building, and the
// refresh of the strength map with 2,000 sprites. Targets: a route under 1 ms (4 % of the
// 25 ms tick), a rebuild under 0.2 ms, a refresh under 2.5 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <vector>

#include "ai/sectors/sector_graph.h"
#include "bench/bench_ratio.h"
#include "map/map_state.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "terrain/terrain_state.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace {

constexpr int N = 256;
constexpr int RouteCount = 200;

uint8_t ClassAt(int kind, int x, int y, std::mt19937& rng) {
    std::uniform_int_distribution<int> coin(0, 99);
    if (kind == 0) return coin(rng) < 10 ? 12 : 0;  // open field with scattered rocks
    // Maze-like: walls every 8 cells with gaps.
    if (x % 8 == 0 && (y % 32) >= 3) return 12;
    if (y % 8 == 0 && (x % 40) >= 4 && coin(rng) < 80) return 12;
    return 0;
}

bool Open(const PassGrid* g, int x, int y) {
    return CanEnterCellIgnoringUnits(g, x, y, 1, 0);
}

std::vector<std::pair<PackedCell, PackedCell>> g_routes;

// The map of a kind with its sector graph, and routes of 190 to 210 cells (Chebyshev) between
// cells that are connected.
void MakeMap(int kind) {
    FreeSectorGraph();
    ResetMapState();
    auto& state = GetTerrainState();
    state.view = std::make_unique<MapView>();
    state.view->mapWidth = state.view->mapHeight = N;
    PassGrid* grid = CreatePassGrid(state.view.get(), N, N);
    std::mt19937 rng(2000 + kind);
    for (int x = 1; x <= N - 2; ++x) {
        for (int y = 1; y <= N - 2; ++y) state.terrainClass[x * N + y] = ClassAt(kind, x, y, rng);
    }
    MarkTerrainObstacles(grid);
    state.terrainClassBuilt = true;
    BuildSectorGraph();
    std::vector<int> component(N * N, -1);
    int next = 0;
    for (int sx = 1; sx < N - 1; ++sx) {
        for (int sy = 1; sy < N - 1; ++sy) {
            if (component[sy * N + sx] >= 0 || !Open(grid, sx, sy)) continue;
            std::deque<std::pair<int, int>> q{{sx, sy}};
            component[sy * N + sx] = next;
            while (!q.empty()) {
                auto [x, y] = q.front();
                q.pop_front();
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 1 || ny < 1 || nx > N - 2 || ny > N - 2) continue;
                        if (component[ny * N + nx] >= 0 || !Open(grid, nx, ny)) continue;
                        if (dx && dy && !Open(grid, nx, y) && !Open(grid, x, ny)) continue;
                        component[ny * N + nx] = next;
                        q.push_back({nx, ny});
                    }
                }
            }
            ++next;
        }
    }
    std::uniform_int_distribution<int> pos(1, N - 2);
    g_routes.clear();
    while (static_cast<int>(g_routes.size()) < RouteCount) {
        const PackedCell s{int16_t(pos(rng)), int16_t(pos(rng))};
        const PackedCell g{int16_t(pos(rng)), int16_t(pos(rng))};
        const int d = std::max(std::abs(s.x - g.x), std::abs(s.y - g.y));
        const int c = component[s.y * N + s.x];
        if (d < 190 || d > 210 || c < 0 || c != component[g.y * N + g.x]) continue;
        g_routes.push_back({s, g});
    }
}

const char* KindLabel(int64_t kind) {
    return kind == 0 ? "open field" : "maze";
}

// PlanPath as an order calls it: the flood, the region chain and the first leg.
void BM_PlanPath(benchmark::State& state) {
    MakeMap(static_cast<int>(state.range(0)));
    PathPlanner planner;
    InitPathPlanner(planner, nullptr);
    size_t i = 0;
    uint64_t failed = 0, routes = 0;
    for (auto _ : state) {
        const auto& [s, g] = g_routes[i++ % g_routes.size()];
        uint16_t length = 0;
        if (!PlanPath(planner, s, g, nullptr, 0, length, false, 0)) ++failed;
        ++routes;
    }
    state.counters["failed_share"] = double(failed) / double(routes);
    state.SetLabel(KindLabel(state.range(0)));
}
BENCHMARK(BM_PlanPath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole route: PlanPath and every later leg, as the walk asks for them.
void BM_PlanWholeRoute(benchmark::State& state) {
    MakeMap(static_cast<int>(state.range(0)));
    PathPlanner planner;
    InitPathPlanner(planner, nullptr);
    size_t i = 0;
    uint64_t legs = 0, routes = 0, failed = 0;
    for (auto _ : state) {
        const auto& [s, g] = g_routes[i++ % g_routes.size()];
        uint16_t length = 0;
        bool ok = PlanPath(planner, s, g, nullptr, 0, planner.length, false, 0);
        ++legs;
        while (ok && planner.waypointIndex != 0) {
            planner.nextIndex = planner.length;  // the leg walked to its end
            ok = PlanNextLeg(planner, length);
            ++legs;
        }
        if (!ok) ++failed;
        ++routes;
    }
    state.counters["legs_per_route"] = double(legs) / double(routes);
    state.counters["failed_share"] = double(failed) / double(routes);
    state.SetLabel(KindLabel(state.range(0)));
}
BENCHMARK(BM_PlanWholeRoute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: one grid search from start to goal, without the graph and without limit.
void BM_FindPathGrid(benchmark::State& state) {
    MakeMap(static_cast<int>(state.range(0)));
    PathPlanner planner;
    InitPathPlanner(planner, nullptr);
    size_t i = 0;
    uint64_t failed = 0, routes = 0;
    for (auto _ : state) {
        const auto& [s, g] = g_routes[i++ % g_routes.size()];
        uint16_t length = 0;
        if (!FindPathGrid(planner, s, g, false, nullptr, 0, length, 0)) ++failed;
        ++routes;
    }
    state.counters["failed_share"] = double(failed) / double(routes);
    state.SetLabel(KindLabel(state.range(0)));
}
BENCHMARK(BM_FindPathGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A building's footprint of 3 x 3 cells changed: its blocks and their neighbours' links.
void BM_RebuildSectorsOneBuilding(benchmark::State& state) {
    MakeMap(0);
    int i = 0;
    for (auto _ : state) {
        const int x = 20 + (i * 37) % 200, y = 20 + (i * 53) % 200;
        RebuildSectors(x, y, 3, 3);
        ++i;
    }
}
BENCHMARK(BM_RebuildSectorsOneBuilding)->Unit(benchmark::kMillisecond);

// 2,000 sprites spread over the map: units and buildings of six sides, and features.
void BM_UpdateSectorStrength(benchmark::State& state) {
    MakeMap(0);
    ResetWorldObjectsState();
    EmptyObjectPools();
    ObjectRegistry* registry = CreateObjectRegistry();
    CreateSpriteManager(N);
    for (int s = 0; s < 7; ++s) SetSidePresent(s, true);
    int made = 0;
    for (int i = 0; i < 2000; ++i) {
        const int side = i % 6;
        UnitSprite* sprite = AllocUnitSprite(tess::bytes::FourCC("AHXX"), 0, 0, 0, -1);
        if (sprite == nullptr) break;
        UnitRecord record;
        record.SetI16(unit_record::HitPoints, 40);
        record.SetI16(unit_record::MaxHitPoints, 40);
        record.SetI16(unit_record::Speed, 20);
        Unit* u = AllocUnit(record, static_cast<int16_t>(side), sprite,
                            registry->AllocObjectId(side), 0, 0);
        if (u == nullptr) break;
        sprite->PlaceSpriteAtTile(1 + (i * 7) % (N - 2), 1 + (i * 13) % (N - 2), u);
        ++made;
    }
    // The unit pool holds fewer: buildings of the six sides make up the rest.
    for (int i = 0; made < 2000; ++i) {
        const int side = i % 6;
        BuildingSprite* sprite = AllocBuildingSprite(tess::bytes::FourCC("BKXX"), 0, 0, 0, -1);
        if (sprite == nullptr) break;
        Building* b = AllocBuilding(BuildingRecord{}, static_cast<int16_t>(side), sprite,
                                    static_cast<uint32_t>(registry->AllocObjectId(side)));
        if (b == nullptr) break;
        registry->RegisterObject(b);
        sprite->PlaceSpriteAtTile(1 + (i * 11 + 3) % (N - 2), 1 + (i * 17 + 5) % (N - 2), b);
        ++made;
    }
    // Features fill the rows up to 2,000 sprites: walked, not counted.
    for (int i = 0; made < 2000; ++i) {
        FeatureSprite* sprite = AllocFeatureSprite(tess::bytes::FourCC("FTRE"), 0, 0, 0, -1);
        if (sprite == nullptr) break;
        Feature* f = AllocFeature(NeutralSide, sprite);
        if (f == nullptr) break;
        sprite->PlaceSpriteAtTile(1 + (i * 19 + 7) % (N - 2), 1 + (i * 23 + 9) % (N - 2), f);
        ++made;
    }
    for (auto _ : state) {
        GetSectorGraph()->nextStrengthRefresh = tess::clock::TimeGetTime() - 1;
        UpdateSectorStrength();
    }
    state.counters["sprites"] = made;
    GetObjectRegistry()->Clear();
    GetSpriteManager()->ClearSpriteRows();
    EmptyObjectPools();
    ResetWorldObjectsState();
    for (int s = 0; s < 7; ++s) SetSidePresent(s, false);
}
BENCHMARK(BM_UpdateSectorStrength)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The benchmarks of one function share a name: the reporter keeps the last argument's run,
    // the maze, which is the harder case.
    benchratio::PrintRatios(reporter, {{"PlanPath / FindPathGrid (maze)", "BM_PlanPath",
                                        "BM_FindPathGrid", 0, true, false}});
    auto target = [&](const char* label, const char* name, double limitSeconds) {
        const double s = reporter.Seconds(name);
        benchratio::PrintRatio(label, s < 0 ? -1 : s / limitSeconds, 1.0, true);
    };
    target("PlanPath 200-cell route / 1 ms", "BM_PlanPath", 0.001);
    target("RebuildSectors one building / 0.2 ms", "BM_RebuildSectorsOneBuilding", 0.0002);
    target("UpdateSectorStrength 2000 sprites / 2.5 ms", "BM_UpdateSectorStrength", 0.0025);
    benchmark::Shutdown();
    return 0;
}
