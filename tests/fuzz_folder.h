// A folder of a fuzz target's own for the files it hands its reader: made once in the temporary
// folder ($TMPDIR, which scripts/run-fuzz points at memory where the machine has some: a file
// rewritten on disk for every run costs milliseconds) and removed when the target ends.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzfolder {

inline std::string Make(const char* name) {
    static std::string folder;
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!folder.empty() || !::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

}  // namespace fuzzfolder
