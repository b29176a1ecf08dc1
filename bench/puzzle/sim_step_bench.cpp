// One 20 ms step of the puzzle (rules, physics, contacts, steering) with a full well, measured
// against the 20 ms budget of a step. The "budget" counter is the fraction of 20 ms one step
// takes; read it on the median row.
#include <benchmark/benchmark.h>

#include "puzzle/sim/rules.h"
#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/sound.h"

namespace {

constexpr double StepBudgetSeconds = 0.020;

// Ten settled rows of six blocks, no two neighbours of one colour, and a piece above them.
void FillWell() {
    ResetSim();
    ResetMixer();
    SetUpPhysics();
    StartPuzzleGame(1);
    SimState& sim = Sim();
    sim.game.colourCount = 8;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 6; ++column) {
            CreateBody(SmallBlockTemplate, {5.0f + 2.0f * column, 0.99f + 2.0f * row, 0.0f},
                       Orientation{}, (column + 2 * row) % 5);
        }
    }
    sim.game.next = NextPiece{ShapeLine, {5, 6, 7}, 1};
    SpawnPiece({10.0f, 20.99f, 0.0f});
    for (int step = 0; step < 300; ++step) {
        sim.game.dropTimer = 500;
        PuzzleTick();
    }
}

void BM_PuzzleStepFullWell(benchmark::State& state) {
    FillWell();
    SimState& sim = Sim();
    PieceControls controls;
    int step = 0;
    for (auto _ : state) {
        sim.game.dropTimer = 500;  // no new piece: the well stays as full as it is
        controls.left = (step / 50) % 2 == 0;
        controls.right = !controls.left;
        controls.rotateRight = (step / 25) % 2 == 0;
        PuzzleTick();
        SteerPiece(controls);
        ++step;
    }
    state.counters["bodies"] = sim.bodyCount;
    state.counters["particles"] = sim.particleCount;
    state.counters["springs"] = sim.springCount;
    state.counters["budget"] =
        benchmark::Counter(StepBudgetSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_PuzzleStepFullWell)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
