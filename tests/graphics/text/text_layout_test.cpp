// Bitmap-font text without a display: the pen rules, measuring, the wave, wrapping and pages.
#include <gtest/gtest.h>

#include <string>

#include "graphics/pictures/picture_tables.h"
#include "graphics/text/bitmap_font.h"
#include "graphics/text/text_wrap.h"

namespace {

// All the parameters are int32_t, so swapped arguments would still compile. The bearing defaults
// to 0; in these fonts only 'g' sets one.
GlyphRecord Glyph(int32_t width, int32_t height, int32_t top, int32_t advance,
                  int32_t bearing = 0) {
    GlyphRecord g;
    g.width = width;
    g.height = height;
    g.topOffset = top;
    g.advance = advance;
    g.leftBearing = bearing;
    return g;
}

// Baseline 10, space 4, spacing 1; glyph depths (height - top): a 0, b 0, g 3.
FontRecord ProportionalFont() {
    FontRecord font;
    font.baseline = 10;
    font.spaceWidth = 4;
    font.spacing = 1;
    // 'b' is wider than its advance, 10 against 8, which gives the overhang of 2 that the space
    // rule needs. 'g' is the one glyph below the baseline, by 8 - 5 = 3.
    font.glyphs['a'] = Glyph(5, 6, 6, 6);
    font.glyphs['b'] = Glyph(10, 10, 10, 8);
    font.glyphs['g'] = Glyph(5, 8, 5, 6, 1);
    return font;
}

// Every letter 6 wide with advance 6, space 4, no spacing.
FontRecord MonospaceFont() {
    FontRecord font;
    font.baseline = 8;
    font.spaceWidth = 4;
    // Advance equals width, so no glyph overhangs and a space moves the pen by exactly 4. Line
    // widths in the wrap cases are therefore plain sums of 6 and 4.
    for (int c = 'a'; c <= 'z'; ++c) font.glyphs[size_t(c)] = Glyph(6, 8, 8, 6);
    return font;
}

TEST(TextPenRules, SpaceAfterAGlyphMovesByItsOverhang) {
    const FontRecord font = ProportionalFont();
    TextPen pen;
    EXPECT_EQ(pen.Glyph(font.glyphs['b'], 1), 0);
    // The pen moves by advance plus spacing, 8 + 1, while the extent follows the drawn width, 10 +
    // 1.
    EXPECT_EQ(pen.pen, 9);
    EXPECT_EQ(pen.extent, 11);
    pen.Space(4, 1);  // S + K + (width 10 - advance 8)
    EXPECT_EQ(pen.pen, 9 + 4 + 1 + 2);
    // The extent leaves the overhang out: 9 + 4 + 1 = 14, two short of the pen at 16.
    EXPECT_EQ(pen.extent, 14);
    EXPECT_EQ(pen.Glyph(font.glyphs['g'], 1), 16 - 1);  // drawn at pen - bearing
}

TEST(TextMeasure, WidthHeightAndLineHeightTables) {
    const FontRecord record = ProportionalFont();
    const TextFont font(record);
    struct Case {
        const char* text;
        int32_t width;
        int32_t height;
        int32_t lineHeight;
    };
    // "\\n" and "\\p" are two characters in the text, a backslash and a letter; "\r" and "\n" are
    // real control characters. The width drops the spacing after the last glyph: in "aa" the
    // second glyph starts at 6 + 1 = 7 and ends at 12. Depth adds to the height, so "a\\ng" is 10
    // + 13 = 23. The line height adds the spacing, 10 + 3 + 1 = 14 for "ag", but the page break
    // row gives 10 without it.
    const Case cases[] = {
        {"", 0, 10, 11},           {"a", 5, 10, 11},       {"aa", 12, 10, 11}, {"b a", 21, 10, 11},
        {"ag", 11, 13, 14},        {"aa\\na", 12, 20, 11},  // widest line; two lines
        {"a\\naa", 12, 20, 11},                             // the last line counts too
        {"a\\ng", 5, 23, 14},                               // glyphs after a break are measured
        {"g\\n", 4, 13, 14},                                // a final break adds no empty line
        {"aa\r\na", 12, 20, 11},                            // CR LF
        {"a\raa", 12, 20, 11},                              // lone CR
        {"a\naa", 12, 20, 11},                              // lone LF
        {"aa\\pgggg", 12, 10, 10},                          // a page break ends measuring
        {"\\na", 5, 20, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeasureTextWidth(font, c.text), c.width) << c.text;
        EXPECT_EQ(MeasureTextHeight(font, c.text), c.height) << c.text;
        EXPECT_EQ(MeasureTextLineHeight(font, c.text), c.lineHeight) << c.text;
    }
    // The extent keeps the trailing spacing: 'a' starts at 16, and 16 + 5 + 1 = 22, against a
    // width of 21.
    EXPECT_EQ(MeasureLineExtent(font, "b a"), 22);
}

TEST(TextWave, ArchRowsAndModes) {
    const std::vector<std::vector<int>> rows = {
        {0, 4, 0},
        {0, 4, 5, 4, 0},
        {0, 5, 9, 12, 12, 9, 5, 0},
        {0, 5, 8, 11, 14, 16, 18, 19, 19, 18, 16, 14, 11, 8, 5, 0},
    };
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(WaveOffset(int32_t(row.size()), int32_t(i)), row[i])
                << row.size() << ":" << i;
        }
    }
    int peak32 = 0;
    // The ends, the symmetry and the sign must hold at every length up to 32, not just the four in
    // the table. At length 1 both end checks hit the same index.
    for (int32_t n = 1; n <= 32; ++n) {
        EXPECT_EQ(WaveOffset(n, 0), 0);
        EXPECT_EQ(WaveOffset(n, n - 1), 0);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(WaveOffset(n, i), WaveOffset(n, n - 1 - i)) << n << ":" << i;
            EXPECT_GE(WaveOffset(n, i), 0);
        }
    }
    for (int32_t i = 0; i < 32; ++i) peak32 = std::max(peak32, WaveOffset(32, i));
    EXPECT_EQ(peak32, 27);
    // One past 32 the arch is gone, even at an inner index.
    EXPECT_EQ(WaveOffset(33, 5), 0);
    const std::pair<int32_t, int32_t> modes[] = {{1, -4}, {2, -4}, {-1, 4}, {-2, 8},
                                                 {0, 0},  {3, 0},  {-3, 0}};
    // Modes 1 and 2 give the same shift, but -2 doubles that of -1. The other modes tried here
    // give none.
    for (const auto& [mode, shift] : modes) EXPECT_EQ(WaveShift(mode, 4), shift) << mode;
}

TEST(TextWrap, BreaksAtSpacesOrBeforeGlyphs) {
    const FontRecord record = MonospaceFont();
    const TextFont font(record);
    struct Case {
        const char* text;
        int32_t width;
        int32_t height;
        int32_t lineHeight;
        const char* wrapped;
        int32_t pages;
    };
    // A line has to stay below the width. In 30, four letters take 24 and a fifth would reach 30,
    // so it breaks; in 31, five letters fit. Height -1 makes no pages; otherwise height /
    // lineHeight lines share one, 20 / 10 = 2, and the break after them becomes "\\p".
    const Case cases[] = {
        {"", 30, -1, 10, "", 0},
        {"aaa", 30, -1, 10, "aaa", 1},
        {"aaa aaa", 30, -1, 10, "aaa\\naaa", 1},  // the word moves behind the last space
        {"aaaa aa", 30, -1, 10, "aaaa\\naa", 1},
        {"aaaaaa", 30, -1, 10, "aaaa\\naa", 1},   // no space: break before the glyph
        {"aaaa  a", 30, -1, 10, "aaaa \\na", 1},  // a space that reaches the width breaks
        {"aaaaa ", 31, -1, 10, "aaaaa", 1},       // a final break is dropped
        {"aa", 5, -1, 10, "a\\na", 1},            // a glyph wider than a line stands alone
        {"aaaaa aaaaa aaaaa", 31, -1, 10, "aaaaa\\naaaaa\\naaaaa", 1},
        {"aaaaa aaaaa aaaaa", 31, 20, 10, "aaaaa\\naaaaa\\paaaaa", 2},
        {"aaaaa aaaaa aaaaa", 31, 10, 10, "aaaaa\\paaaaa\\paaaaa", 3},
        {"aaaaa aaaaa ", 31, 10, 10, "aaaaa\\paaaaa", 2},
    };
    for (const Case& c : cases) {
        // The old content shows that the output is replaced, even when the text is empty.
        std::string out = "stale";
        EXPECT_EQ(WrapText(font, c.text, out, c.width, c.height, c.lineHeight), c.pages) << c.text;
        EXPECT_EQ(out, c.wrapped) << c.text << " in " << c.width;
    }
    std::string out;
    EXPECT_EQ(WrapText(font, nullptr, out, 30, -1, 10), 0);
}

TEST(TextPages, CopyPageAndWrappedLine) {
    struct PageCase {
        int32_t page;
        const char* text;
        const char* out;
        int32_t result;
    };
    // A result of 0 means either page 0 or a page that does not exist, so only the output tells
    // them apart. The page after a closing break exists though it is empty, hence the 1 in the
    // last row.
    const PageCase pages[] = {
        {0, "x\\py\\pz", "x", 0}, {1, "x\\py\\pz", "y", 1}, {2, "x\\py\\pz", "z", 1},
        {3, "x\\py\\pz", "", 0},  {0, "abc", "abc", 0},     {1, "abc", "", 0},
        {1, "x\\p", "", 1},
    };
    for (const PageCase& c : pages) {
        std::string out = "stale";
        EXPECT_EQ(CopyTextPage(c.page, c.text, out), c.result) << c.page << " " << c.text;
        EXPECT_EQ(out, c.out) << c.page << " " << c.text;
    }
    const char* wrapped = "ab\\ncd\\pef";
    const char* lines[] = {"ab", "cd", "ef"};
    std::string out;
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(GetWrappedLine(i, wrapped, out));
        EXPECT_EQ(out, lines[i]);
    }
    EXPECT_FALSE(GetWrappedLine(3, wrapped, out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(GetWrappedLine(-1, wrapped, out));
    EXPECT_FALSE(GetWrappedLine(0, "", out));
}

}  // namespace
