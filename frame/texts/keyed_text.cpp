/*
 * Finds and reads lines of a keyed text file. All functions share the file's read position:
 * looking up a key rewinds first, while CfgReadDataLine goes on from where the last read stopped,
 * so it returns what follows a section line found by CfgFindLine.
 */
#include "frame/texts/keyed_text.h"

namespace {
constexpr size_t FinderLineChars = 255;
constexpr size_t DataLineChars = 511;

bool StartsWith(std::string_view line, std::string_view key) {
    return line.size() >= key.size() && line.compare(0, key.size(), key) == 0;
}
}  // namespace

bool CfgFindLine(KeyedTextFile& file, std::string_view key) {
    file.Rewind();
    std::string line;
    while (file.ReadPiece(line, FinderLineChars)) {
        if (StartsWith(line, key)) return true;
    }
    return false;
}

bool CfgReadDataLine(KeyedTextFile& file, std::string& out) {
    std::string line;
    while (file.ReadPiece(line, DataLineChars)) {
        if (!line.empty() && line[0] == '/') continue;
        StripLineBreak(line);
        if (IsBlankText(line)) continue;
        out = std::move(line);
        return true;
    }
    out.clear();
    return false;
}

bool CfgCountSection(KeyedTextFile& file, std::string_view sectionKey, uint16_t& count) {
    if (!CfgFindLine(file, sectionKey)) return false;
    uint16_t n = 0;
    std::string line;
    while (CfgReadDataLine(file, line)) {
        if (line[0] == '[') {
            count = n;
            return true;
        }
        if (n < UINT16_MAX) ++n;
    }
    // The end of the file also ends the section: the count is stored, but the result is false. A
    // missing section leaves `count` untouched.
    count = n;
    return false;
}

bool CfgGetText(KeyedTextFile& file, std::string_view key, std::string& out, int max) {
    out.clear();
    file.Rewind();
    std::string line;
    while (CfgReadDataLine(file, line)) {
        if (!StartsWith(line, key)) continue;
        // The text starts one character behind the key; a line holding only the key has none.
        std::string_view text;
        // For the key "Name" the line "Name=Fey" gives "Fey"; the character between is not
        // checked.
        if (line.size() > key.size() + 1) text = std::string_view(line).substr(key.size() + 1);
        if (max == 1) {
            out.assign(text.substr(0, 1));
        } else if (max > 1) {
            // `max` leaves room for a terminator, so 5 keeps four characters, but 1 still keeps
            // one.
            out.assign(text.substr(0, static_cast<size_t>(max - 1)));
        }
        return true;
    }
    return false;
}
