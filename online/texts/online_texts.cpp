/*
 * Supplies the online screens' wording from the current language's text file. Each lookup first
 * makes sure that the cached file belongs to the current language folder, then copies the text
 * found into one static buffer. Formatting builds its own string from that buffer, so its result
 * survives later lookups.
 */
#include "online/texts/online_texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "frame/settings/command_line.h"
#include "frame/texts/keyed_text.h"

namespace {

struct OnlineTextFile {
    std::string path;  // the file that was read (or tried)
    bool present = false;
    KeyedTextFile file;
};

std::unique_ptr<OnlineTextFile>& Cache() {
    static std::unique_ptr<OnlineTextFile> cache;
    return cache;
}

char Buffer[MaxOnlineTextLength + 1];
const char EmptyText[] = "";

// The language's file, read on the first lookup (and again when the language changed).
OnlineTextFile& TextFile() {
    const std::string path = GetLanguageFolder() + "orv.cfg";
    std::unique_ptr<OnlineTextFile>& cache = Cache();
    if (!cache || cache->path != path) {
        // A failed load is cached as well, so a missing file is not tried again until the path
        // changes or the cache is reset.
        cache = std::make_unique<OnlineTextFile>();
        cache->path = path;
        cache->present = cache->file.Load(path);
    }
    return *cache;
}

const char* Lookup(std::string_view key) {
    OnlineTextFile& text = TextFile();
    if (!text.present) return EmptyText;
    std::string value;
    CfgGetText(text.file, key, value, MaxOnlineTextLength + 1);
    // The length is limited again here so that the text and its final zero fit Buffer's 159 bytes
    // whatever the reader returned.
    const size_t length = std::min(value.size(), static_cast<size_t>(MaxOnlineTextLength));
    std::memcpy(Buffer, value.data(), length);
    Buffer[length] = '\0';
    return Buffer;
}

}  // namespace

const char* GetOnlineText(int number) {
    // Number 7 gives "[ORV_007]"; even the longest int needs only 18 bytes with the final zero.
    char key[24];
    std::snprintf(key, sizeof key, "[ORV_%03d]", number);
    return Lookup(key);
}

const char* GetOnlineKeyedText(std::string_view key) {
    return Lookup(key);
}

std::string FormatOnlineText(int number, std::initializer_list<TextArg> args) {
    std::string out;
    FormatText(out, GetOnlineText(number), args);
    return out;
}

void ResetOnlineTexts() {
    // Pointers from earlier lookups stay valid, since Buffer is not part of the cache.
    Cache().reset();
}

std::string WithoutEmptyName(std::string_view formatted) {
    const auto separator = [](char c) { return c == ',' || c == ' '; };
    size_t first = 0;
    size_t end = formatted.size();
    while (first < end && separator(formatted[first])) ++first;
    while (end > first && separator(formatted[end - 1])) --end;
    // ", level 5" loses two characters in front and becomes "Level 5"; "Level 5, " loses only its
    // end. The first letter is raised only when something was removed before it, and a text of
    // separators alone comes back empty.
    std::string text(formatted.substr(first, end - first));
    if (first > 0 && !text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}
