// Feeds arbitrary bytes to the archive directory reader and to the list file's line checks.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "archivetool/archive_format.h"
#include "archivetool/member_list.h"

// Gives the same input to two readers in turn: first as an archive, header and then directory, and
// afterwards as list text cut into lines. Neither part depends on the other's result. A refusal is
// a normal end, while an accepted result that breaks a promise traps so that the fuzzer reports
// it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rsq::Failure failure;
    rsq::ArchiveHeader header;
    if (rsq::ParseArchiveHeader(data, size, size, "fuzz.rsq", header, failure)) {
        std::vector<rsq::ArchiveDirEntry> entries;
        if (rsq::ParseArchiveEntries(data + rsq::ArchiveHeaderSize, size - rsq::ArchiveHeaderSize,
                                     header, size, "fuzz.rsq", entries, failure)) {
            for (const rsq::ArchiveDirEntry& entry : entries) {
                // The sum is taken in 64 bits, since 32-bit values such as 0xFFFFFFFF and 2 would
                // wrap to 1 and look in range.
                if (std::uint64_t{entry.dataOffset} + entry.dataSize > size) __builtin_trap();
            }
        }
    }

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::uint32_t count = 0;
    std::string why;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // The +1 takes the line feed along, so even an empty line uses up a byte and the loop
        // ends.
        const std::string_view line = rsq::StripLineEnd(
            text.substr(0, end == std::string_view::npos ? text.size() : end + 1));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (first) {
            if (rsq::ParseListCount(line, count, why) &&
                (count == 0 || count > rsq::MaxListedMembers)) {
                __builtin_trap();
            }
            first = false;
        } else if (rsq::CheckMemberName(line, why) && (line.find('/') != std::string_view::npos ||
                                                       line.find('\\') != std::string_view::npos ||
                                                       line.find("..") != std::string_view::npos)) {
            __builtin_trap();
        }
    }
    return 0;
}
