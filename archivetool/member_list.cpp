/*
 * Finds and reads the list of members to replace. ReadListFile derives the list's name from the
 * archive's name, takes the count from the first line, then reads that many names, checking each
 * before it is joined to the tool's folder. The small parsers return false with a reason in `why`,
 * and ReadListFile adds the file and line to it. Reading stops at the first bad line, and lines
 * after the announced names are not looked at.
 */
#include "archivetool/member_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace rsq {

bool ListFileNameFor(std::string_view oldArchiveName, std::string& listName) {
    if (oldArchiveName.size() < 3) return false;
    // The last three characters go whatever they are: "data.abc" gives "data.xxx", and a name of
    // just three characters gives "xxx".
    listName.assign(oldArchiveName.substr(0, oldArchiveName.size() - 3));
    listName += "xxx";
    return true;
}

std::string_view StripLineEnd(std::string_view line) {
    // The line feed must go first, since the carriage return stands before it. At most one of each
    // is removed.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool ParseListCount(std::string_view line, std::uint32_t& count, std::string& why) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    // Tested here because the digit loop would accept an empty line and leave the value at 0,
    // giving a less helpful message.
    if (line.empty()) {
        why = "the first line is empty, not the number of names";
        return false;
    }
    // For "99999" the value runs 9, 99, 999, 9999 and then stops at 32768, one above the limit.
    // Further digits keep it there, so no length of input can overflow it. Leading zeros do no
    // harm: "007" gives 7.
    std::uint64_t value = 0;
    for (char c : line) {
        if (c < '0' || c > '9') {
            why = "the first line \"" + Printable(line) + "\" is not a number";
            return false;
        }
        // Saturate: any value above the limit is refused below in the same way.
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'),
                                        std::uint64_t{MaxListedMembers} + 1);
    }
    if (value == 0 || value > MaxListedMembers) {
        // The line holds only digits by now, so it needs no Printable.
        why = "the number of names " + std::string(line) + " is not between 1 and " +
              std::to_string(MaxListedMembers);
        return false;
    }
    count = static_cast<std::uint32_t>(value);
    return true;
}

bool CheckMemberName(std::string_view name, std::string& why) {
    if (name.empty()) {
        why = "the name is empty";
        return false;
    }
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is refused too, although POSIX treats it as an ordinary character in a
        // file name.
        if (c == '/' || c == '\\') {
            why = "the name \"" + Printable(name) + "\" holds a path separator";
            return false;
        }
        if (byte < 0x20 || byte == 0x7f) {
            why = "the name \"" + Printable(name) + "\" holds a control character";
            return false;
        }
    }
    // Refused anywhere in the name, so "a..b" fails as well as "..".
    if (name.find("..") != std::string_view::npos) {
        why = "the name \"" + Printable(name) + "\" holds \"..\"";
        return false;
    }
    return true;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

enum class LineRead { Line, End, TooLong };

// Reads one line with its ending, of at most MaxListLineLength characters before the ending; End
// at the end of the file or on an error (see ferror). A longer line is not kept.
LineRead ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    // An int, not a char, so that a 0xFF byte in the file stays distinct from EOF.
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\n') {
            line += '\n';
            return LineRead::Line;
        }
        line += static_cast<char>(c);
        // One more for a carriage return before the line feed.
        if (line.size() > MaxListLineLength + 1) return LineRead::TooLong;
    }
    // This covers a last line without a line feed. With 256 characters it passes only when the
    // last one is a carriage return, which leaves 255 for the name.
    if (line.size() > MaxListLineLength && StripLineEnd(line).size() > MaxListLineLength)
        return LineRead::TooLong;
    // A last line that lacks its line feed still counts as a line.
    return line.empty() ? LineRead::End : LineRead::Line;
}

}  // namespace

bool ReadListFile(std::string_view toolFolder, std::string_view oldArchiveName,
                  MemberListFile& list, Failure& failure) {
    list.members.clear();
    std::string listName;
    if (!ListFileNameFor(oldArchiveName, listName)) {
        failure = {EINVAL, "the existing archive's name \"" + Printable(oldArchiveName) +
                               "\" is too short to name its list file"};
        return false;
    }
    const std::string label = "list file \"" + Printable(listName) + "\"";
    const std::string path = ToolPath(toolFolder, listName);
    // The C standard does not require fopen to set errno, so it is cleared first to keep a stale
    // value out of the message; EIO stands in when it remains 0.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        failure = {errno != 0 ? errno : EIO, "cannot open the " + label};
        return false;
    }
    const auto readFailure = [&](std::size_t lineNumber) {
        if (std::ferror(file.get())) {
            failure = {errno != 0 ? errno : EIO,
                       "cannot read line " + std::to_string(lineNumber) + " of the " + label};
        } else {
            failure = {EINVAL, "the " + label + " ends at line " + std::to_string(lineNumber) +
                                   ", before the names it announces"};
        }
        return false;
    };

    const auto tooLong = [&](std::size_t lineNumber) {
        failure = {EINVAL, label + ", line " + std::to_string(lineNumber) +
                               ": longer than a member name can be (" +
                               std::to_string(MaxListLineLength) + " characters)"};
        return false;
    };
    std::string line;
    const LineRead first = ReadLine(file.get(), line);
    if (first == LineRead::TooLong) return tooLong(1);
    if (first == LineRead::End) return readFailure(1);
    std::uint32_t count = 0;
    std::string why;
    if (!ParseListCount(StripLineEnd(line), count, why)) {
        failure = {EINVAL, label + ": " + why};
        return false;
    }
    list.members.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t lineNumber = i + 2;
        const LineRead read = ReadLine(file.get(), line);
        if (read == LineRead::TooLong) return tooLong(lineNumber);
        if (read == LineRead::End) return readFailure(lineNumber);
        const std::string_view name = StripLineEnd(line);
        // ReadLine lets 256 characters pass before a line feed to leave room for a carriage
        // return. Without one, all 256 belong to the name, and that is caught here.
        if (name.size() > MaxListLineLength) return tooLong(lineNumber);
        if (!CheckMemberName(name, why)) {
            failure = {EINVAL, label + ", line " + std::to_string(lineNumber) + ": " + why};
            return false;
        }
        list.members.push_back({std::string(name), ToolPath(toolFolder, name)});
    }
    return true;
}

}  // namespace rsq
