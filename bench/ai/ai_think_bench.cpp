// Think steps of six computer players on a 128 x 128 battle with a keep and 80 soldiers each
// (480 units): the time of one AIManagerTick (one player thinks), mean and worst. Target: the
// worst tick at most 2 ms of the thread's CPU time (bench/ai/think_timing.h).
//
// The ground is laid in tiles as a scenario's load lays it (grass, with squares of water and rock
// scattered away from the starts), and the path cost grid and the sector graph are built from
// those tiles by the battle start's own step, so that the path searches the computer players
// start meet the map a game gives them.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "ai/ai_state.h"
#include "ai/manager/ai_manager.h"
#include "ai/sectors/sector_graph.h"
#include "bench/ai/think_timing.h"
#include "bench/ai/world_paths_hash.h"
#include "bench/bench_ratio.h"
#include "frame/system/random_numbers.h"
#include "interface/campaign_map_links.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "scenario/battle/battle_screen_steps.h"
#include "terrain/paths/path_planner.h"
#include "tests/world/world_builder.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"

namespace {

using tess::bytes::FourCC;

void SetArmy(const char* code, int hp, int damage, int range, bool worker) {
    ArmyTypeRecord* t = FindArmyType(FourCC(code));
    t->SetI16(ArmyField::MaxHitPoints, static_cast<int16_t>(hp));
    t->SetI16(ArmyField::Damage, static_cast<int16_t>(damage));
    t->SetI16(ArmyField::Range, static_cast<int16_t>(range));
    t->SetU16(ArmyField::TargetClass, 1);
    if (worker) t->SetU16(ArmyField::Abilities, 50);
}

// The ground's tiles as the sample terrain defines them: terrain kind, passability and height.
enum BenchTile : int16_t { Grass, Meadow, Water, Rock, BenchTileCount };

void DefineTile(MapView& view, BenchTile slot, const char* code, uint8_t kind, uint8_t passability,
                uint8_t height) {
    TileDefinition& tile = view.tiles[static_cast<size_t>(slot)];
    tile.code = FourCC(code);
    tile.footprint = 0;
    tile.frameCount = 1;
    for (TileCell& cell : tile.cells) cell = TileCell{height, kind, passability, 0};
}

uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

// Grass round the starts, as the sample battles leave them; elsewhere meadow with one square in
// eleven water and one in thirteen rock, which no ground unit crosses.
void LayBattleTiles(const int (&starts)[6][2]) {
    MapView& view = *GetMapView();
    ResetMapGrid(&view);
    DefineTile(view, Grass, "TGR1", 0, 1, 1);
    DefineTile(view, Meadow, "TGR2", 1, 1, 1);
    DefineTile(view, Water, "TWA1", 3, 1, 0);
    DefineTile(view, Rock, "TRK1", 10, 0, 4);
    view.tileCount = BenchTileCount;
    for (int row = 0; row < MapSquareRows(&view); ++row) {
        for (int column = 0; column < MapSquareColumns(&view); ++column) {
            const int x = column * CellsPerSquare + 5, y = row * CellsPerSquare + 5;
            bool nearStart = false;
            for (const auto& s : starts) {
                nearStart = nearStart || (std::abs(s[0] - x) < 25 && std::abs(s[1] - y) < 25);
            }
            const uint32_t h = Mix(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
            BenchTile tile = nearStart ? Grass : h % 11 == 0 ? Water : h % 13 == 0 ? Rock : Meadow;
            SetMapTile(&view, column * CellsPerSquare, row * CellsPerSquare, tile);
        }
    }
}

void BM_AIManagerTick(benchmark::State& state) {
    tess::clock::ManualClock clock(100000);
    tess::clock::InstallClock(&clock);
    SeedGameRandom(1234);
    ResetSidesState();
    ResetAIState();
    auto world = std::make_unique<world_test::WorldBuilder>(128);
    world->AddArmyType("AHWX", 0);
    world->AddArmyType("AHSX", 0);
    world->AddArmyType("AHAX", 0);
    world->AddBuildingType("BKH0", 3, 3);
    world->AddBuildingType("BBHX", 2, 2);
    SetArmy("AHWX", 40, 5, 0, true);
    SetArmy("AHSX", 120, 20, 0, false);
    SetArmy("AHAX", 60, 8, 20, false);
    for (const char* code : {"BKH0", "BBHX", "AHWX", "AHSX", "AHAX", "PHAX"}) {
        DependencyRecord r;
        r.race = 0;
        r.objectCode = FourCC(code);
        GetTypeTablesState().buildings.dependencies.push_back(r);
    }
    screensteps::SetGameRunState(2);
    const int starts[6][2] = {{16, 16}, {64, 16}, {110, 16}, {16, 110}, {64, 110}, {110, 110}};
    for (int side = 0; side < 6; ++side) {
        SetSidePresent(side, true);
        SetSideComputerControlled(side, true);
        SideRecord* r = GetSideRecord(side);
        r->race = 0;
        r->aiLevel = 5;
        r->startX = starts[side][0];
        r->startY = starts[side][1];
        r->stocks = {500, 500, 500, 500};
    }
    LayBattleTiles(starts);
    CreateAIManager();
    for (int side = 0; side < 6; ++side) {
        const int x = starts[side][0], y = starts[side][1];
        world->AddBuilding("BKH0", side, x, y);
        for (int i = 0; i < 80; ++i) world->AddUnit("AHSX", side, x - 8 + i % 16, y + 3 + i / 16);
    }
    // The battle world starts without a sector graph; the start's rebuild of the cost grid makes
    // it on the loaded map.
    FreeSectorGraph();
    RebuildPathCostGrid();
    thinktiming::TickTimes ticks;
    for (auto _ : state) {
        clock.Advance(250);
        ticks.Time([] { AIManagerTick(); });
    }
    ticks.Report(state);
    worldpaths::PrintUnitPathsHash("six-keep think");
    FreeAIManager();
    GetTypeTablesState().buildings.dependencies.clear();
    world.reset();
    tess::clock::InstallClock(nullptr);
}
BENCHMARK(BM_AIManagerTick)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    thinktiming::PrintTickLines(reporter, "BM_AIManagerTick", "six-keep think");
    benchmark::Shutdown();
    return 0;
}
