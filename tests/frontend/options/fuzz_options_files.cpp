// Any bytes as "Options.dat" and as "AdvancedOptions.dat", read by the option file readers: they
// may refuse them; a record they take is brought into its ranges as the start-up does, and
// writing it and reading it back gives the same record.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/options/options_writer.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "tests/fuzz_folder.h"

namespace {

template <typename Record, typename Read, typename Write>
void RoundTrip(const Record& record, Read read, Write write) {
    tess::bytes::ByteWriter writer;
    write(writer, record);
    tess::bytes::ByteReader reader(writer.Buffer().data(), writer.Size(), "written");
    Record back;
    if (!read(reader, back) || !(back == record)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        return fuzzfolder::Make("tess-options-fuzz") + "/Options.dat";
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    OptionsRecord options;
    std::string error;
    if (LoadOptionsFile(path, options, &error)) {
        ClampOptionsToRanges(options);
        RoundTrip(options, ReadOptionsRecord, WriteOptionsRecord);
    }
    AdvancedOptionsRecord advanced;
    if (LoadAdvancedOptionsFile(path, advanced, &error)) {
        RoundTrip(advanced, ReadAdvancedOptionsRecord, WriteAdvancedOptionsRecord);
    }
    return 0;
}
