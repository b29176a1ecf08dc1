/*
 * Measures text and supplies the vertical offsets of waving text. The measuring functions walk a
 * string, let TextBreakAt recognise line and page breaks, and take glyphs from a TextFont, which
 * reads either a font record or an outline font. Widths come from a TextPen that carries its
 * position from character to character, while heights come from the baseline and the deepest
 * glyph. The wave offsets are looked up in a table built once, on first use.
 */
#include "graphics/text/bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/text/outline_font.h"

namespace {

// The wave table: the rows of texts of 1 to 32 characters one after another, the row of length
// n starting at n(n - 1)/2 (528 entries in all). The hand-tuned rows below are kept as they are;
// the other rows follow a sine arch whose height grows with the length.
using WaveTable = std::array<int8_t, WaveMaxLength*(WaveMaxLength + 1) / 2>;

// Fills one row per length, from a tuned row where there is one and otherwise from a half sine
// with zero at both ends. For length 4 the row starts at 6, the peak is halfway between 4 and 5,
// so 4.5, and the entries round to 0, 4, 4, 0.
WaveTable BuildWaveTable() {
    struct Row {
        int32_t length;
        std::array<int8_t, 16> entries;
    };
    static constexpr Row TunedRows[] = {
        {3, {0, 4, 0}},
        {5, {0, 4, 5, 4, 0}},
        {8, {0, 5, 9, 12, 12, 9, 5, 0}},
        {16, {0, 5, 8, 11, 14, 16, 18, 19, 19, 18, 16, 14, 11, 8, 5, 0}},
    };
    // Arch heights by length, linear in between.
    static constexpr int32_t PeakLengths[] = {2, 3, 5, 8, 16, 32};
    static constexpr int32_t Peaks[] = {0, 4, 5, 12, 19, 27};
    WaveTable table{};
    for (int32_t n = 1; n <= WaveMaxLength; ++n) {
        const size_t base = size_t(n * (n - 1) / 2);
        const Row* tuned = nullptr;
        for (const Row& row : TunedRows) {
            if (row.length == n) tuned = &row;
        }
        if (tuned != nullptr) {
            for (int32_t i = 0; i < n; ++i) table[base + size_t(i)] = tuned->entries[size_t(i)];
            continue;
        }
        // Rows 1 and 2 stay at the zeros the table starts with, and the division by n - 1 below
        // never meets n = 1.
        if (n < 3) continue;  // no room for an arch
        double peak = Peaks[std::size(Peaks) - 1];
        for (size_t k = 1; k < std::size(PeakLengths); ++k) {
            if (n <= PeakLengths[k]) {
                const double t =
                    double(n - PeakLengths[k - 1]) / double(PeakLengths[k] - PeakLengths[k - 1]);
                peak = Peaks[k - 1] + t * (Peaks[k] - Peaks[k - 1]);
                break;
            }
        }
        const double pi = std::acos(-1.0);
        for (int32_t i = 0; i < n; ++i) {
            const double arch = std::sin(pi * double(i) / double(n - 1));
            table[base + size_t(i)] = int8_t(std::lround(peak * arch));
        }
    }
    return table;
}

const WaveTable& Wave() {
    static const WaveTable table = BuildWaveTable();
    return table;
}

}  // namespace

// Only the record's address is kept for the glyphs, so the record must outlive the font and its
// copies.
TextFont::TextFont(const FontRecord& record)
    : record_(&record),
      baseline_(record.baseline),
      space_(record.spaceWidth),
      spacing_(record.spacing) {}

// The character height serves as the baseline, and Glyph gives every outline glyph that same
// height and top offset, so outline text never adds depth below the baseline.
TextFont TextFont::Outline(int32_t font) {
    TextFont result;
    result.outline_ = font;
    result.baseline_ = FontCharHeight(font);
    result.space_ = FontTextWidth(font, " ");
    return result;
}

// Outline glyphs are measured one at a time on first request and kept in the font, so even this
// const call can write to its cache. The reference points into the record or that cache.
const GlyphRecord& TextFont::Glyph(uint8_t character) const {
    if (record_ != nullptr) return record_->glyphs[character];
    if (!outlineKnown_[character]) {
        const char text[2] = {char(character), '\0'};
        const int32_t advance = FontTextWidth(outline_, text);
        GlyphRecord& glyph = outlineGlyphs_[character];
        glyph.width = advance;
        glyph.advance = advance;
        glyph.height = baseline_;
        glyph.topOffset = baseline_;
        outlineKnown_[character] = true;
    }
    return outlineGlyphs_[character];
}

// Advances the pen and returns where to draw. With pen 10, extent 12, left bearing 1, advance 8,
// width 9 and spacing 1, it draws at 9, the pen moves to 18 and the extent becomes 10 + 9 = 19. If
// the new pen still lies short of the old extent, the extent grows by that 9 instead.
int32_t TextPen::Glyph(const GlyphRecord& glyph, int32_t spacing) {
    const int32_t oldPen = pen;
    const int32_t drawX = pen - glyph.leftBearing;
    pen = drawX + glyph.advance + spacing;
    const int32_t grow = glyph.width - glyph.leftBearing + spacing;
    extent = pen >= extent ? oldPen + grow : extent + grow;
    previousAdvance = glyph.advance;
    previousWidth = glyph.width;
    return drawX;
}

void TextPen::Space(int32_t spaceWidth, int32_t spacing) {
    const int32_t oldPen = pen;
    // Swaps the previous character's advance for its width before adding the space. After a glyph
    // of advance 8 and width 10, a space of 4 with spacing 1 moves the pen by 7; a second space
    // moves it by 5, because both previous values are then the space's own.
    pen += spaceWidth + spacing - previousAdvance + previousWidth;
    extent = pen >= extent ? oldPen + spaceWidth + spacing : extent + spaceWidth + spacing;
    previousAdvance = spaceWidth;
    previousWidth = spaceWidth;
}

TextBreak TextBreakAt(const char* text) {
    if (text[0] == '\\' && text[1] == 'n') return TextBreak::Line;
    if (text[0] == '\\' && text[1] == 'p') return TextBreak::Page;
    // The pair must be tested before the single characters, or one line end would count as two
    // breaks.
    if (text[0] == '\r' && text[1] == '\n') return TextBreak::Line;
    if (text[0] == '\r' || text[0] == '\n') return TextBreak::LoneLine;
    return TextBreak::None;
}

int TextBreakLength(TextBreak kind) {
    switch (kind) {
        case TextBreak::Line:
        case TextBreak::Page:
            return 2;
        case TextBreak::LoneLine:
            return 1;
        case TextBreak::None:
            break;
    }
    // None has length 0, so a loop that steps by this value must handle ordinary characters itself
    // or it would never advance.
    return 0;
}

int32_t WaveOffset(int32_t length, int32_t index) {
    // Texts longer than the table's last row get no wave at all. Within range, length 5 and index
    // 2 read entry 10 + 2, which is 5.
    if (length < 1 || length > WaveMaxLength || index < 0 || index >= length) return 0;
    return Wave()[size_t(length * (length - 1) / 2 + index)];
}

int32_t WaveShift(int32_t mode, int32_t entry) {
    switch (mode) {
        case 1:
        case 2:
            return -entry;
        case -1:
            return entry;
        case -2:
            return 2 * entry;
        default:
            return 0;
    }
}

int32_t MeasureTextWidth(const TextFont& font, const char* text) {
    const int32_t spacing = font.Spacing();
    TextPen line;
    int32_t widest = 0;
    for (const char* p = text; *p != '\0';) {
        const TextBreak kind = TextBreakAt(p);
        if (kind == TextBreak::Page) break;
        if (kind != TextBreak::None) {
            widest = std::max(widest, line.extent);
            line.NewLine();
            p += TextBreakLength(kind);
            continue;
        }
        const uint8_t c = uint8_t(*p++);
        if (c == ' ') {
            line.Space(font.SpaceWidth(), spacing);
        } else {
            line.Glyph(font.Glyph(c), spacing);
        }
    }
    widest = std::max(widest, line.extent);
    // Each extent ends with the spacing after its last character, so one spacing is taken off; the
    // floor of 0 covers empty text.
    return std::max(0, widest - spacing);
}

// Measures a single line: breaks are not recognised and their characters count as glyphs, and the
// trailing spacing stays in, unlike in MeasureTextWidth.
int32_t MeasureLineExtent(const TextFont& font, const char* text) {
    TextPen line;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = uint8_t(*p);
        if (c == ' ') {
            line.Space(font.SpaceWidth(), font.Spacing());
        } else {
            line.Glyph(font.Glyph(c), font.Spacing());
        }
    }
    return line.extent;
}

int32_t MeasureTextHeight(const TextFont& font, const char* text) {
    int32_t sum = 0;
    int32_t depth = 0;
    bool lineHasText = false;
    bool anyLine = false;
    for (const char* p = text; *p != '\0';) {
        const TextBreak kind = TextBreakAt(p);
        if (kind == TextBreak::Page) break;
        if (kind != TextBreak::None) {
            sum += font.Baseline() + depth;
            depth = 0;
            lineHasText = false;
            anyLine = true;
            p += TextBreakLength(kind);
            continue;
        }
        const uint8_t c = uint8_t(*p++);
        lineHasText = true;
        if (c == ' ') continue;
        const GlyphRecord& glyph = font.Glyph(c);
        depth = std::max(depth, glyph.height - glyph.topOffset);
    }
    // A last line counts only if it has characters, spaces included, but text without any break
    // counts as at least one line. Thus an empty string and "A" followed by a break are both one
    // line high, while a break followed by "A" gives two.
    if (lineHasText || !anyLine) sum += font.Baseline() + depth;
    return sum;
}

// Gives one height that suits every line up to the first page break, using the deepest glyph among
// them all rather than adding the lines up. The extra 1 is added only when the text ends without a
// page break.
int32_t MeasureTextLineHeight(const TextFont& font, const char* text) {
    int32_t depth = 0;
    for (const char* p = text; *p != '\0';) {
        const TextBreak kind = TextBreakAt(p);
        if (kind == TextBreak::Page) return font.Baseline() + depth;
        if (kind != TextBreak::None) {
            p += TextBreakLength(kind);
            continue;
        }
        const uint8_t c = uint8_t(*p++);
        if (c == ' ') continue;
        const GlyphRecord& glyph = font.Glyph(c);
        depth = std::max(depth, glyph.height - glyph.topOffset);
    }
    return font.Baseline() + depth + 1;
}
