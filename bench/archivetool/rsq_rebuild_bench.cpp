// Rebuilding an archive of about 1 GiB (1000 members, 10 of them replaced) with the rsq program,
// against a reference program that copies the same bytes to the same offsets of a new file with
// the kernel's copy (the directory, the unchanged runs of members, the replacement files) and
// against copying the old file with cp. The replaced members grow, so most of the new archive's
// data lies at other offsets within a page than in the old one, which cp's whole-file copy never
// pays for: the target is the layout copy's, cp's ratio is only printed. Each iteration times the
// three programs one after the other; the reported time is the rebuild's and the counters give
// the times and the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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

// The argument that makes this program the layout copy, in a process of its own like rsq.
constexpr char LayoutCopyArgument[] = "--layout-copy";

// Appends `length` bytes from `inOffset` of `in` to `out` with the kernel's copy.
bool KernelCopy(int in, std::uint64_t inOffset, int out, std::uint64_t length) {
    while (length > 0) {
        auto from = static_cast<off_t>(inOffset);
        const ssize_t copied = ::copy_file_range(
            in, &from, out, nullptr,
            static_cast<std::size_t>(std::min<std::uint64_t>(length, std::uint64_t{1} << 30)), 0);
        if (copied <= 0) return false;
        inOffset += static_cast<std::uint64_t>(copied);
        length -= static_cast<std::uint64_t>(copied);
    }
    return true;
}

// Writes `folder`/layout.rsq with the new archive's layout: a directory as long as the old one,
// then the members in order, each unchanged run of them from the old archive in one copy and
// each replaced member from its file.
int LayoutCopy(const std::string& folder) {
    const int in = ::open((folder + "/old.rsq").c_str(), O_RDONLY | O_CLOEXEC);
    const int out =
        ::open((folder + "/layout.rsq").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) return 1;
    const std::uint64_t directoryEnd = rsq::DirectoryEnd(MemberCount);
    if (!KernelCopy(in, 0, out, directoryEnd)) return 1;
    std::uint64_t runStart = directoryEnd;
    std::uint64_t runLength = 0;
    for (std::uint32_t i = 0; i < MemberCount; ++i) {
        if (i % ReplacedEvery != 0) {
            runLength += MemberSize;
            continue;
        }
        if (runLength > 0 && !KernelCopy(in, runStart, out, runLength)) return 1;
        runStart = directoryEnd + std::uint64_t{i + 1} * MemberSize;
        runLength = 0;
        const int member =
            ::open((folder + "/member" + std::to_string(i) + ".dat").c_str(), O_RDONLY | O_CLOEXEC);
        if (member < 0 || !KernelCopy(member, 0, out, MemberSize + ReplacementGrowth)) return 1;
        ::close(member);
    }
    if (runLength > 0 && !KernelCopy(in, runStart, out, runLength)) return 1;
    ::close(in);
    return ::close(out) == 0 ? 0 : 1;
}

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

void BM_RsqRebuildVersusCopies(benchmark::State& state) {
    const std::string& folder = TheFixture->folder;
    ProgramTime copyTotal{0, 0};
    ProgramTime layoutTotal{0, 0};
    ProgramTime rebuildTotal{0, 0};
    static int firstProgram = 0;  // kept across repetitions
    for (auto _ : state) {
        // Each program starts with no dirty pages left by another, so that none pays for
        // another's writeback; which one goes first rotates.
        const auto run = [&](std::vector<std::string> arguments, const std::string& output) {
            ::sync();
            const ProgramTime time = TimeProgram(std::move(arguments));
            std::filesystem::remove(folder + "/" + output);
            return time;
        };
        ProgramTime times[3];
        for (int k = 0; k < 3; ++k) {
            switch ((firstProgram + k) % 3) {
                case 0:
                    times[0] = run({"cp", folder + "/old.rsq", folder + "/copy.rsq"}, "copy.rsq");
                    break;
                case 1:
                    times[1] = run({std::filesystem::read_symlink("/proc/self/exe").string(),
                                    LayoutCopyArgument, folder},
                                   "layout.rsq");
                    break;
                default:
                    times[2] = run({folder + "/rsq", "new.rsq", "old.rsq"}, "new.rsq");
                    break;
            }
        }
        firstProgram = (firstProgram + 1) % 3;
        if (times[0].wallSeconds < 0 || times[1].wallSeconds < 0 || times[2].wallSeconds < 0) {
            state.SkipWithError("cp, the layout copy or rsq failed");
            return;
        }
        state.SetIterationTime(times[2].wallSeconds);
        for (auto [total, time] :
             {std::pair{&copyTotal, times[0]}, std::pair{&layoutTotal, times[1]},
              std::pair{&rebuildTotal, times[2]}}) {
            total->wallSeconds += time.wallSeconds;
            total->cpuSeconds += time.cpuSeconds;
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["CopySeconds"] = copyTotal.wallSeconds / iterations;
    state.counters["LayoutSeconds"] = layoutTotal.wallSeconds / iterations;
    state.counters["RebuildSeconds"] = rebuildTotal.wallSeconds / iterations;
    state.counters["Ratio"] = rebuildTotal.wallSeconds / layoutTotal.wallSeconds;
    state.counters["CpRatio"] = rebuildTotal.wallSeconds / copyTotal.wallSeconds;
    state.counters["CpuRatio"] = rebuildTotal.cpuSeconds / layoutTotal.cpuSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(rsq::DirectoryEnd(MemberCount) +
                                                      std::uint64_t{MemberCount} * MemberSize));
}
BENCHMARK(BM_RsqRebuildVersusCopies)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == LayoutCopyArgument) return LayoutCopy(argv[2]);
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
    // The medians over the repetitions of each repetition's rebuild time / reference time.
    benchratio::PrintRatio("rsq rebuild vs the same layout copied",
                           reporter.Counter("BM_RsqRebuildVersusCopies", "Ratio"), 1.05, true);
    benchratio::PrintRatio("rsq rebuild vs cp",
                           reporter.Counter("BM_RsqRebuildVersusCopies", "CpRatio"), 0, true);
    benchmark::Shutdown();
    return 0;
}
