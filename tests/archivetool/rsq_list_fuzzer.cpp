// Any bytes as a whole list file, read by the tool's own list reader from a file in a folder of
// its own: the names it accepts stay within the name field and the folder, and nothing it reads
// grows beyond one line of a member name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archivetool/member_list.h"
#include "tests/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = fuzzfolder::Make("rsq-list-fuzz");
    const std::string path = folder + "/old.xxx";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    rsq::MemberListFile list;
    rsq::Failure failure;
    if (rsq::ReadListFile(folder, "old.rsq", list, failure)) {
        for (const rsq::ToolFile& member : list.members) {
            std::string why;
            if (member.name.size() > rsq::MaxListLineLength ||
                !rsq::CheckMemberName(member.name, why))
                __builtin_trap();
        }
    }
    return 0;
}
