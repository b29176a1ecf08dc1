/*
 * Reads texts from files of the language folder. The numbered table is kept in the frame state:
 * LoadStringTable empties it and fills the map by id, and GetString then answers from memory. The
 * two keyed lookups keep nothing: each call opens its file again, reads from the top and takes the
 * first line that matches.
 */
#include "frame/texts/string_table.h"

#include <climits>
#include <cstring>

#include "frame/frame_state.h"
#include "frame/settings/command_line.h"
#include "frame/texts/text_lines.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

namespace {

constexpr size_t TableLineChars = 254;
constexpr int TextColumn = 7;
constexpr size_t LanguageTextChars = 79;
constexpr size_t LanguageLineChars = 254;
constexpr size_t TabbedKeyChars = 255;
constexpr size_t TabbedLineChars = 1022;
constexpr int TabbedDefaultMax = 1023;

StringTableState& Table() {
    return GetFrameState().stringTable;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The "%d" of scanf at text[pos]: blanks, a sign and at least one digit. Values beyond the
// 32-bit range stop at its ends.
bool ScanInt(std::string_view text, size_t& pos, int64_t& value) {
    size_t i = pos;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    int64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Stops adding once v is past INT32_MAX, so v stays far inside 64 bits, while the
        // remaining digits are still read over. "99999999999" gives 2147483647; with a minus sign
        // it gives -2147483648.
        if (v <= INT32_MAX) v = v * 10 + (text[i] - '0');
        ++i;
    }
    if (v > INT32_MAX) v = negative ? static_cast<int64_t>(INT32_MAX) + 1 : INT32_MAX;
    value = negative ? -v : v;
    pos = i;
    return true;
}

std::string LanguagePath(std::string_view fileName) {
    std::string path = GetLanguageFolder();
    path += fileName;
    return path;
}

}  // namespace

bool LoadStringTable() {
    // Emptying first means that each early return below leaves an empty table, not the texts of an
    // earlier load.
    FreeStringTable();
    std::string path = LanguagePath("GAME.TXT");
    if (tess::files::FileSize(path) < 1) return false;
    TextLines file;
    if (!file.Load(path)) return false;

    std::string line;
    if (!file.ReadPiece(line, TableLineChars)) return false;
    size_t pos = 0;
    int64_t count = 0;
    if (!ScanInt(line, pos, count) || count < 1) return false;

    StringTableState& table = Table();
    table.count = static_cast<int32_t>(count);
    // Each line read counts, also one that is skipped. The count may be as high as INT32_MAX, so
    // the sum needs 64 bits.
    for (int64_t read = 0; read < count + 1 && file.ReadPiece(line, TableLineChars); ++read) {
        // Tested before the break is stripped: "[0042]" with a one-character break still on it is
        // 7 long and passes, then has no column 7 left and stores an empty text.
        if (line.size() < static_cast<size_t>(TextColumn)) continue;
        StripLineBreak(line);
        if (line.empty() || line[0] != '[') continue;
        size_t at = 1;
        int64_t id = 0;
        // Only the number behind the bracket is scanned; the closing bracket is not looked for.
        // The text goes by column, not by bracket: "[5] Hello" gives id 5 and the text "lo".
        if (!ScanInt(line, at, id) || id < 0 || id >= count) continue;
        std::string text =
            line.size() > static_cast<size_t>(TextColumn) ? line.substr(TextColumn) : std::string();
        size_t nul = text.find('\0');
        if (nul != std::string::npos) text.resize(nul);
        table.texts[static_cast<int32_t>(id)] = std::move(text);
    }
    table.loaded = true;
    return true;
}

void FreeStringTable() {
    StringTableState& table = Table();
    table.count = 0;
    table.texts.clear();
    table.loaded = false;
}

const char* GetString(int32_t id, char* buffer, int16_t max) {
    const StringTableState& table = Table();
    const char* text = "";
    auto found = table.texts.find(id);
    if (found != table.texts.end()) text = found->second.c_str();
    // A text that was found is returned as a pointer into the table, good only until the table is
    // next loaded or freed.
    if (buffer == nullptr) return text;
    if (max < 1) return buffer;
    // One byte is kept for the terminator: `max` 5 and "Hello" copy "Hell".
    size_t room = static_cast<size_t>(max) - 1;
    size_t n = std::strlen(text);
    if (n > room) n = room;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return buffer;
}

bool LookupLanguageText(std::string_view fileName, std::string_view key, std::string& out) {
    TextLines file;
    if (!file.Load(LanguagePath(fileName))) {
        out.assign(key);
        return true;
    }
    std::string line;
    while (file.ReadPiece(line, LanguageLineChars)) {
        StripLineBreak(line);
        // "<key> <text>": both parts at least one character, blanks allowed between them.
        if (line.empty() || line[0] != '<') continue;
        size_t keyEnd = line.find('>', 1);
        if (keyEnd == std::string::npos || keyEnd == 1) continue;
        size_t i = keyEnd + 1;
        while (i < line.size() && IsSpace(line[i])) ++i;
        if (i >= line.size() || line[i] != '<') continue;
        size_t textStart = i + 1;
        size_t textEnd = line.find('>', textStart);
        // A text without its closing bracket runs to the end of the line. In "<ok> <Yes>" keyEnd
        // is 3, textStart 6 and textEnd 9.
        if (textEnd == std::string::npos) textEnd = line.size();
        if (textEnd == textStart) continue;
        // Both keys are cut to 79 characters before the comparison, so keys that differ only
        // behind that count as equal.
        std::string_view lineKey =
            std::string_view(line).substr(1, keyEnd - 1).substr(0, LanguageTextChars);
        if (!tess::bytes::EqualsNoCase(lineKey, key.substr(0, LanguageTextChars))) continue;
        out.assign(std::string_view(line)
                       .substr(textStart, textEnd - textStart)
                       .substr(0, LanguageTextChars));
        return true;
    }
    return false;
}

const std::string& LookupTabbedText(std::string_view fileName, std::string_view key,
                                    std::string& out, int max) {
    // `out` is emptied before the file name and the key are used, so neither may be a view of it.
    out.clear();
    TextLines file;
    if (!file.Load(LanguagePath(fileName))) return out;
    size_t limit = max < 0 ? static_cast<size_t>(TabbedDefaultMax) : static_cast<size_t>(max);
    std::string line;
    while (file.ReadPiece(line, TabbedLineChars)) {
        // The first word, then blanks, then the text up to the line break.
        size_t i = 0;
        while (i < line.size() && IsSpace(line[i])) ++i;
        size_t wordStart = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i == wordStart) continue;
        std::string_view word = std::string_view(line).substr(wordStart, i - wordStart);
        if (word.substr(0, TabbedKeyChars) != key) continue;
        while (i < line.size() && IsSpace(line[i])) ++i;
        // The blanks skipped above include the line break, so a line holding only the key gives an
        // empty text. Blanks at the end of a text stay in it.
        size_t end = line.find('\n', i);
        if (end == std::string::npos) end = line.size();
        out.assign(std::string_view(line).substr(i, end - i).substr(0, limit));
        return out;
    }
    return out;
}
