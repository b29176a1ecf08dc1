// Any bytes as the puzzle's colour, settings and score files and as "hwconfig.cfg", read by their
// readers: they may give the defaults; whatever they take is in its ranges, and writing it and
// reading it back gives the same file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "puzzle/io/data_files.h"
#include "puzzle/io/hwconfig.h"

namespace {

template <typename Record, typename Read, typename Encode>
void Check(const std::string& path, Read read, Encode encode) {
    Record record;
    std::string problem;
    if (!read(record, path, &problem)) return;
    const std::vector<uint8_t> once = encode(record);
    if (!WriteFileAtomically(path, once)) std::abort();
    Record back;
    if (!read(back, path, &problem) || encode(back) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        char pattern[] = "/tmp/pelmoran-files-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made) + "/pelmoran.dat";
    }();
    const std::span<const uint8_t> bytes(data, size);
    std::string problem;
    ParseHwConfig(bytes, &problem);

    auto write = [&] {
        if (!WriteFileAtomically(path, bytes)) std::abort();
    };
    write();
    Check<BlockColours>(path, ReadColourFile, EncodeColourFile);
    write();
    Check<GameSettings>(path, ReadSettingsFile, EncodeSettingsFile);
    write();
    Check<ScoreTables>(path, ReadScoreFile, EncodeScoreFile);
    return 0;
}
