/*
 * Overwrites unsafe characters one for one, so the name keeps its length.
 */
#include "frame/system/safe_file_name.h"

#include <string_view>

void MakeSafeFileName(std::string& name) {
    constexpr std::string_view Unsafe = ".><*?|\\/%;:\"'";
    for (char& c : name) {
        if (Unsafe.find(c) != std::string_view::npos) c = '_';
    }
}
