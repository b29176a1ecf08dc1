/*
 * Turns INI-style text into an ordered list of sections with their entries and answers look-ups by
 * searching that list from the front. Loading a file ends in the same parser as text already in
 * memory, and the number look-up builds on the text look-up. Both ways of filling the object empty
 * it first, so a failed load leaves no older values behind.
 */
#include "online/settings/profile_file.h"

#include <strings.h>

#include <cstdint>

#include "platform/files/files.h"

namespace online {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // The '\r' is dropped only here at the end, because lines are split at '\n' and a CRLF file
    // leaves it there.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool ProfileFile::Parse(std::string_view text) {
    sections_.clear();
    if (text.size() > MaxFileSize) return false;
    // Points into `sections_`, whose elements may move when it grows; it is set again after each
    // push_back, so it does not dangle.
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        // For a last line without '\n', this puts `pos` one past the size, which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            sections_.push_back({std::string(Trim(line.substr(1, close - 1))), {}});
            current = &sections_.back();
            continue;
        }
        const size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        std::string_view value = Trim(line.substr(equals + 1));
        // The size test keeps a lone quote from counting as a pair. Blanks inside the quotes
        // survive, since trimming came first.
        if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                                  (value.front() == '\'' && value.back() == '\'')))
            value = value.substr(1, value.size() - 2);
        current->entries.push_back({std::string(Trim(line.substr(0, equals))),
                                    std::string(value.substr(0, MaxValueLength))});
    }
    return true;
}

bool ProfileFile::Load(std::string_view path) {
    sections_.clear();
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadWholeFile(path, bytes, MaxFileSize)) return false;
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool ProfileFile::GetString(std::string_view section, std::string_view key,
                            std::string& out) const {
    out.clear();
    for (const Section& s : sections_) {
        if (!SameName(s.name, section)) continue;
        for (const Entry& e : s.entries) {
            if (SameName(e.key, key)) {
                out = e.value;
                return true;
            }
        }
        // The search ends at the first section of that name, even when only a later one holds the
        // key.
        return false;
    }
    return false;
}

int32_t ProfileFile::GetInt(std::string_view section, std::string_view key) const {
    std::string text;
    if (!GetString(section, key, text)) return 0;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps the 64-bit sum from overflowing however many
        // digits follow, and still lets both limits come out right: "-9999999999" gives
        // -2147483648, and "9999999999" is cut to 2147483647 below.
        if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace online
