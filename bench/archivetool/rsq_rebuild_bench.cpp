// Rebuilding an archive of about 1 GiB (1000 members, 10 of them replaced) with the rsq program,
// against copying the same file with cp on the same disk. Each iteration times both, one after
// the other; the reported time is the rebuild's and the counters give both and their ratio.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archivetool/archive_format.h"
#include "bench/bench_ratio.h"

extern char** environ;

namespace {

constexpr std::uint32_t MemberCount = 1000;
constexpr std::uint32_t MemberSize = 1u << 20;
constexpr std::uint32_t ReplacedEvery = 100;       // 10 of the 1000 members
constexpr std::uint32_t ReplacementGrowth = 1000;  // replacement files are this much larger

struct Fixture {
    std::string folder;

    bool Create() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/rsq-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return false;
        folder = pattern;
        std::filesystem::copy_file(RSQ_BINARY_PATH, folder + "/rsq");

        rsq::ArchiveHeader header;
        const char magic[] = "rsq File 1.00";
        std::copy(magic, magic + sizeof magic, header.text.begin());
        header.count = MemberCount;
        std::vector<rsq::ArchiveDirEntry> entries(MemberCount);
        std::uint64_t position = rsq::DirectoryEnd(MemberCount);
        std::string list = std::to_string(MemberCount / ReplacedEvery) + "\r\n";
        for (std::uint32_t i = 0; i < MemberCount; ++i) {
            const std::string name = "member" + std::to_string(i) + ".dat";
            std::copy(name.begin(), name.end(), entries[i].name.begin());
            entries[i].dataOffset = static_cast<std::uint32_t>(position);
            entries[i].dataSize = MemberSize;
            position += MemberSize;
            if (i % ReplacedEvery == 0) list += name + "\r\n";
        }
        header.totalSize = static_cast<std::uint32_t>(position);
        rsq::ByteWriter writer;
        rsq::WriteArchiveHeaderFields(writer, header);
        for (const auto& entry : entries) rsq::WriteArchiveDirEntryFields(writer, entry);

        std::ofstream archive(folder + "/old.rsq", std::ios::binary);
        archive.write(reinterpret_cast<const char*>(writer.Bytes().data()),
                      static_cast<std::streamsize>(writer.Bytes().size()));
        std::string data(MemberSize, '\0');
        for (std::uint32_t i = 0; i < MemberCount; ++i) {
            for (std::size_t j = 0; j < data.size(); j += 64)
                data[j] = static_cast<char>(i + j / 64);
            archive.write(data.data(), static_cast<std::streamsize>(data.size()));
        }
        if (!archive.flush()) return false;
        std::ofstream(folder + "/old.xxx", std::ios::binary) << list;
        const std::string replacement(MemberSize + ReplacementGrowth, 'R');
        for (std::uint32_t i = 0; i < MemberCount; i += ReplacedEvery) {
            std::ofstream(folder + "/member" + std::to_string(i) + ".dat", std::ios::binary)
                << replacement;
        }
        ::sync();
        return true;
    }

    ~Fixture() {
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
};

Fixture* TheFixture = nullptr;

struct ProgramTime {
    double wallSeconds = -1;  // negative when the program failed
    double cpuSeconds = 0;    // user and system time of the program itself
};

// Runs a program to its end and measures it.
ProgramTime TimeProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& text : arguments) argv.push_back(text.data());
    argv.push_back(nullptr);
    ProgramTime time;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return time;
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    const auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return time;
    time.wallSeconds = std::chrono::duration<double>(stop - start).count();
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    time.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return time;
}

void BM_RsqRebuildVersusCp(benchmark::State& state) {
    const std::string& folder = TheFixture->folder;
    ProgramTime copyTotal{0, 0};
    ProgramTime rebuildTotal{0, 0};
    static bool copyFirst = true;  // kept across repetitions
    for (auto _ : state) {
        // Each program starts with no dirty pages left by the other, so that neither pays for
        // the other's writeback; which one goes first alternates.
        const auto copy = [&] {
            ::sync();
            const ProgramTime time = TimeProgram({"cp", folder + "/old.rsq", folder + "/copy.rsq"});
            std::filesystem::remove(folder + "/copy.rsq");
            return time;
        };
        const auto rebuild = [&] {
            ::sync();
            const ProgramTime time = TimeProgram({folder + "/rsq", "new.rsq", "old.rsq"});
            std::filesystem::remove(folder + "/new.rsq");
            return time;
        };
        ProgramTime copyTime;
        ProgramTime rebuildTime;
        if (copyFirst) {
            copyTime = copy();
            rebuildTime = rebuild();
        } else {
            rebuildTime = rebuild();
            copyTime = copy();
        }
        copyFirst = !copyFirst;
        if (copyTime.wallSeconds < 0 || rebuildTime.wallSeconds < 0) {
            state.SkipWithError("cp or rsq failed");
            return;
        }
        state.SetIterationTime(rebuildTime.wallSeconds);
        copyTotal.wallSeconds += copyTime.wallSeconds;
        copyTotal.cpuSeconds += copyTime.cpuSeconds;
        rebuildTotal.wallSeconds += rebuildTime.wallSeconds;
        rebuildTotal.cpuSeconds += rebuildTime.cpuSeconds;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["CopySeconds"] = copyTotal.wallSeconds / iterations;
    state.counters["RebuildSeconds"] = rebuildTotal.wallSeconds / iterations;
    state.counters["Ratio"] = rebuildTotal.wallSeconds / copyTotal.wallSeconds;
    state.counters["CpuRatio"] = rebuildTotal.cpuSeconds / copyTotal.cpuSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(rsq::DirectoryEnd(MemberCount) +
                                                      std::uint64_t{MemberCount} * MemberSize));
}
BENCHMARK(BM_RsqRebuildVersusCp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Fixture fixture;
    if (!fixture.Create()) {
        std::fprintf(stderr, "cannot create the benchmark archive in %s\n", fixture.folder.c_str());
        return 1;
    }
    TheFixture = &fixture;
    benchratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The median over the repetitions of each repetition's rebuild time / cp time.
    benchratio::PrintRatio("rsq rebuild vs cp", reporter.Counter("BM_RsqRebuildVersusCp", "Ratio"),
                           1.05, true);
    benchmark::Shutdown();
    return 0;
}
