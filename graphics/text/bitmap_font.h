// Bitmap-font text: the pen rules, the wave, and measuring texts with a font's glyph metrics.
//
// A text is a string of bytes, each a character code 0 to 255. Inside a text "\n" (a backslash
// and the letter n) and CR LF break the line, a lone CR or LF breaks it too, and "\p" ends the
// page (and ends drawing and measuring).
//
// Pen rules, shared by drawing, measuring and wrapping: a glyph is drawn at (pen - b, line top +
// B - t) and moves the pen to pen - b + a + K; a space moves the pen by S + K - a' + w', where a'
// and w' are the advance and width of the previous character (0 at the start of a line, S after
// a space). The extent of a line (its right edge plus K) grows with each character.
//
// Outline fonts measure through the same rules: each glyph's width and advance are its FreeType
// advance, without bearing or spacing, and a space is the advance of the space glyph.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/pictures/picture_tables.h"

// The glyph metrics a text is measured and drawn with.
class TextFont {
public:
    // A bitmap font of the catalogue.
    explicit TextFont(const FontRecord& record);
    explicit TextFont(FontRecord&&) = delete;  // keeps a pointer to the record
    // Outline font index `font` (font number - 1) of the program's font manager.
    static TextFont Outline(int32_t font);

    int32_t Baseline() const { return baseline_; }
    int32_t SpaceWidth() const { return space_; }
    int32_t Spacing() const { return spacing_; }
    const GlyphRecord& Glyph(uint8_t character) const;

private:
    TextFont() = default;
    const FontRecord* record_ = nullptr;
    int32_t outline_ = -1;
    int32_t baseline_ = 0;
    int32_t space_ = 0;
    int32_t spacing_ = 0;
    mutable std::array<GlyphRecord, FontGlyphCount> outlineGlyphs_{};
    mutable std::array<bool, FontGlyphCount> outlineKnown_{};
};

// The pen and extent of one line (see the pen rules above).
struct TextPen {
    int32_t pen = 0;
    int32_t extent = 0;
    int32_t previousAdvance = 0;
    int32_t previousWidth = 0;

    // Moves over a glyph; returns the x (relative to the line start) where it is drawn.
    int32_t Glyph(const GlyphRecord& glyph, int32_t spacing);
    void Space(int32_t spaceWidth, int32_t spacing);
    void NewLine() { *this = TextPen{}; }
};

// What a position of a text holds.
enum class TextBreak : uint8_t {
    None,      // a character
    Line,      // "\n" or CR LF (two bytes)
    LoneLine,  // a CR or LF alone (one byte)
    Page,      // "\p"
};
TextBreak TextBreakAt(const char* text);
// The bytes a break takes (0 for none).
int TextBreakLength(TextBreak kind);

// The wave: per character position of a text of 1 to 32 characters, the vertical offset of an
// arch that is 0 at both ends. Entry `index` of a text of `length` characters; 0 outside.
int32_t WaveOffset(int32_t length, int32_t index);
// The offset applied for a wave mode: 1 and 2 lift by the entry, -1 lowers by it, -2 lowers by
// twice it, other modes leave the text flat.
int32_t WaveShift(int32_t mode, int32_t entry);
inline constexpr int32_t WaveMaxLength = 32;

// Widest line of the text (all its lines, up to "\p") minus the spacing; 0 for an empty text.
int32_t MeasureTextWidth(const TextFont& font, const char* text);
// The extent of a text of one line as the aligned drawing measures it.
int32_t MeasureLineExtent(const TextFont& font, const char* text);
// The sum over the text's lines (up to "\p") of baseline + the line's deepest glyph (height -
// top offset); a break at the very end adds no empty line; an empty text is one line.
int32_t MeasureTextHeight(const TextFont& font, const char* text);
// Baseline + the deepest glyph of the text up to "\p" or its end, plus 1 when the end was reached.
int32_t MeasureTextLineHeight(const TextFont& font, const char* text);
