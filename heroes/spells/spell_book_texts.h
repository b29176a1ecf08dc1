// The texts of the spell book: school names, spell names with four description lines, the option
// texts of the spells' choices and the book's three number formats, loaded from the language
// folder's "Spells.txt" at start-up and cut to their fields.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr size_t SpellSchoolNameSize = 32;  // at most 31 characters
inline constexpr size_t SpellTextFieldSize = 36;   // name and each description line
inline constexpr size_t SpellOptionTextSize = 24;
inline constexpr size_t SpellFormatSize = 16;
inline constexpr int SpellDescriptionLines = 4;
inline constexpr int SpellDescriptionWidth = 180;
inline constexpr int SpellDescriptionFont = 9;

struct SpellText {
    std::string name;
    std::array<std::string, SpellDescriptionLines> lines;
};

struct SpellTexts {
    std::array<std::string, 11> plural;
    std::array<std::string, 11> singular;
    std::array<SpellText, 103> spells;
    std::array<std::string, 12> options;
    std::string costFormat = "%d Mana";
    std::string successFormat = "Success: %d%%";
    std::string keyFormat = "( F%d )";
};

// The texts as loaded (English names and the formats above before loading).
SpellTexts& GetSpellTexts();
void ResetSpellTexts();
void LoadSpellTexts();
// Greedy word wrap into four lines of at most `width` pixels in the font; a word wider than the
// width fills a line alone; words past the fourth line are dropped.
void WrapTextIntoLines(std::string_view text, std::array<std::string, 4>& lines, int width,
                       int font);
// A spell's name and its singular school name; empty outside the table.
const char* GetSpellName(int spell);
const char* GetSpellSchoolName(int spell);
