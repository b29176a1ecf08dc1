// The string table and the small lookups of the language folder's text files.
//
// "GAME.TXT" of the language folder holds the numbered texts the player sees: line 1 the count,
// then one text per line, the id as "[%d]" in columns 0 to 6 ("[0042] ") and the text from
// column 7. GetString fetches a text by number; an id without a text gives an empty text, never
// a null pointer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct StringTableState {
    int32_t count = 0;  // from the file's first line; ids run from 0 to count - 1
    // By id: only the texts the file holds take room, whatever the count and the ids say.
    std::map<int32_t, std::string> texts;
    bool loaded = false;
};

// Loads "GAME.TXT" of the language folder. False (and an empty table) when the file is missing
// or empty or its count is below 1. Text lines beyond count + 1, lines whose start does not scan
// as "[%d]" and ids outside 0 .. count - 1 are skipped; a later line with the same id replaces
// the earlier text.
bool LoadStringTable();
void FreeStringTable();
// With a buffer: copies the text into it, cut to `max` bytes with its terminator, and returns the
// buffer (an id without text, or a `max` below 1, gives an empty buffer where it has room).
// Without a buffer: the stored text itself, or an empty text.
const char* GetString(int32_t id, char* buffer, int16_t max);

// Looks `key` up in an angle-bracket file of the language folder ("<key> <text>" lines; key and
// text at most 79 characters each, compared case-insensitively). A file that does not open gives
// the key itself as the text, and true. No such line: false and `out` unchanged.
bool LookupLanguageText(std::string_view fileName, std::string_view key, std::string& out);
// Looks `key` up in a tab-separated file of the language folder ("key<blanks>text" lines; the key
// is compared case-sensitively). The text is cut to `max` characters (1023 when `max` is
// negative). A missing file or key gives an empty text.
const std::string& LookupTabbedText(std::string_view fileName, std::string_view key,
                                    std::string& out, int max);
