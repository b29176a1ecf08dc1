// The list file beside the old archive: the number N of names on its first line, then N member
// names, each also the name of its replacement file in the tool's folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archivetool/failure.h"
#include "archivetool/file_io.h"

namespace rsq {

inline constexpr std::uint32_t MaxListedMembers = 32767;
// A member name fills at most the 256-byte name field with its terminating zero; no line of the
// list file (the count line included) needs to be longer.
inline constexpr std::size_t MaxListLineLength = 255;

struct MemberListFile {
    std::vector<ToolFile> members;  // in file order; a later name wins over an earlier one
};

// The list file's name: the old archive's name with its last three characters made "xxx".
// False when the name is shorter than three characters.
bool ListFileNameFor(std::string_view oldArchiveName, std::string& listName);

// Strips the line ending (CR LF or LF) that a line read from the list file may still carry.
std::string_view StripLineEnd(std::string_view line);

// Reads the count line: a decimal number from 1 to MaxListedMembers, blanks around it allowed.
// On failure `why` says what is wrong.
bool ParseListCount(std::string_view line, std::uint32_t& count, std::string& why);

// A name is used as a file name in the tool's folder, so it must stay there: no separator, no
// "..", no control character, not empty.
bool CheckMemberName(std::string_view name, std::string& why);

// Reads the list file that belongs to the old archive named `oldArchiveName`.
bool ReadListFile(std::string_view toolFolder, std::string_view oldArchiveName,
                  MemberListFile& list, Failure& failure);

}  // namespace rsq
