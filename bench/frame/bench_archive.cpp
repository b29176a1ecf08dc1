// Opening an archive of 1000 members and reading every member, plain and scrambled, against
// reading the same bytes from one plain file. The throughput of each against the plain file's is
// printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "frame/archives/archive_manager.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

namespace {

constexpr int kMembers = 1000;

// Builds the three files from one set of generated bytes, so the benchmarks differ only in how
// those bytes are stored. The names and sizes stay in memory because the read loops need them to
// find each member and to cut the plain file into the same pieces.
struct Fixture {
    std::filesystem::path folder;
    std::string plainArchive, scrambledArchive, plainFile;
    std::vector<std::string> names;
    std::vector<uint32_t> sizes;
    uint64_t totalBytes = 0;

    Fixture() {
        // mkdtemp overwrites the X's in place, so the template has to be a named, writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessbench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        plainArchive = (folder / "Plain.rsq").string();
        scrambledArchive = (folder / "Scrambled.rsq").string();
        plainFile = (folder / "Plain.bin").string();
        std::vector<std::vector<uint8_t>> data;
        for (int i = 0; i < kMembers; ++i) {
            names.push_back("Member" + std::to_string(i) + ".dat");
            // The unsigned product wraps modulo 2^32, which spreads the sizes yet keeps them the
            // same on every run: member 0 gets 1024 bytes, member 1 gets 1024 + 3505 = 4529. The
            // largest possible size is 8191, so the readers' 8192-byte buffers hold any member.
            uint32_t size = 1024 + static_cast<uint32_t>((i * 2654435761u) % 7168);  // 1-8 KiB
            sizes.push_back(size);
            std::vector<uint8_t> d(size);
            for (uint32_t k = 0; k < size; ++k) d[k] = static_cast<uint8_t>(i + k * 13);
            data.push_back(std::move(d));
            totalBytes += size;
        }
        // Write takes names, sizes and totalBytes from the fixture, so the loop above must have
        // finished.
        Write(plainArchive, data, false);
        Write(scrambledArchive, data, true);
        std::vector<uint8_t> all;
        for (const auto& d : data) all.insert(all.end(), d.begin(), d.end());
        tess::files::WriteFileAtomically(plainFile, all.data(), all.size());
    }
    ~Fixture() {
        // With an error code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void Write(const std::string& path, const std::vector<std::vector<uint8_t>>& data,
               bool scrambled) {
        tess::bytes::ByteWriter out;
        // Data starts right after the header and the full directory, and offsets count from the
        // start of the file. With base B, members 0, 1 and 2 start at B, B + 1024 and B + 5553.
        uint32_t offset = static_cast<uint32_t>(ArchiveHeaderSize + kMembers * ArchiveDirEntrySize);
        WriteArchiveHeader(out, kMembers, static_cast<uint32_t>(offset + totalBytes));
        std::vector<std::vector<uint8_t>> stored = data;
        for (int i = 0; i < kMembers; ++i) {
            if (scrambled) {
                // A byte-for-byte substitution keeps the length, so the same sizes and offsets
                // serve both archives.
                for (uint8_t& b : stored[i]) b = ScrambleTable()[b];
            }
            ArchiveDirEntry e;
            e.dataOffset = offset;
            e.name = names[i];
            e.sourcePath = names[i];
            e.size = sizes[i];
            // The checksum covers the bytes as stored, so it has to follow the scrambling.
            e.checksum = ComputeArchiveChecksum(stored[i].data(), stored[i].size());
            e.scrambled = scrambled ? 1 : 0;
            WriteArchiveDirEntry(out, e);
            offset += sizes[i];
        }
        // Members must be written in directory order without gaps, or the offsets recorded above
        // would point at the wrong data.
        for (const auto& s : stored) out.Bytes(s.data(), s.size());
        tess::files::WriteFileAtomically(path, out.Buffer().data(), out.Size());
    }
};

// Built on the first call and shared by all three benchmarks; each calls it before its timed loop,
// so writing the files is not measured. The folder is removed at program exit.
Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void ReadWholeArchive(benchmark::State& state, const std::string& path) {
    Fixture& f = TheFixture();
    std::vector<uint8_t> buffer(8192);
    ArchiveManager am;
    for (auto _ : state) {
        // Starting the manager and opening the archive are inside the timed loop, so their cost is
        // part of the throughput.
        am.InitArchiveManager();
        int slot = am.OpenArchive(path, false, false);
        if (slot < 0) {
            state.SkipWithError("archive did not open");
            break;
        }
        for (int i = 0; i < kMembers; ++i) {
            int h = am.OpenArchiveEntryInSlot(slot, f.names[i]);
            am.ReadArchiveEntry(h, buffer.data(), f.sizes[i]);
            am.CloseArchiveEntry(h);
        }
        am.CloseArchiveSlot(slot);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalBytes));
}

void BM_ArchivePlainMembers(benchmark::State& state) {
    ReadWholeArchive(state, TheFixture().plainArchive);
}
void BM_ArchiveScrambledMembers(benchmark::State& state) {
    ReadWholeArchive(state, TheFixture().scrambledArchive);
}

// The same bytes in the same pieces from one plain file opened once.
void BM_OnePlainFile(benchmark::State& state) {
    Fixture& f = TheFixture();
    std::vector<uint8_t> buffer(8192);
    for (auto _ : state) {
        tess::files::File file;
        file.Open(f.plainFile, "rb");
        // Each read continues where the last one ended, which works because the file holds the
        // members in index order.
        for (int i = 0; i < kMembers; ++i) file.Read(buffer.data(), f.sizes[i]);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalBytes));
}

BENCHMARK(BM_OnePlainFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchivePlainMembers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveScrambledMembers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The two benchmark names must match the functions registered above; renaming one means
    // changing its string here too.
    benchratio::Ratio plain{"plain members, throughput vs one file",
                            "BM_ArchivePlainMembers",
                            "BM_OnePlainFile",
                            0.8,
                            false,
                            true};
    benchratio::Ratio scrambled{"scrambled members, throughput vs one file",
                                "BM_ArchiveScrambledMembers",
                                "BM_OnePlainFile",
                                0.6,
                                false,
                                true};
    return benchratio::RunWithRatios(argc, argv, {plain, scrambled});
}
