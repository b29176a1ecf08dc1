// Think steps of six computer players on a 128 x 128 battle with a keep and 80 soldiers each
// (480 units): the time of one AIManagerTick (one player thinks), mean and worst. Target: the
// worst tick at most 2 ms of the thread's CPU time (bench/ai/think_timing.h).

#include <benchmark/benchmark.h>

#include <memory>

#include "ai/ai_state.h"
#include "ai/manager/ai_manager.h"
#include "bench/ai/think_timing.h"
#include "bench/ai/world_paths_hash.h"
#include "bench/bench_ratio.h"
#include "frame/system/random_numbers.h"
#include "interface/not_yet_built.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "scenario/battle/battle_screen_steps.h"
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

void BM_AIManagerTick(benchmark::State& state) {
    tess::clock::ManualClock clock(100000);
    tess::clock::InstallClock(&clock);
    SeedGameRandom(1234);
    ResetSidesState();
    ResetAIState();
    auto world = std::make_unique<world_test::WorldBuilder>(128);
    world->SetTerrain([](int, int) { return 0; });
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
    CreateAIManager();
    for (int side = 0; side < 6; ++side) {
        const int x = starts[side][0], y = starts[side][1];
        world->AddBuilding("BKH0", side, x, y);
        for (int i = 0; i < 80; ++i) world->AddUnit("AHSX", side, x - 8 + i % 16, y + 3 + i / 16);
    }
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
