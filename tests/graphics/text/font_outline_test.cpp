// Outline fonts from "Font.ini" with the Debian DejaVu faces: loading and its failures, glyph
// caches, measuring, the code page, coverage blending and the shadow and outline styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/text/outline_font.h"
#include "graphics/text/text_codepage.h"
#include "tests/frame/frame_test_util.h"

namespace {

namespace fs = std::filesystem;

// Checks the outline font code from settings text to drawn pixels. FontEntry values become the
// text of a settings file, the fixture writes and loads it, and the tests then look at widths,
// cached glyphs or the pixels of a Canvas. Fonts are addressed from 0 in the order of the entries.
// DrawReference is a second, plain renderer built on RenderGlyph and BlendGlyphPixel, and the last
// two tests compare DrawText with it pixel for pixel. Tests that load a font need the DejaVu faces
// in the folder named here, and a successful Load must come before measuring or drawing gives a
// result.
const std::string DejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// One font section of the settings. Each argument has a default, so Load({{}}) asks for one font,
// not none: the outer braces are the list, the inner ones an entry of DejaVuSans.ttf at size 16
// with baseline 14.
struct FontEntry {
    FontEntry(std::string fileName = "DejaVuSans.ttf", int size = 16, std::string styleName = {},
              int baselineRow = 14)
        : file(std::move(fileName)),
          pointSize(size),
          style(std::move(styleName)),
          baseline(baselineRow) {}
    std::string file;
    int pointSize;
    std::string style;
    int baseline;
};

// Sections are numbered from 1 while FontManager::Font counts from 0, so fonts[0] is written as
// [FONT.1] and read back as Font(0). Text is always white and the key colour pure red; the pixel
// tests tell glyphs from their style copies by these two colours.
std::string IniText(const std::vector<FontEntry>& fonts) {
    std::string text = "[FONTSYSTEM]\nNumFonts=" + std::to_string(fonts.size()) + "\n";
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontEntry& f = fonts[i];
        text += "[FONT." + std::to_string(i + 1) + "]\nPointSize=" + std::to_string(f.pointSize) +
                "\nBaseline=" + std::to_string(f.baseline) +
                "\nColorRed=255\nColorGreen=255\nColorBlue=255\nKeyRed=255\nKeyGreen=0\n"
                "KeyBlue=0\nFile=" +
                f.file + "\nStyle=" + f.style + "\n";
    }
    return text;
}

class FontOutline : public ::testing::Test {
protected:
    // Overwrites the same Font.ini on each call, so one test can load several settings in turn
    // into the same manager. The result is that of FontManager::Load; tests print LastError when
    // it is false.
    bool LoadIni(const std::string& iniText) {
        frametest::WriteBytes(folder_.Path() / "Font.ini", frametest::Text(iniText));
        return fonts_.Load((folder_.Path() / "Font.ini").string(), DejaVuFolder);
    }
    bool Load(const std::vector<FontEntry>& fonts) { return LoadIni(IniText(fonts)); }

    // Declared before fonts_, so the manager is destroyed first, while the folder object still
    // exists.
    frametest::TempWorkFolder folder_;
    FontManager fonts_;
};

// A black 16-bit picture of 64 x 40 pixels and the target that draws into it.
struct Canvas {
    // target.pixels points into this object's own vector. A copied Canvas therefore still draws
    // into the original's pixels until its target.pixels is set again, as
    // KeptTextsDrawTheSamePixelsAsGlyphByGlyph does. The clip fields are not set here, so tests
    // that clip fill them in themselves.
    explicit Canvas(bool is555) : pixels(Width * Height, 0) {
        target.pixels = pixels.data();
        target.pitchPixels = Width;
        target.width = Width;
        target.height = Height;
        target.is555 = is555;
    }
    // There is no range check: callers keep x in 0..63 and y in 0..39.
    uint16_t At(int x, int y) const { return pixels[size_t(y) * Width + x]; }
    static constexpr int Width = 64;
    static constexpr int Height = 40;
    std::vector<uint16_t> pixels;
    GlyphTarget target;
};

// 0x7F and 0xA0 stand just outside the block 0x80 to 0x9F, where Windows-1252 differs from
// Latin-1, and must map to themselves. 0x81 has no character in the code page and also keeps its
// own value, which CodePageLettersDrawTheirOwnGlyphs builds on.
TEST(FontCodePage, MapsWindows1252BytesToUnicode) {
    const std::pair<int, uint32_t> cases[] = {
        {0x41, 0x41},   {0x7F, 0x7F},  {0x80, 0x20AC}, {0x81, 0x81}, {0x8A, 0x160}, {0x92, 0x2019},
        {0x99, 0x2122}, {0x9F, 0x178}, {0xA0, 0xA0},   {0xE9, 0xE9}, {0xFF, 0xFF},
    };
    for (const auto& [byte, code] : cases) {
        EXPECT_EQ(Windows1252ToUnicode(uint8_t(byte)), code) << std::hex << byte;
    }
}

// "DropShadow" is also the start of two longer names, so a match on the beginning alone would
// confuse three styles. Names in the wrong case and the empty name fall back to no style instead
// of failing.
TEST(FontOutlineStyle, ParsesExactNamesOnly) {
    EXPECT_EQ(ParseFontStyle("DropShadow"), FontStyleDropShadow);
    EXPECT_EQ(ParseFontStyle("KeyLine"), FontStyleKeyLine);
    EXPECT_EQ(ParseFontStyle("DropShadowCenter"), FontStyleDropShadowCenter);
    EXPECT_EQ(ParseFontStyle("DropShadowLeft"), FontStyleDropShadowLeft);
    EXPECT_EQ(ParseFontStyle("dropshadow"), FontStyleNone);
    EXPECT_EQ(ParseFontStyle(""), FontStyleNone);
    EXPECT_EQ(ParseFontFillStyle("Gradient"), 1);
    EXPECT_EQ(ParseFontFillStyle("DoubleGradient"), 2);
    EXPECT_EQ(ParseFontFillStyle("gradient"), 0);
}

// Coverage falls into levels of 16 steps, coverage / 16. Level 0 leaves the destination alone,
// levels 1 to 13 take (level + 2) / 16 of the colour, and levels 14 and 15 take it whole. Channels
// round down: 128 is level 8, so red is 31 * 10 / 16 = 19 and green 63 * 10 / 16 = 39. On 5-5-5
// full coverage gives 0xFFFF with bit 15 set, while the mixed values expected here leave that bit
// clear.
TEST(FontOutlineBlend, SixteenCoverageLevelsInBothLayouts) {
    struct Case {
        bool is555;
        uint8_t coverage;
        uint16_t expected;  // white over black
    };
    const Case cases[] = {
        {false, 0, 0x0000},
        {false, 15, 0x0000},
        {false, 16, uint16_t((5 << 11) | (11 << 5) | 5)},     // 3/16: 31*3/16, 63*3/16
        {false, 128, uint16_t((19 << 11) | (39 << 5) | 19)},  // level 8: 10/16
        {false, 223, uint16_t((29 << 11) | (59 << 5) | 29)},  // level 13: 15/16
        {false, 224, 0xFFFF},
        {false, 255, 0xFFFF},
        {true, 15, 0x0000},
        {true, 16, uint16_t((5 << 10) | (5 << 5) | 5)},
        {true, 223, uint16_t((29 << 10) | (29 << 5) | 29)},
        {true, 224, 0xFFFF},
    };
    for (const Case& c : cases) {
        const GlyphColour white = MakeGlyphColour(255, 255, 255, c.is555);
        EXPECT_EQ(BlendGlyphPixel(0, c.coverage, white, c.is555), c.expected)
            << "555 " << c.is555 << " coverage " << int(c.coverage);
    }
    // Mixing keeps the destination's share: level 1 of black over white leaves 13/16.
    const GlyphColour black = MakeGlyphColour(0, 0, 0, false);
    // Black adds nothing, so only the kept share shows: 31 * 13 / 16 = 25 and 63 * 13 / 16 = 51,
    // both rounded down.
    EXPECT_EQ(BlendGlyphPixel(0xFFFF, 16, black, false), uint16_t((25 << 11) | (51 << 5) | 25));
}

// Four fonts over two files give two faces. Caches go by file and size, here Sans 16, Sans 24 and
// Bold 16, so fonts 0 and 2 share one although their styles differ. That works because style
// copies are made when drawing, not stored in the glyph.
TEST_F(FontOutline, SharesFacesAndCachesByFileAndSize) {
    ASSERT_TRUE(Load({{"DejaVuSans.ttf", 16, "KeyLine"},
                      {"DejaVuSans.ttf", 24, "DropShadow"},
                      {"DejaVuSans.ttf", 16, "dropshadow"},
                      {"DejaVuSans-Bold.ttf", 16, ""}}))
        << fonts_.LastError();
    EXPECT_EQ(fonts_.FontCount(), 4);
    EXPECT_EQ(fonts_.FaceCount(), 2);
    EXPECT_EQ(fonts_.CacheCount(), 3);
    EXPECT_EQ(fonts_.Font(0)->cacheIndex, fonts_.Font(2)->cacheIndex);
    EXPECT_NE(fonts_.Font(0)->cacheIndex, fonts_.Font(1)->cacheIndex);
    EXPECT_EQ(fonts_.Font(1)->faceIndex, fonts_.Font(0)->faceIndex);
    EXPECT_EQ(fonts_.Font(0)->style, FontStyleKeyLine);
    // The lower-case "dropshadow" of the third entry loads without error and simply counts as no
    // style.
    EXPECT_EQ(fonts_.Font(2)->style, FontStyleNone);
    EXPECT_EQ(fonts_.Font(0)->path, DejaVuFolder + "DejaVuSans.ttf");
    EXPECT_EQ(fonts_.Font(0)->keyColour, (std::array<uint8_t, 3>{255, 0, 0}));
    // Four fonts have the numbers 0 to 3; a number past the end gives null, so callers must check
    // before they use the pointer.
    EXPECT_EQ(fonts_.Font(4), nullptr);
}

// The same file exists in both places, so only the search order decides. The path expected below
// is relative and written with a backslash, unlike the one built from DejaVuFolder, and measuring
// "A" shows that the face really opens from it.
TEST_F(FontOutline, PrefersTheFontsFolder) {
    fs::create_directories(folder_.Path() / "Fonts");
    fs::copy_file(DejaVuFolder + "DejaVuSans.ttf", folder_.Path() / "Fonts" / "DejaVuSans.ttf");
    ASSERT_TRUE(Load({{}})) << fonts_.LastError();
    EXPECT_EQ(fonts_.Font(0)->path, "Fonts\\DejaVuSans.ttf");
    EXPECT_GT(fonts_.TextWidth(0, "A"), 0);
}

// Each case loads into the same manager and must leave it empty: no fonts, and width 0 for text.
// The reason is only searched for inside LastError, so the wording around it may change. A count
// of 1 without its section is reported as PointSize 0, and a name with a folder in it is refused
// as a name.
TEST_F(FontOutline, BrokenSettingsFailWithAReason) {
    struct Case {
        const char* name;
        std::string ini;
        const char* reason;
    };
    const Case cases[] = {
        {"no fonts", "[FONTSYSTEM]\nNumFonts=0\n", "NumFonts 0"},
        {"not an ini", "\x01\x02garbage", "NumFonts 0"},
        {"too many", "[FONTSYSTEM]\nNumFonts=70000\n", "NumFonts 70000"},
        {"missing section", "[FONTSYSTEM]\nNumFonts=1\n", "PointSize 0"},
        {"missing font file", IniText({{"NoSuchFont.ttf"}}), "NoSuchFont.ttf"},
        {"path in name", IniText({{"..\\DejaVuSans.ttf"}}), "not a plain file name"},
        {"empty name", IniText({{""}}), "not a plain file name"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadIni(c.ini)) << c.name;
        EXPECT_NE(fonts_.LastError().find(c.reason), std::string::npos)
            << c.name << ": " << fonts_.LastError();
        EXPECT_EQ(fonts_.FontCount(), 0) << c.name;
        EXPECT_EQ(fonts_.TextWidth(0, "A"), 0) << c.name;
    }
    // A file that exists but is no font.
    frametest::WriteBytes(folder_.Path() / "Fonts" / "Broken.ttf", frametest::Text("not a font"));
    // The bytes lie under Fonts, so this name can be found there, and the load has to fail on
    // their content. The message must still name the file.
    EXPECT_FALSE(Load({{"Broken.ttf"}}));
    EXPECT_NE(fonts_.LastError().find("Broken.ttf"), std::string::npos) << fonts_.LastError();
    // No settings file at all.
    EXPECT_FALSE(fonts_.Load((folder_.Path() / "Missing.ini").string(), DejaVuFolder));
    EXPECT_NE(fonts_.LastError().find("Missing.ini"), std::string::npos);
}

TEST_F(FontOutline, MeasuresBySummingAdvances) {
    ASSERT_TRUE(Load({{"DejaVuSans.ttf", 16}, {"DejaVuSans.ttf", 32}})) << fonts_.LastError();
    const int32_t a = fonts_.TextWidth(0, "A");
    const int32_t b = fonts_.TextWidth(0, "W");
    EXPECT_GT(a, 0);
    // Equality with 2 * a + b means that no kerning is applied between A and W, a pair that many
    // fonts draw closer together. Wrapping and alignment can therefore add up single widths.
    EXPECT_EQ(fonts_.TextWidth(0, "AWA"), 2 * a + b);
    EXPECT_GT(fonts_.TextWidth(1, "A"), a);
    EXPECT_EQ(fonts_.TextWidth(0, ""), 0);
    // Null text and font numbers on either side of the range measure as 0, the same as empty text,
    // so 0 alone does not tell an error from nothing to measure.
    EXPECT_EQ(fonts_.TextWidth(0, nullptr), 0);
    EXPECT_EQ(fonts_.TextWidth(-1, "A"), 0);
    EXPECT_EQ(fonts_.TextWidth(2, "A"), 0);
    const int32_t height = fonts_.CharHeight(0);
    // The height is a range, not one number, and lies below the point size of 16: it follows the
    // letters, not the full line.
    EXPECT_GE(height, 10);
    EXPECT_LE(height, 13);
    EXPECT_GT(fonts_.CharHeight(1), height);
    EXPECT_EQ(fonts_.CharHeight(2), 0);
    // Accented letters of the code page have their own glyphs; é is as wide as e.
    EXPECT_EQ(fonts_.TextWidth(0, "\xE9"), fonts_.TextWidth(0, "e"));
}

TEST_F(FontOutline, CacheKeepsTheFortyMostRecentGlyphs) {
    ASSERT_TRUE(Load({{}})) << fonts_.LastError();
    // "A" is left out on purpose: 26 small letters and the 14 capitals B to O fill the cache
    // without it, and "A" makes the 41st glyph.
    const std::string glyphs = "abcdefghijklmnopqrstuvwxyzBCDEFGHIJKLMNO";  // 40 distinct
    ASSERT_EQ(glyphs.size(), 40u);
    fonts_.TextWidth(0, "AAAA");
    // Four uses of one glyph cost one rendering; the other three come from the cache.
    EXPECT_EQ(fonts_.RenderCount(), 1u);
    // "A" measured before every other glyph stays cached.
    for (char c : glyphs) fonts_.TextWidth(0, std::string{'A', c}.c_str());
    EXPECT_TRUE(fonts_.IsGlyphCached(0, 'A'));
    EXPECT_FALSE(fonts_.IsGlyphCached(0, 'a'));  // the least recent went
    // Asking whether a glyph is cached must not count as using it. "b" is asked about here and
    // still has to be the one replaced when "Q" comes; if the question refreshed it, "c" would go
    // instead.
    EXPECT_TRUE(fonts_.IsGlyphCached(0, 'b'));
    const uint32_t renders = fonts_.RenderCount();
    fonts_.TextWidth(0, "A");
    fonts_.TextWidth(0, "O");
    // Both glyphs are still cached, so measuring them again renders nothing. It also makes "A"
    // recent once more before "Q" needs a place.
    EXPECT_EQ(fonts_.RenderCount(), renders);
    fonts_.TextWidth(0, "Q");  // the 41st distinct glyph replaces the least recent, "b"
    EXPECT_FALSE(fonts_.IsGlyphCached(0, 'b'));
    EXPECT_TRUE(fonts_.IsGlyphCached(0, 'c'));
    EXPECT_TRUE(fonts_.IsGlyphCached(0, 'A'));
}

// A text drawn again from its kept run counts its glyphs as used in the order the text uses
// them last: a glyph that comes first and last in the text is the most recent after it.
TEST_F(FontOutline, KeptTextsUseTheirGlyphsInTheTextsOrder) {
    ASSERT_TRUE(Load({{}})) << fonts_.LastError();
    // With the "a" at both ends the text has 38 distinct glyphs, two fewer than the cache holds,
    // so drawing it cannot push out its own glyphs.
    const std::string middle = "bcdefghijklmnopqrstuvwxyzBCDEFGHIJKLM";  // 37 distinct
    const std::string text = "a" + middle + "a";
    const std::string others = "0123456789NOPQRSTUVWXYZ!#$%&()*+,-./:;<=";  // 40 distinct
    // Guards the two lengths, 37 and 40, on which the counting below rests. The strings must also
    // share no character: the capitals here end at M and those of the others start at N.
    ASSERT_EQ(middle.size() + others.size(), 77u);
    Canvas canvas(false);
    ASSERT_EQ(fonts_.DrawText(0, text.c_str(), 0, 0, canvas.target), 0);
    fonts_.TextWidth(0, others.c_str());  // none of the text's glyphs stays among the recent
    EXPECT_FALSE(fonts_.IsGlyphCached(0, 'a'));
    // Afterwards the cache holds the text's 38 glyphs, newest last as b ... L, M, a, and the two
    // older ones "<" and "=". The 38 glyphs measured next leave those two out, so they need 38 new
    // places: "<", "=" and then b to L go. Had the first use of "a" counted, "L" and "M" would be
    // left instead.
    ASSERT_EQ(fonts_.DrawText(0, text.c_str(), 0, 0, canvas.target), 0);
    // 38 other glyphs push out all but the two most recent of the text: "a", then "M".
    fonts_.TextWidth(0, others.substr(0, 38).c_str());
    EXPECT_TRUE(fonts_.IsGlyphCached(0, 'a'));
    EXPECT_TRUE(fonts_.IsGlyphCached(0, 'M'));
    EXPECT_FALSE(fonts_.IsGlyphCached(0, 'L'));
    EXPECT_FALSE(fonts_.IsGlyphCached(0, 'b'));
}

// The pixels of a text drawn without style, and where each style puts its key-coloured copies.
TEST_F(FontOutline, StylesDrawKeyColouredCopiesBehindTheText) {
    struct Case {
        const char* style;
        std::vector<std::pair<int, int>> offsets;
    };
    const Case cases[] = {
        {"", {}},
        {"DropShadow", {{1, 1}}},
        {"KeyLine", {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}},
        {"DropShadowCenter", {{0, 1}}},
        {"DropShadowLeft", {{-1, 1}}},
    };
    // Font numbers follow the order of cases, so font 0 is the unstyled text that serves as the
    // model and font i has the offsets of cases[i]. The settings are loaded anew for each layout.
    for (bool is555 : {false, true}) {
        std::vector<FontEntry> entries;
        for (const Case& c : cases) entries.push_back({"DejaVuSans.ttf", 16, c.style});
        ASSERT_TRUE(Load(entries)) << fonts_.LastError();
        Canvas plain(is555);
        ASSERT_EQ(fonts_.DrawText(0, "Hi", 10, 10, plain.target), 0);
        const uint16_t white = 0xFFFF;  // bit 15 set on 5-5-5, as every display colour
        // Full red is 31 << 10 on 5-5-5, which is 0x7C00 and with bit 15 gives 0xFC00; on 5-6-5 it
        // is 31 << 11, or 0xF800.
        const uint16_t red = is555 ? 0xFC00 : 0xF800;
        std::set<std::pair<int, int>> solid;
        for (int y = 0; y < Canvas::Height; ++y) {
            for (int x = 0; x < Canvas::Width; ++x) {
                // Only fully covered pixels count. Blended edges are left out because a key copy
                // beneath them changes their colour.
                if (plain.At(x, y) == white) solid.insert({x, y});
            }
        }
        // "H" and "i" have solid stems: the stem of H stands on the baseline (y + 14).
        ASSERT_GT(solid.size(), 20u);
        int bottom = 0;
        for (const auto& p : solid) bottom = std::max(bottom, p.second);
        // Drawn at y = 10 with baseline 14, the lowest solid row is 23: the baseline row, 24, is
        // the first one below the letters.
        EXPECT_EQ(bottom, 10 + 14 - 1);
        for (size_t i = 1; i < std::size(cases); ++i) {
            Canvas styled(is555);
            ASSERT_EQ(fonts_.DrawText(int32_t(i), "Hi", 10, 10, styled.target), 0);
            for (const auto& p : solid) {
                // The copies lie behind the text, so whatever the style, a fully covered pixel
                // stays pure white.
                EXPECT_EQ(styled.At(p.first, p.second), white) << cases[i].style;
            }
            int keyed = 0;
            for (const auto& p : solid) {
                for (const auto& [dx, dy] : cases[i].offsets) {
                    const std::pair<int, int> q{p.first + dx, p.second + dy};
                    // Where a shifted pixel falls on the solid text itself, the text hides the
                    // copy and there is nothing to check.
                    if (solid.count(q)) continue;
                    // A key copy covers it fully; the text's own anti-aliased edge may blend on
                    // top.
                    const uint16_t v = styled.At(q.first, q.second);
                    EXPECT_NE(v, 0) << cases[i].style << " at " << q.first << "," << q.second;
                    // Pure red appears only where no text edge blends over the copy, so these
                    // pixels are counted and a few are enough, instead of being demanded at each
                    // place.
                    keyed += v == red;
                }
            }
            EXPECT_GT(keyed, 5) << cases[i].style;
        }
    }
}

TEST_F(FontOutline, DrawingStaysInsideTheTargetAndItsClip) {
    ASSERT_TRUE(Load({{"DejaVuSans.ttf", 16, "KeyLine"}})) << fonts_.LastError();
    Canvas canvas(false);
    // An unknown font or null text returns -1, whereas text that is merely out of sight returns 0,
    // as the loop below expects even at (-100, -100).
    EXPECT_EQ(fonts_.DrawText(1, "A", 0, 0, canvas.target), -1);
    EXPECT_EQ(fonts_.DrawText(0, nullptr, 0, 0, canvas.target), -1);
    // Half off every edge: nothing is written outside the picture (the sanitiser would see it).
    for (auto [x, y] : {std::pair{-6, 5}, {58, 5}, {20, -12}, {20, 30}, {-100, -100}}) {
        EXPECT_EQ(fonts_.DrawText(0, "WM", x, y, canvas.target), 0);
    }
    Canvas clipped(false);
    // The clip covers columns 12 to 17 and rows 8 to 17. The text starts above and to the left of
    // it and runs on past its right side, so the clip has to cut real glyph pixels.
    clipped.target.clipX = 12;
    clipped.target.clipY = 8;
    clipped.target.clipWidth = 6;
    clipped.target.clipHeight = 10;
    fonts_.DrawText(0, "WWW", 5, 2, clipped.target);
    int inside = 0;
    for (int y = 0; y < Canvas::Height; ++y) {
        for (int x = 0; x < Canvas::Width; ++x) {
            const bool in = x >= 12 && x < 18 && y >= 8 && y < 18;
            if (!in) {
                EXPECT_EQ(clipped.At(x, y), 0) << x << "," << y;
            }
            // Without this count a DrawText that drew nothing would pass the check on the outside.
            inside += in && clipped.At(x, y) != 0;
        }
    }
    EXPECT_GT(inside, 0);
}

TEST_F(FontOutline, CodePageLettersDrawTheirOwnGlyphs) {
    ASSERT_TRUE(Load({{}})) << fonts_.LastError();
    // The euro sign (0x80) is a glyph of the face, not the missing-glyph box of U+0080/U+0081.
    Canvas euro(false), unassigned(false);
    fonts_.DrawText(0, "\x80", 10, 10, euro.target);
    fonts_.DrawText(0, "\x81", 10, 10, unassigned.target);
    // If both bytes fell back to the same box, the pictures would be equal.
    EXPECT_NE(euro.pixels, unassigned.pixels);
    Canvas e(false), eAcute(false);
    fonts_.DrawText(0, "e", 10, 10, e.target);
    fonts_.DrawText(0, "\xE9", 10, 10, eAcute.target);
    // Finds the top row of the plain "e" and then counts ink above it: "e" has none there, and the
    // accent of "é" must show. Starting topOfE at the height lets the first inked row replace it.
    int inkAboveE = 0, inkAboveAcute = 0, topOfE = Canvas::Height;
    for (int y = 0; y < Canvas::Height; ++y) {
        for (int x = 0; x < Canvas::Width; ++x) {
            if (e.At(x, y) != 0) topOfE = std::min(topOfE, y);
        }
    }
    for (int y = 0; y < topOfE; ++y) {
        for (int x = 0; x < Canvas::Width; ++x) {
            inkAboveE += e.At(x, y) != 0;
            inkAboveAcute += eAcute.At(x, y) != 0;
        }
    }
    EXPECT_EQ(inkAboveE, 0);
    EXPECT_GT(inkAboveAcute, 2);
}

}  // namespace

namespace {

// Drawing a text glyph by glyph as the font system describes it: the style's copies in the key
// colour, then the glyph, glyph after glyph, each pixel through BlendGlyphPixel, clipped.
void DrawReference(FontManager& fonts, int font, const std::string& text, int x, int y,
                   const GlyphTarget& target, const GlyphColour& colour, const GlyphColour& key) {
    // Gathers the shifts of the key-coloured copies for this font's style. The font number must be
    // valid, since Font would otherwise give null.
    std::vector<std::pair<int, int>> offsets;
    switch (fonts.Font(font)->style) {
        case FontStyleDropShadow:
            offsets = {{1, 1}};
            break;
        case FontStyleKeyLine:
            offsets = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
            break;
        case FontStyleDropShadowCenter:
            offsets = {{0, 1}};
            break;
        case FontStyleDropShadowLeft:
            offsets = {{-1, 1}};
            break;
        default:
            break;
    }
    // The glyph itself goes last, so it covers its copies. The colour choice below relies on that:
    // each entry but the last takes the key colour.
    offsets.emplace_back(0, 0);
    int pen = x;
    for (char c : text) {
        FontManager::GlyphBitmap g;
        // A character without a glyph is passed over and does not move the pen. The cast keeps
        // bytes such as 0xE9 from turning negative where char is signed.
        if (!fonts.RenderGlyph(font, uint8_t(c), g)) continue;
        // One glyph is finished, copies and all, before the next begins, so the copies of a letter
        // may blend over the edge of the letter before it. Drawing the copies of the whole text
        // first would give other pixels where letters touch.
        for (size_t k = 0; k < offsets.size(); ++k) {
            const int gx = pen + g.left + offsets[k].first;
            // g.top counts rows up from the baseline: with y = 10, baseline 14 and top 12 the
            // bitmap starts at row 12.
            const int gy = y + fonts.Font(font)->baseline - g.top + offsets[k].second;
            for (int row = 0; row < g.rows; ++row) {
                for (int col = 0; col < g.width; ++col) {
                    const int px = gx + col;
                    const int py = gy + row;
                    if (px < 0 || py < 0 || px >= target.width || py >= target.height) continue;
                    // A clip width of 0 means no clip rectangle; the picture's own edges have been
                    // tested before this and apply either way.
                    if (target.clipWidth != 0 && (px < target.clipX || py < target.clipY ||
                                                  px >= target.clipX + target.clipWidth ||
                                                  py >= target.clipY + target.clipHeight)) {
                        continue;
                    }
                    uint16_t& p = target.pixels[size_t(py) * size_t(target.pitchPixels) + px];
                    // Blends onto what is already there, so overlapping copies build up in the
                    // order of offsets.
                    p = BlendGlyphPixel(p, g.coverage[size_t(row) * size_t(g.width) + col],
                                        k + 1 < offsets.size() ? key : colour, target.is555);
                }
            }
        }
        pen += g.advance;
    }
}

}  // namespace

// A text is drawn from a kept run after its first drawing: both drawings give, pixel for pixel,
// what drawing it glyph by glyph gives, for every style, in both layouts, on a patterned
// background, cut by each edge of the picture and of a clip rectangle.
TEST_F(FontOutline, KeptTextsDrawTheSamePixelsAsGlyphByGlyph) {
    ASSERT_TRUE(Load({{"DejaVuSans.ttf", 13, ""},
                      {"DejaVuSans.ttf", 13, "DropShadow"},
                      {"DejaVuSerif.ttf", 15, "KeyLine"},
                      {"DejaVuSans.ttf", 11, "DropShadowCenter"},
                      {"DejaVuSans.ttf", 17, "DropShadowLeft"}}))
        << fonts_.LastError();
    // Mixes letters that may reach past their advance, a pair that is often kerned, spaces, digits
    // and bytes above 0x7F. The space after \x80 also ends the escape, which would otherwise take
    // in the digit.
    const std::string text = "fjord Wave, AVA \xE9t\xE9 \x80 1/7";
    struct Place {
        int x, y;
        int clipX, clipY, clipWidth, clipHeight;
    };
    // The first four places have no clip and cut the text by the picture, for example at the left
    // with x = -9 or at the bottom with y = 30, whose baseline would be row 44. The last two clip
    // to columns 7 to 47 and rows 10 to 15, and to rows 12 to 14 over the full width.
    const Place places[] = {{2, 5, 0, 0, 0, 0},   {-9, 3, 0, 0, 0, 0},  {20, -6, 0, 0, 0, 0},
                            {30, 30, 0, 0, 0, 0}, {3, 8, 7, 10, 41, 6}, {-2, 0, 0, 12, 64, 3}};
    for (const bool is555 : {false, true}) {
        for (int font = 0; font < fonts_.FontCount(); ++font) {
            const OutlineFontRecord& record = *fonts_.Font(font);
            const GlyphColour colour =
                MakeGlyphColour(record.colour[0], record.colour[1], record.colour[2], is555);
            const GlyphColour key = MakeGlyphColour(record.keyColour[0], record.keyColour[1],
                                                    record.keyColour[2], is555);
            for (const Place& place : places) {
                SCOPED_TRACE("font " + std::to_string(font) + (is555 ? " 5-5-5" : " 5-6-5") +
                             " at " + std::to_string(place.x) + ", " + std::to_string(place.y));
                Canvas expected(is555);
                for (size_t i = 0; i < expected.pixels.size(); ++i) {
                    // Neighbouring pixels get different values, so a pixel blended twice, skipped
                    // or mixed from the wrong place shows up, which a black background could hide.
                    expected.pixels[i] = uint16_t(i * 2654435761u >> 7);
                }
                expected.target.clipX = place.clipX;
                expected.target.clipY = place.clipY;
                expected.target.clipWidth = place.clipWidth;
                expected.target.clipHeight = place.clipHeight;
                Canvas first = expected;
                // The copy's target still points at the pixels of expected. Without this line and
                // the one for again, the drawings would land there and the comparison would mean
                // nothing. The copies are taken before DrawReference runs, so each drawing starts
                // from the same background.
                first.target.pixels = first.pixels.data();
                Canvas again = expected;
                again.target.pixels = again.pixels.data();
                DrawReference(fonts_, font, text, place.x, place.y, expected.target, colour, key);
                ASSERT_EQ(fonts_.DrawText(font, text.c_str(), place.x, place.y, first.target), 0);
                ASSERT_EQ(fonts_.DrawText(font, text.c_str(), place.x, place.y, again.target), 0);
                EXPECT_EQ(first.pixels, expected.pixels);
                EXPECT_EQ(again.pixels, expected.pixels);
            }
        }
    }
}

// More texts than a font keeps: the ones pushed out are laid out again when drawn, the same
// pixels as ever.
TEST_F(FontOutline, TextsBeyondTheKeptOnesDrawTheSamePixels) {
    ASSERT_TRUE(Load({{"DejaVuSans.ttf", 12, "DropShadow"}})) << fonts_.LastError();
    const OutlineFontRecord& record = *fonts_.Font(0);
    const GlyphColour colour =
        MakeGlyphColour(record.colour[0], record.colour[1], record.colour[2], false);
    const GlyphColour key =
        MakeGlyphColour(record.keyColour[0], record.keyColour[1], record.keyColour[2], false);
    // Round 0 draws 22 texts, n = 0 to 147 in steps of 7, then 100 others. Round 1 draws the same
    // 22 after they have been displaced and must match the reference again.
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 150; n += 7) {
            const std::string text = "n=" + std::to_string(n * 7919);
            SCOPED_TRACE(text + ", round " + std::to_string(round));
            Canvas expected(false);
            Canvas got(false);
            DrawReference(fonts_, 0, text, 1, 2, expected.target, colour, key);
            ASSERT_EQ(fonts_.DrawText(0, text.c_str(), 1, 2, got.target), 0);
            ASSERT_EQ(got.pixels, expected.pixels);
        }
        // Enough other texts to push every one above out of the font's kept runs.
        Canvas scratch(false);
        for (int n = 0; n < 100; ++n) {
            fonts_.DrawText(0, ("other " + std::to_string(n)).c_str(), 0, 0, scratch.target);
        }
    }
}
