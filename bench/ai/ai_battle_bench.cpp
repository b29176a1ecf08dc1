// Computer players in the sample battles, run by the headless runner on the built sample install.
//
// BM_SixSideThink: "Crowns at War" (six computer sides on 192 x 192) brought mid-battle from a
// fixed seed; between two measured think steps the battle runs on for 500 ms of game time (the
// battle's own think steps included). Reported: the mean and worst time of one AIManagerTick
// (one player thinks) and think steps per second of think time. Target: the worst tick at most
// 2 ms of the thread's CPU time (bench/ai/think_timing.h), so that a battle never stutters on a
// computer player's think.
//
// BM_SkirmishGameOverRealTime: the sample skirmish fought to its end; game time over real time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "ai/manager/ai_manager.h"
#include "bench/ai/think_timing.h"
#include "bench/ai/world_paths_hash.h"
#include "bench/bench_ratio.h"
#include "sample/scenario/ai_scenarios.h"
#include "tests/support/headless_battle.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

void BM_SixSideThink(benchmark::State& state) {
    headless::HeadlessBattle battle;
    headless::BattleOptions options;
    options.scenario = samplescenario::ComputerCrownsName;
    options.seed = 4242;
    if (!battle.Start(options)) {
        state.SkipWithError(battle.Result().report.c_str());
        return;
    }
    // Mid-battle: the armies are out and the first fights have begun.
    battle.RunFor(90 * 1000);
    thinktiming::TickTimes ticks;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 20; ++i) battle.Step();
        state.ResumeTiming();
        ticks.Time([] { AIManagerTick(); });
    }
    ticks.Report(state);
    worldpaths::PrintUnitPathsHash("six-side think");
    state.SetLabel(battle.CountsText());
}
BENCHMARK(BM_SixSideThink)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_SkirmishGameOverRealTime(benchmark::State& state) {
    double gameMs = 0, realMs = 0;
    bool decided = true;
    for (auto _ : state) {
        headless::HeadlessBattle battle;
        headless::BattleOptions options;
        options.scenario = samplescenario::SkirmishName;
        options.seed = 1234;
        if (!battle.Start(options)) {
            state.SkipWithError(battle.Result().report.c_str());
            return;
        }
        const auto begin = Clock::now();
        const headless::BattleResult& r = battle.RunUntilDecided(40 * 60 * 1000);
        realMs += MsSince(begin);
        gameMs += r.gameMs;
        decided = decided && r.decided;
    }
    state.counters["game_over_real"] = realMs > 0 ? gameMs / realMs : 0;
    state.counters["game_s"] = gameMs / 1000.0 / static_cast<double>(state.iterations());
    if (!decided) state.SetLabel("undecided");
}
BENCHMARK(BM_SkirmishGameOverRealTime)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    thinktiming::PrintTickLines(reporter, "BM_SixSideThink", "six-side think");
    benchmark::Shutdown();
    return 0;
}
