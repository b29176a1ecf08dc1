// Outline fonts: the numbered fonts of "Font.ini", rendered by FreeType.
//
// The font manager reads the font set once at start-up, opens one FreeType face per distinct
// font file and keeps, per face and pixel size, every glyph FreeType rendered (at most one per
// character code) as coverage and as spans ready to draw, so that a glyph is rendered only once;
// the 40 most recently used of each cache are known from when each glyph was last used. It
// measures texts and draws them into 16-bit pixels with an optional drop shadow or key line;
// coverage is blended in 16 levels. Texts are Windows-1252 bytes; each byte is looked up as its
// Unicode code point.
//
// Font indexes here count from 0 (font number 1 of the text routines is index 0).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Style of a font's shadow or outline, drawn in the key colour before each glyph.
enum OutlineFontStyle : uint8_t {
    FontStyleNone = 0,
    FontStyleDropShadow = 1,        // one copy one pixel right and down
    FontStyleKeyLine = 2,           // four copies offset diagonally by one pixel
    FontStyleDropShadowCenter = 3,  // one copy one pixel down
    FontStyleDropShadowLeft = 4,    // one copy one pixel left and down
};

struct OutlineFontRecord {
    std::string path;  // the font file as the game names it
    int32_t pointSize = 0;
    int32_t baseline = 0;
    uint8_t style = FontStyleNone;
    std::array<uint8_t, 3> colour{};   // red, green, blue
    std::array<uint8_t, 3> colour2{};  // kept, not used in drawing
    std::array<uint8_t, 3> colour3{};  // kept, not used in drawing
    std::array<uint8_t, 3> keyColour{};
    int16_t faceIndex = 0;
    int32_t cacheIndex = 0;
    uint8_t fillStyle = 0;  // 0 none, 1 gradient, 2 double gradient; kept, not used in drawing
};

// The "Style" and "FillStyle" values of "Font.ini" (exact, case-sensitive names; others give 0).
uint8_t ParseFontStyle(const std::string& text);
uint8_t ParseFontFillStyle(const std::string& text);

// 16-bit pixels to draw into: rows of `pitchPixels`, `width` x `height` pixels, and an optional
// clip rectangle inside them (clipWidth 0: none).
struct GlyphTarget {
    uint16_t* pixels = nullptr;
    int32_t pitchPixels = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t clipX = 0;
    int32_t clipY = 0;
    int32_t clipWidth = 0;
    int32_t clipHeight = 0;
    bool is555 = false;
};

// A text colour reduced to the display's field widths (5-6-5 or 5-5-5), and packed as a display
// colour (bit 15 set on 5-5-5, as every colour built from components); mixed pixels are packed
// without bit 15.
struct GlyphColour {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    uint16_t packed = 0;
};
GlyphColour MakeGlyphColour(uint8_t red, uint8_t green, uint8_t blue, bool is555);
// One pixel of a glyph: coverage below 16 leaves `destination`; levels 1 to 13 (coverage >> 4)
// mix (level + 2) sixteenths of the colour into it; levels 14 and 15 give the colour itself.
uint16_t BlendGlyphPixel(uint16_t destination, uint8_t coverage, const GlyphColour& colour,
                         bool is555);

inline constexpr int GlyphCacheEntries = 40;

class FontManager {
public:
    FontManager();
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Reads the font set from the ini file at `iniPath`. A font file is looked for as
    // "Fonts\<File>", else as `languageFolder` followed by File. Anything loaded before is freed
    // first. False with LastError() when the file, a font file or a value is unusable; nothing
    // stays loaded then.
    bool Load(const std::string& iniPath, const std::string& languageFolder);
    // Frees the fonts, caches and faces.
    void Shutdown();
    const std::string& LastError() const { return error_; }

    int16_t FontCount() const;
    int16_t FaceCount() const;
    int32_t CacheCount() const;
    // The record of a font index, or null.
    const OutlineFontRecord* Font(int32_t font) const;

    // Rows of the rendered "A" at the font's size; 0 for a bad index or when it cannot render.
    int32_t CharHeight(int32_t font);
    // The sum of the advances of the text's characters; 0 for a bad index or an empty text.
    int32_t TextWidth(int32_t font, const char* text);
    // The rows the text's glyphs cover below the top-left it is drawn at (its shadow or outline
    // included): from `top` to before `bottom`. False for a bad index or a text without ink.
    bool TextInkRows(int32_t font, const char* text, int32_t& top, int32_t& bottom);
    // Draws the text with its top-left at x, y (the baseline at y + Baseline); -1 for a bad index
    // or a null text, else 0.
    int32_t DrawText(int32_t font, const char* text, int32_t x, int32_t y,
                     const GlyphTarget& target);

    // The rendered glyph of a character: bearings, advance and rows x width coverage bytes
    // (what the builder of the sample bitmap fonts copies). False for a bad index or a
    // character FreeType cannot load.
    struct GlyphBitmap {
        int32_t left = 0;
        int32_t top = 0;
        int32_t advance = 0;
        int32_t rows = 0;
        int32_t width = 0;
        std::vector<uint8_t> coverage;
    };
    bool RenderGlyph(int32_t font, uint8_t character, GlyphBitmap& out);

    // Whether the glyph of a character is in the font's cache, and how many glyphs FreeType
    // rendered so far (what the cache saves).
    bool IsGlyphCached(int32_t font, uint8_t character);
    uint32_t RenderCount() const;

    struct State;

private:
    bool Fail(std::string message);
    std::unique_ptr<State> state_;
    std::string error_;
};

// The program's font manager.
FontManager& GetFontManager();

// Reads the font settings (the language folder's "Font.ini") and opens the outline fonts; false
// when that fails (the reason goes to the start-up log).
bool LoadFontSystem(const std::string& fontSettingsFile);
// The program's font manager's operations on font index `font` (font number - 1).
int32_t FontCharHeight(int32_t font);
int32_t FontTextWidth(int32_t font, const char* text);
// Draws into the display's screen picture (the back buffer), within its clip rectangle.
int32_t FontDrawText(int32_t font, const char* text, int32_t x, int32_t y);
// Frees the program's fonts (also done at program exit).
void ShutdownFontSystem();
