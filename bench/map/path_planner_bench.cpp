// Routes per second of the grid search on generated 256 x 256 maps (open field, maze, islands),
// with the nodes expanded per route and the route length against the shortest possible
// (breadth-first search with the same step rules on the same grid).

#include <benchmark/benchmark.h>

#include <deque>
#include <random>
#include <vector>

#include "map/map_state.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "terrain/terrain_state.h"

namespace {

// Measures grid path searches on generated maps and judges their routes against a plain
// breadth-first search. MakeMap fills the shared terrain state, labels the connected areas and
// draws start and goal pairs that lie in the same area. The planner then searches all the pairs in
// the timed loop, working on that shared state, so the map must be made first. Route quality is
// checked on a sample after the loop, outside the measured time.
constexpr int N = 256;

// Picks the terrain class of one cell. The random draw happens only in the branches that need it,
// so the order in which cells are visited affects the map.
uint8_t ClassAt(int kind, int x, int y, std::mt19937& rng) {
    std::uniform_int_distribution<int> coin(0, 99);
    switch (kind) {
        case 0:  // open field with scattered rocks
            return coin(rng) < 10 ? 12 : 0;
        case 1:  // maze-like: walls every 8 cells with gaps
            // Wall columns stand at every eighth x and open where y % 32 is 0 to 2. At (8, 5)
            // there is a wall; (8, 33) is a gap, since 33 % 32 is 1.
            if (x % 8 == 0 && (y % 32) >= 3) return 12;
            if (y % 8 == 0 && (x % 40) >= 4 && coin(rng) < 80) return 12;
            return 0;
        default: {  // islands in water: ground units keep to their island's shores
            // Island centres lie at 32, 96, 160 and 224 on both axes, and d is the larger of the
            // two axis distances, which makes the islands square. From d = 22 to 25 the shore is
            // ragged: (54, 30) is land because 84 divides by 7, while (54, 32) is not.
            const int cx = (x / 64) * 64 + 32, cy = (y / 64) * 64 + 32;
            const int d = std::max(std::abs(x - cx), std::abs(y - cy));
            if (d < 22) return 0;
            return d < 26 && (x + y) % 7 == 0 ? 0 : 3;
        }
    }
}

bool Open(const PassGrid* g, int x, int y) {
    return CanEnterCellIgnoringUnits(g, x, y, 1, 0);
}

struct World {
    // Area number of each cell, indexed y * N + x; -1 marks a cell that cannot be entered.
    std::vector<int> component;
    std::vector<std::pair<PackedCell, PackedCell>> routes;
};

void MakeMap(int kind, World& world) {
    ResetMapState();
    auto& state = GetTerrainState();
    state.view = std::make_unique<MapView>();
    state.view->mapWidth = state.view->mapHeight = N;
    PassGrid* grid = CreatePassGrid(state.view.get(), N, N);
    // A fixed seed for each kind repeats the same map and routes from run to run.
    std::mt19937 rng(1000 + kind);
    for (int x = 1; x <= N - 2; ++x) {
        // terrainClass is indexed by x first, unlike component and dist, which are indexed by y
        // first.
        for (int y = 1; y <= N - 2; ++y) state.terrainClass[x * N + y] = ClassAt(kind, x, y, rng);
    }
    MarkTerrainObstacles(grid);
    state.terrainClassBuilt = true;
    // Components by the search's step rules, so that every route asked for exists.
    world.component.assign(N * N, -1);
    int next = 0;
    for (int sx = 1; sx < N - 1; ++sx) {
        for (int sy = 1; sy < N - 1; ++sy) {
            if (world.component[sy * N + sx] >= 0 || !Open(grid, sx, sy)) continue;
            std::deque<std::pair<int, int>> q{{sx, sy}};
            // Cells are labelled when queued, not when taken out, so none enters the queue twice.
            world.component[sy * N + sx] = next;
            while (!q.empty()) {
                auto [x, y] = q.front();
                q.pop_front();
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 1 || ny < 1 || nx > N - 2 || ny > N - 2) continue;
                        if (world.component[ny * N + nx] >= 0 || !Open(grid, nx, ny)) continue;
                        // A diagonal step is refused only if both cells beside it are closed; one
                        // open side is enough.
                        if (dx && dy && !Open(grid, nx, y) && !Open(grid, x, ny)) continue;
                        world.component[ny * N + nx] = next;
                        q.push_back({nx, ny});
                    }
                }
            }
            ++next;
        }
    }
    std::uniform_int_distribution<int> pos(1, N - 2);
    world.routes.clear();
    while (world.routes.size() < 10000) {
        const PackedCell s{int16_t(pos(rng)), int16_t(pos(rng))};
        const PackedCell g{int16_t(pos(rng)), int16_t(pos(rng))};
        const int c = world.component[s.y * N + s.x];
        // A closed goal needs no test of its own: its -1 cannot equal a start area of 0 or more.
        if (c < 0 || c != world.component[g.y * N + g.x] || s == g) continue;
        world.routes.push_back({s, g});
    }
}

// Counts steps, with a diagonal costing the same as a straight one: on open ground (10, 10) to
// (14, 12) takes 4. Returns 0 when start and goal are equal and -1 when no route exists.
int Shortest(const PassGrid* grid, PackedCell s, PackedCell g) {
    std::vector<int> dist(N * N, -1);
    std::deque<PackedCell> q{s};
    dist[s.y * N + s.x] = 0;
    while (!q.empty()) {
        const PackedCell c = q.front();
        q.pop_front();
        if (c == g) return dist[c.y * N + c.x];
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int nx = c.x + dx, ny = c.y + dy;
                if (nx < 1 || ny < 1 || nx > N - 2 || ny > N - 2 || dist[ny * N + nx] >= 0)
                    continue;
                if (!Open(grid, nx, ny)) continue;
                if (dx && dy && !Open(grid, nx, c.y) && !Open(grid, c.x, ny)) continue;
                dist[ny * N + nx] = dist[c.y * N + c.x] + 1;
                q.push_back({int16_t(nx), int16_t(ny)});
            }
        }
    }
    return -1;
}

void BM_PlanRoutes(benchmark::State& state) {
    World world;
    MakeMap(static_cast<int>(state.range(0)), world);
    PathPlanner planner;
    InitPathPlanner(planner, nullptr);
    uint64_t routes = 0, nodes = 0, failed = 0;
    for (auto _ : state) {
        for (const auto& [s, g] : world.routes) {
            uint16_t length = 0;
            if (!FindPathGrid(planner, s, g, false, nullptr, 0, length, 0)) ++failed;
            // The statistics cover the last search only, so they are read before the next one;
            // failed searches count too.
            nodes += GetLastSearchStatistics().nodesExpanded;
            ++routes;
        }
    }
    // Length against the shortest on a sample of the routes.
    double ratio = 0;
    int sampled = 0;
    // Every 50th of the 10,000 routes gives 200 samples, as each check allocates and fills a
    // distance table for the whole map.
    for (size_t i = 0; i < world.routes.size(); i += 50) {
        const auto& [s, g] = world.routes[i];
        uint16_t length = 0;
        if (!FindPathGrid(planner, s, g, false, nullptr, 0, length, 0)) continue;
        const int shortest = Shortest(GetPassGrid(), s, g);
        if (shortest > 0) {
            ratio += double(length) / shortest;
            ++sampled;
        }
    }
    state.counters["routes_per_s"] =
        benchmark::Counter(double(routes), benchmark::Counter::kIsRate);
    state.counters["nodes_per_route"] = double(nodes) / double(routes);
    state.counters["failed_share"] = double(failed) / double(routes);
    state.counters["length_ratio"] = sampled ? ratio / sampled : 0;
    state.SetLabel(state.range(0) == 0 ? "open field" : state.range(0) == 1 ? "maze" : "islands");
}
// One iteration is enough, since it already plans all 10,000 routes.
BENCHMARK(BM_PlanRoutes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
