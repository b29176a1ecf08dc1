// The help texts of the language folder's "Help.cfg": the object help lines shown in the map
// view's info box (five lines per animation set), and the command help records of one race
// (name, description, requirement and hot key of everything the race can order).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/texts/text_lines.h"

inline constexpr int HelpLineSetCount = 344;
inline constexpr int HelpLinesPerSet = 5;
inline constexpr size_t HelpTextPoolSize = 50000;
// Lines 1 and 2 at least this wide (in the help font) are split at a blank; the rest becomes
// line 4 or 5.
inline constexpr int32_t HelpSplitWidth = 491;
inline constexpr int32_t HelpFont = 2;
inline constexpr int HelpRaceCount = 12;

// Kinds of command help records by the code's first letter.
inline constexpr uint16_t HelpKindArmy = 0;
inline constexpr uint16_t HelpKindBuilding = 1;
inline constexpr uint16_t HelpKindOther = 2;

struct HelpRecord {
    uint32_t code = 0;
    uint16_t kind = HelpKindOther;
    uint16_t armyValue = 0;
    std::string name;         // at most 31 characters
    std::string description;  // at most 99
    std::string requirement;  // at most 99
    char hotKey = 0;
};

struct HelpTextState {
    // HelpLineTable: by animation set, lines 1 to 5 (empty when absent).
    std::array<std::array<std::string, HelpLinesPerSet>, HelpLineSetCount> lines;
    size_t poolUsed = 0;  // bytes of the 50,000-byte pool the lines take, terminators included
    std::vector<HelpRecord> records;
};
HelpTextState& GetHelpTextState();

// The animation set of a code (0xFFFF none) and a text's width in a font, as the loader uses
// them; the program's are the animation manager's and the display's.
using HelpSetFinder = uint16_t (*)(uint32_t code);
using HelpTextWidth = int32_t (*)(int32_t font, const char* text);

// Reads the object help lines of "Help.cfg" into the table (a missing file leaves it empty).
void LoadHelpTexts();
void LoadHelpTextsFrom(TextLines& file, HelpSetFinder findSet, HelpTextWidth width);
// Line 1-5 of an animation set; empty outside the table.
const std::string& GetHelpLine(uint16_t set, int line);
// Cuts a line at the last blank before which it is narrower than the split width; the rest
// (from the character after that blank) goes to `rest`. False, with the line whole, when it is
// narrow enough or has no such blank.
bool SplitHelpLine(std::string& line, std::string& rest, HelpTextWidth width);

// Every data line of a keyed file that begins with a bracketed key, by that key (the first line
// wins, as a lookup from the top finds it); the text starts one character after the key.
using KeyedTextIndex = std::unordered_map<std::string, std::string>;
KeyedTextIndex IndexKeyedText(TextLines& file);

// The command help records of a race (0-11; others are clamped): one per technology code that
// the race has, in table order, then the ten shared building codes, then every other code that
// the race's buildings produce or its builders construct (the race's technology list leaves
// out what the computer player should not count on, the workers and towers among them, yet
// their cells in the building dialog want their names). Each field takes the race's key, else
// the general key. The count of technology codes is returned (0 without the file).
int32_t LoadHelpCfg(int32_t race);
int32_t LoadHelpCfgFrom(TextLines& file, int32_t race, const std::vector<uint32_t>& techCodes,
                        const std::vector<uint32_t>& productCodes = {});
void FreeHelpCfg();
// "name  (key)", for army types with the army value (see the source); false without a record.
bool GetHelpTitle(uint32_t code, std::string& out);
bool GetHelpDescription(uint32_t code, std::string& out);
bool GetHelpRequirement(uint32_t code, std::string& out);
bool FindHelpRecord(uint32_t code, char& key);
