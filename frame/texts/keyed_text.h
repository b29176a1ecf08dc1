// Keyed text files: the format of the ".cfg" tables and the keyed ".txt" texts.
//
// A line beginning with "/" is a comment; empty lines and lines of blanks are skipped. A keyed
// entry is a line beginning with a bracketed key, one blank and its text; a section is a bracketed
// section line followed by data lines up to the next line beginning with "[". Every lookup scans
// from the top of the file. A reader opens the file (KeyedTextFile::Load) and uses the helpers
// below on it; they move its read position.
//
// Lines are read the way the game always read them: at most 255 characters by the line finder,
// at most 511 by the data-line reader, and a longer line comes back in pieces, each piece taken
// as a line of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/texts/text_lines.h"

using KeyedTextFile = TextLines;

// Rewinds and reads raw lines (comments and blank lines included) until one begins with `key`;
// the read position is then at the start of the following line. False when none does.
bool CfgFindLine(KeyedTextFile& file, std::string_view key);
// The next data line from the read position, without its line break; comments, empty lines and
// lines of blanks are skipped. False at the end of the file.
bool CfgReadDataLine(KeyedTextFile& file, std::string& out);
// Finds the section line, then counts the data lines up to the next data line beginning with "["
// (read, not counted). The count is stored in either case; true when a "[" line ended it, false
// when the end of the file did. A missing section gives false and leaves `count` untouched.
// Counts stop at 65535.
bool CfgCountSection(KeyedTextFile& file, std::string_view sectionKey, uint16_t& count);
// The text of the first data line that begins with `key`: it starts one character behind the key.
// With `max` 1 the result is that single character; otherwise it is cut to max - 1 characters.
// False (and an empty result) when no data line begins with the key.
bool CfgGetText(KeyedTextFile& file, std::string_view key, std::string& out, int max);
