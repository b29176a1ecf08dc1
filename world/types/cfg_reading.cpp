#include "world/types/cfg_reading.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/settings/command_line.h"
#include "frame/system/logs.h"
#include "frame/texts/text_lines.h"
#include "platform/bytes/bytes.h"

namespace {
constexpr const char* SystemArchive = "System.rsq";
// A section longer than this is not a table the game could hold.
constexpr size_t MaxSectionLines = 65535;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

void ReportTableProblem(std::string_view file, std::string_view what) {
    std::string line(file);
    line += ": ";
    line += what;
    LogLine(StartupLog(), line);
}

// The text is emptied first, so a false return leaves no earlier table in `file`. Every path that
// opened the archive closes it again before returning.
bool ReadSystemTable(std::string_view member, KeyedTextFile& file) {
    file.LoadText({});
    ArchiveManager* archives = GetArchiveManager();
    if (!archives || !archives->IsInitialised()) {
        ReportTableProblem(member, "the archive manager does not exist");
        return false;
    }
    const int slot = archives->OpenArchive(SystemArchive, false, false);
    if (slot < 0) {
        ReportTableProblem(member, archives->GetArchiveErrorText());
        return false;
    }
    bool ok = false;
    const int handle = archives->OpenArchiveEntryInSlot(slot, member);
    if (handle < 0) {
        ReportTableProblem(member, archives->GetArchiveErrorText());
    } else {
        const int64_t size = archives->GetArchiveEntrySize(handle);
        // Checked before the buffer is allocated, so a bad size is reported instead of being used
        // as a length.
        if (size < 0 || static_cast<uint64_t>(size) > TextLines::MaxFileSize) {
            ReportTableProblem(
                member, "the member's size " + std::to_string(size) + " is not that of a table");
        } else {
            std::string text(static_cast<size_t>(size), '\0');
            // An empty member skips the read and succeeds with an empty text. Otherwise any result
            // but the full size counts as a failure, so a partly read table is never loaded.
            const int64_t n = size == 0 ? 0
                                        : archives->ReadArchiveEntry(handle, text.data(),
                                                                     static_cast<uint32_t>(size));
            if (n != size) {
                ReportTableProblem(
                    member, "the member cannot be read whole: " + archives->GetArchiveErrorText());
            } else {
                file.LoadText(text);
                ok = true;
            }
        }
        // The entry is closed while its slot is still open, and after the error text above has
        // been fetched.
        archives->CloseArchiveEntry(handle);
    }
    archives->CloseArchiveSlot(slot);
    return ok;
}

bool ReadLanguageTable(std::string_view name, KeyedTextFile& file) {
    std::string path = GetLanguageFolder();
    path += name;
    if (file.Load(path)) return true;
    ReportTableProblem(path, "the file cannot be read");
    return false;
}

// Lines gathered before a failure stay in `lines`, so check the result before using them. The "["
// line that ends the section is consumed but not stored.
bool ReadCfgSection(KeyedTextFile& file, std::string_view fileName, std::string_view section,
                    std::vector<std::string>& lines) {
    lines.clear();
    if (!CfgFindLine(file, section)) {
        ReportTableProblem(fileName, "the section " + std::string(section) + " is missing");
        return false;
    }
    std::string line;
    while (CfgReadDataLine(file, line)) {
        // Tested before the limit, so a section of exactly 65535 lines passes when a "[" line
        // follows; the 65536th data line is the one that fails.
        if (line[0] == '[') return true;
        if (lines.size() >= MaxSectionLines) {
            ReportTableProblem(fileName, "the section " + std::string(section) + " has more than " +
                                             std::to_string(MaxSectionLines) + " lines");
            return false;
        }
        lines.push_back(std::move(line));
    }
    ReportTableProblem(fileName, "the section " + std::string(section) +
                                     " ends at the end of the file; a line beginning with \"[\" "
                                     "must follow it");
    return false;
}

char ColumnChar(std::string_view line, size_t column) {
    return column < line.size() ? line[column] : '\0';
}

std::string ColumnText(std::string_view line, size_t from, size_t count) {
    // substr throws when it starts beyond the end, so a short line has to be answered here.
    if (from >= line.size()) return {};
    return std::string(line.substr(from, count));
}

std::string TextFrom(std::string_view line, size_t column, size_t maxChars) {
    if (column >= line.size()) return {};
    return std::string(line.substr(column, maxChars));
}

// One character other than "-" or a blank makes the text a code: "-A--" goes to FourCC whole,
// dashes included. An empty text gives 0.
uint32_t CodeFromText(std::string_view text) {
    bool empty = true;
    for (char c : text) {
        if (c != '-' && !IsBlank(c)) empty = false;
    }
    return empty ? 0 : tess::bytes::FourCC(text);
}

// An unknown letter gives 0, which is also the race of 'H'. Use RaceOfLetter where the two must be
// told apart.
int16_t GetRaceFromLetter(char letter) {
    int race = RaceOfLetter(letter);
    return static_cast<int16_t>(race < 0 ? 0 : race);
}

int RaceOfLetter(char letter) {
    // The extra element holds the terminator, which the loop does not reach, so the '\0' that
    // ColumnChar gives for a short line names no race. Case matters: 'M' gives 4, 'm' gives -1.
    static constexpr char Letters[RaceCount + 1] = "HDUBMOEWKFAV";
    for (int i = 0; i < RaceCount; ++i) {
        if (Letters[i] == letter) return i;
    }
    return -1;
}

int RequirementKindOfLetter(char letter) {
    switch (letter) {
        case 'P':
            return 0;
        case 'C':
            return 1;
        case 'S':
            return 2;
        case 'F':
            return 3;
        case 'M':
            return 4;
        default:
            return -1;
    }
}

// `t` walks the text and `f` the pattern. A target is written only when its field has been read,
// so targets beyond the returned count keep the values the caller gave them. "012_004]" read by
// "%3d_%3d" stores 12 and 4 and returns 2; without the "_" it would return 1.
int ScanText(std::string_view text, std::string_view format, std::initializer_list<ScanArg> args) {
    size_t t = 0;
    size_t f = 0;
    int stored = 0;
    auto arg = args.begin();
    auto skipBlanks = [&] {
        while (t < text.size() && IsBlank(text[t])) ++t;
    };
    while (f < format.size()) {
        const char fc = format[f];
        if (IsBlank(fc)) {
            skipBlanks();
            ++f;
            continue;
        }
        if (fc != '%' || (f + 1 < format.size() && format[f + 1] == '%')) {
            if (fc == '%') ++f;  // "%%" matches one "%"
            if (t >= text.size() || text[t] != format[f]) return stored;
            ++t;
            ++f;
            continue;
        }
        ++f;
        size_t width = 0;
        while (f < format.size() && format[f] >= '0' && format[f] <= '9') {
            width = width * 10 + static_cast<size_t>(format[f] - '0');
            ++f;
        }
        while (f < format.size() && (format[f] == 'l' || format[f] == 'h')) ++f;
        if (f >= format.size() || arg == args.end()) return stored;
        const char conversion = format[f++];
        const size_t limit = width == 0 ? std::numeric_limits<size_t>::max() : width;
        if (conversion == 'd' || conversion == 'i') {
            if (!arg->number_) return stored;
            // Skipped blanks do not count against the width but a sign does: "%3d" on " -123"
            // reads -12 and leaves the "3".
            skipBlanks();
            size_t used = 0;
            bool negative = false;
            if (t < text.size() && used < limit && (text[t] == '-' || text[t] == '+')) {
                negative = text[t] == '-';
                ++t;
                ++used;
            }
            int64_t value = 0;
            size_t digits = 0;
            while (t < text.size() && used < limit && text[t] >= '0' && text[t] <= '9') {
                // The value stops growing once it passes the 32-bit maximum, so it cannot overflow
                // 64 bits. The remaining digits are still consumed, and the scan resumes after the
                // number.
                if (value <= std::numeric_limits<int32_t>::max())
                    value = value * 10 + (text[t] - '0');
                ++t;
                ++used;
                ++digits;
            }
            if (digits == 0) return stored;
            // The sign is applied before clamping so that "-2147483648" keeps its value; clamping
            // first would turn it into -2147483647.
            if (negative) value = -value;
            if (value > std::numeric_limits<int32_t>::max())
                value = std::numeric_limits<int32_t>::max();
            if (value < std::numeric_limits<int32_t>::min())
                value = std::numeric_limits<int32_t>::min();
            *arg->number_ = static_cast<int32_t>(value);
        } else if (conversion == 's') {
            if (!arg->word_) return stored;
            skipBlanks();
            std::string word;
            while (t < text.size() && word.size() < limit && !IsBlank(text[t])) word += text[t++];
            if (word.empty()) return stored;
            *arg->word_ = std::move(word);
        } else if (conversion == 'c') {
            // Unlike the other conversions this skips no blanks, so the character stored may
            // itself be a blank.
            if (!arg->character_ || t >= text.size()) return stored;
            *arg->character_ = text[t++];
        } else {
            return stored;
        }
        ++stored;
        ++arg;
    }
    return stored;
}
