// One turn of the main loop with nothing to do (about two hundred a second: an idle turn waits
// up to 5 ms for the tick), and one 25 ms tick with nothing to do. The clock is a manual one, so
// the idle turn's wait advances it instead of waiting and the figures show the work itself.
#include <benchmark/benchmark.h>

#include "frame/archives/archive_manager.h"
#include "frame/clock/game_clock.h"
#include "graphics/display/display.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/window/null_window_system.h"
#include "program/entry.h"
#include "program/entry_state.h"
#include "program/main_loop.h"

namespace {

struct LoopSetup {
    tess::clock::ManualClock clock{1000};
    tess::window::NullWindowSystem windows{clock};
    tess::display::NullDisplayDevice screen;
    ProgramInstance instance;

    LoopSetup() {
        tess::clock::InstallClock(&clock);
        ResetProgramState();
        instance.windows = &windows;
        instance.displayDevice = &screen;
        SetProgramInstance(&instance);
        SetGameSpeed(3);
        ResetGameClock();
    }
    ~LoopSetup() {
        DeleteDisplay();
        ResetProgramState();
        tess::clock::InstallClock(nullptr);
    }
};

void BM_IdleLoopTurn(benchmark::State& state) {
    LoopSetup setup;
    int exitCode = 0;
    for (auto _ : state) {
        LoopTurn turn = RunLoopTurn(exitCode);
        benchmark::DoNotOptimize(turn);
    }
}
BENCHMARK(BM_IdleLoopTurn);

// The same with an open display: each turn asks the screen device for a newly presented frame,
// and the render thread presents one every 40 ms of the (manual) clock. No catalogue: the
// display then has only the screen and the spare picture.
tess::window::LResult QuietProc(tess::window::WindowHandle, uint32_t, tess::window::WParam,
                                tess::window::LParam) {
    return 0;
}

void BM_IdleLoopTurnWithDisplay(benchmark::State& state) {
    LoopSetup setup;
    ArchiveManager archives;
    Display* display = CreateDisplay();
    if (!display->InitDisplay("", 1, &archives, 0, &setup.instance, QuietProc, "IDI_TESSARUND",
                              "VTQClass", "Vornhalt Tessarund II", 1, 40, 0, nullptr)) {
        state.SkipWithError("the display did not open");
        return;
    }
    int exitCode = 0;
    for (auto _ : state) {
        LoopTurn turn = RunLoopTurn(exitCode);
        benchmark::DoNotOptimize(turn);
    }
}
BENCHMARK(BM_IdleLoopTurnWithDisplay);

void BM_GameTickNothingToDo(benchmark::State& state) {
    LoopSetup setup;
    for (auto _ : state) {
        setup.clock.Advance(1);
        benchmark::DoNotOptimize(GameTick(setup.clock.NowMs()));
    }
}
BENCHMARK(BM_GameTickNothingToDo);

}  // namespace

BENCHMARK_MAIN();
