// Any bytes as the puzzle's colour, settings and score files and as "hwconfig.cfg", read by their
// readers: they may give the defaults; whatever they take is in its ranges, and writing it and
// reading it back gives the same file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "puzzle/io/data_files.h"
#include "puzzle/io/hwconfig.h"
#include "tests/fuzz_folder.h"

namespace {

// A plain write: the atomic replacement's flush to disk would make every run slow.
void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file ||
        (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()))
        std::abort();
    std::fclose(file);
}

template <typename Record, typename Read, typename Encode>
void Check(const std::string& path, Read read, Encode encode) {
    Record record;
    std::string problem;
    if (!read(record, path, &problem)) return;
    const std::vector<uint8_t> once = encode(record);
    WriteFile(path, once);
    Record back;
    if (!read(back, path, &problem) || encode(back) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        return fuzzfolder::Make("pelmoran-files-fuzz") + "/pelmoran.dat";
    }();
    const std::span<const uint8_t> bytes(data, size);
    std::string problem;
    ParseHwConfig(bytes, &problem);

    WriteFile(path, bytes);
    Check<BlockColours>(path, ReadColourFile, EncodeColourFile);
    WriteFile(path, bytes);
    Check<GameSettings>(path, ReadSettingsFile, EncodeSettingsFile);
    WriteFile(path, bytes);
    Check<ScoreTables>(path, ReadScoreFile, EncodeScoreFile);
    return 0;
}
