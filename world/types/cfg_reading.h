// Reading the ".cfg" type tables: where their text comes from, their sections, their fixed
// columns and scanned fields, and the start-up log lines that report what is wrong with them.
//
// The tables kept in "System.rsq" are read straight from the archive member into memory. A
// column beyond the end of a line reads as '\0' (never as a "yes"), so a short line cannot make a
// reader look outside it; the loaders report such lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "frame/texts/keyed_text.h"

// Appends "<file>: <what>" to the start-up log.
void ReportTableProblem(std::string_view file, std::string_view what);

// Reads the member of "System.rsq" (in the working folder) whole into `file`; the archive is
// opened for the read and closed again. False, reported, when the archive manager, the archive
// or the member is missing or the member cannot be read.
bool ReadSystemTable(std::string_view member, KeyedTextFile& file);
// Reads a table of the language folder (the language folder followed by `name`). False,
// reported, when it cannot be read.
bool ReadLanguageTable(std::string_view name, KeyedTextFile& file);

// The data lines of a section: from the line after the section line up to the next line that
// begins with "[". False, reported, when the section is missing or the file ends inside it.
bool ReadCfgSection(KeyedTextFile& file, std::string_view fileName, std::string_view section,
                    std::vector<std::string>& lines);

// The character at a column, '\0' beyond the end of the line.
char ColumnChar(std::string_view line, size_t column);
// `count` characters from `from`, fewer where the line ends.
std::string ColumnText(std::string_view line, size_t from, size_t count);
// The text from a column to the end of the line, cut to `maxChars`.
std::string TextFrom(std::string_view line, size_t column, size_t maxChars);
// A yes/no column: "-" and a missing column are no, anything else yes.
inline bool IsYesColumn(char c) {
    return c != '-' && c != '\0';
}
// A four-letter code from its text, the first character in the lowest byte; a text of only
// "-" and blanks (the tables' "----") is no code, 0.
uint32_t CodeFromText(std::string_view text);

inline constexpr int RaceCount = 12;
// H D U B M O E W K F A V give races 0..11; any other letter gives 0.
int16_t GetRaceFromLetter(char letter);
// The same, -1 for a letter that names no race.
int RaceOfLetter(char letter);
// Requirement kind letters P C S F M give 0..4; -1 for any other character.
int RequirementKindOfLetter(char letter);

// One target of ScanText.
class ScanArg {
public:
    ScanArg(int32_t* number) : number_(number) {}
    ScanArg(std::string* word) : word_(word) {}
    ScanArg(char* character) : character_(character) {}

private:
    friend int ScanText(std::string_view, std::string_view, std::initializer_list<ScanArg>);
    int32_t* number_ = nullptr;
    std::string* word_ = nullptr;
    char* character_ = nullptr;
};

// Reads fields from a text by a pattern, the way the tables have always been read: "%d" (with
// an optional width and "l") skips blanks and reads a signed decimal number of at most `width`
// characters, saturated to 32 bits; "%s" skips blanks and reads a word of at most `width`
// characters; "%c" takes the next character; a blank in the pattern skips any blanks; any other
// character must match. The number of fields stored; it stops at the first field that fails.
// The argument kinds must follow the pattern's conversions (a mismatch stops the scan).
int ScanText(std::string_view text, std::string_view format, std::initializer_list<ScanArg> args);
