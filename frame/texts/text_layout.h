// Word tools: breaking texts into lines by pixel width for panels and dialogs.
//
// Words are separated by runs of blanks (only the blank character separates). Pixel widths come
// from the graphics engine's GetTextWidth; a test can install its own measure instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Measures a text in a font, in pixels.
using TextWidthFunction = int (*)(int16_t font, std::string_view text);
// Installs the measure used by the word tools. The texts stand below the graphics engine, so the
// program's start-up installs the engine's measure; with none installed every text measures 0.
void SetTextWidthFunction(TextWidthFunction function);

// The lines of a laid-out text: 16 lines of at most 63 characters.
inline constexpr int LaidOutLineCount = 16;
inline constexpr size_t LaidOutLineChars = 63;
using LaidOutText = std::array<std::string, LaidOutLineCount>;

// Copies the n-th word (from 0) into `out` and returns the position just behind it in the text;
// 0 when the text has fewer than n + 1 words.
size_t GetTextWord(std::string_view text, int n, std::string& out);
// The longest run of the text's leading words, joined by single blanks, no wider than `maxWidth`
// in the font (the first word is always taken); returns the position just behind the last word
// taken, 0 for a text without words.
size_t AppendTextWords(int16_t font, std::string_view text, int maxWidth, std::string& out);
// Replaces every occurrence of `token` (case-sensitive) by `replacement` in place and returns how
// many were replaced. The result is cut to 511 characters; an empty token replaces nothing.
uint16_t ReplaceTextToken(std::string& text, std::string_view token, std::string_view replacement);
// Joins up to eight pieces (empty ones are skipped; a blank goes between two pieces unless one
// is already there) and breaks the result into at most `lineCount` (at most 16) lines no wider
// than `width`. A word too wide or too long for a line of its own stands alone, cut to 63
// characters. With `centre` the lines move down to stand vertically centred in the box.
void LayoutText(const std::array<std::string_view, 8>& pieces, int16_t font, int width,
                int lineCount, bool centre, LaidOutText& lines);
