// The time one AIManagerTick takes, for the computer players' benches.
//
// A tick is timed twice: by the wall clock and by the CPU time of the thread that runs it. The
// worst tick is judged by the thread's CPU time: on a machine shared with other work the wall
// clock also counts the moments the scheduler gives the core to another process, which no think
// step causes or can avoid; the wall clock's worst is printed beside it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "bench/bench_ratio.h"

namespace thinktiming {

// The worst a single tick may take, in milliseconds of the thread's CPU time.
constexpr double WorstTickTargetMs = 2.0;

inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

class TickTimes {
public:
    template <class F>
    void Time(F tick) {
        const auto wallBegin = std::chrono::steady_clock::now();
        const double cpuBegin = ThreadCpuMs();
        tick();
        const double cpu = ThreadCpuMs() - cpuBegin;
        const double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBegin)
                .count();
        if (cpu > worst_) worst_ = cpu, worstAt_ = ticks_;
        worstWall_ = std::max(worstWall_, wall);
        total_ += cpu;
        ++ticks_;
    }

    double Mean() const { return ticks_ > 0 ? total_ / static_cast<double>(ticks_) : 0; }

    void Report(benchmark::State& state) const {
        state.counters["mean_ms"] = Mean();
        state.counters["worst_ms"] = worst_;
        state.counters["worst_wall_ms"] = worstWall_;
        state.counters["worst_at"] = static_cast<double>(worstAt_);  // which tick, from 0
        state.counters["thinks_per_s"] = Mean() > 0 ? 1000.0 / Mean() : 0;
    }

private:
    double worst_ = 0, worstWall_ = 0, total_ = 0;
    int64_t ticks_ = 0, worstAt_ = 0;
};

// The lines of a think bench: its worst tick against the target, its mean and the wall clock's
// worst for the record.
inline void PrintTickLines(const benchratio::Reporter& reporter, const std::string& benchmark,
                           const std::string& what) {
    benchratio::PrintRatio(what + " worst tick, CPU ms", reporter.Counter(benchmark, "worst_ms"),
                           WorstTickTargetMs, true);
    benchratio::PrintRatio(what + " mean tick, CPU ms", reporter.Counter(benchmark, "mean_ms"), 0,
                           true);
    benchratio::PrintRatio(what + " worst tick, wall ms",
                           reporter.Counter(benchmark, "worst_wall_ms"), 0, true);
}

}  // namespace thinktiming
