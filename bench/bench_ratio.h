// Ratios of benchmarks against their references, measured in the same run.
//
// A benchmark program hands RunWithRatios the ratios it reports: after the runs it prints, for
// each, the measured benchmark's time divided by its reference's (the median when the runs are
// repeated, else the single run), beside the target, and a line saying whether the target is
// met. A ratio whose benchmarks did not both run is printed as missing, never left out.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

struct Ratio {
    std::string label;     // what the line says
    std::string measured;  // benchmark function names
    std::string reference;
    double target = 0;   // 0: no target, only printed
    bool atMost = true;  // the ratio must be at most the target, else at least
    // Throughput ratio: reference time / measured time (how much of the reference's speed the
    // measured one reaches) instead of measured time / reference time.
    bool throughput = false;
};

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            const std::string& name = run.run_name.function_name;
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (aggregate) {
                medians_[name] = seconds;
            } else {
                samples_[name].push_back(seconds);
            }
            for (const auto& [counter, value] : run.counters) {
                if (aggregate || counterMedians_[name].count(counter) == 0) {
                    counterMedians_[name][counter] = value.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median time of a benchmark in seconds, or a negative value when it did not run.
    double Seconds(const std::string& name) const {
        if (auto it = medians_.find(name); it != medians_.end()) return it->second;
        if (auto it = samples_.find(name); it != samples_.end() && !it->second.empty()) {
            return it->second.back();
        }
        return -1;
    }
    // A counter of a benchmark (its median over repetitions), or a negative value.
    double Counter(const std::string& name, const std::string& counter) const {
        auto it = counterMedians_.find(name);
        if (it == counterMedians_.end()) return -1;
        auto c = it->second.find(counter);
        return c == it->second.end() ? -1 : c->second;
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> samples_;
    std::map<std::string, std::map<std::string, double>> counterMedians_;
};

// Prints one ratio line; false when the ratio is missing or misses its target.
inline bool PrintRatio(const std::string& label, double ratio, double target, bool atMost) {
    if (ratio < 0) {
        std::printf("RATIO %-44s missing: a benchmark did not run\n", label.c_str());
        return false;
    }
    if (target <= 0) {
        std::printf("RATIO %-44s %8.2f\n", label.c_str(), ratio);
        return true;
    }
    const bool met = atMost ? ratio <= target : ratio >= target;
    std::printf("RATIO %-44s %8.2f  target %s %.2f  %s\n", label.c_str(), ratio,
                atMost ? "<=" : ">=", target, met ? "met" : "MISSED");
    return met;
}

inline void PrintRatios(const Reporter& reporter, const std::vector<Ratio>& ratios) {
    for (const Ratio& r : ratios) {
        const double measured = reporter.Seconds(r.measured);
        const double reference = reporter.Seconds(r.reference);
        double ratio = -1;
        if (measured > 0 && reference > 0) {
            ratio = r.throughput ? reference / measured : measured / reference;
        }
        PrintRatio(r.label, ratio, r.target, r.atMost);
    }
}

// Runs the program's benchmarks with the reporter above, then prints the ratios. Unless the
// command line says how often to repeat, every benchmark runs seven times with the runs of all
// of them shuffled together, and a ratio is of the medians: a shared machine that slows down
// for a few seconds then weighs on a measurement and its reference alike, instead of on
// whichever of the two ran then.
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    std::vector<char*> args(argv, argv + argc);
    bool repeats = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) repeats = true;
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    if (!repeats) args.insert(args.begin() + 1, {repetitions, interleaved, aggregates});
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter, ratios);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratio
