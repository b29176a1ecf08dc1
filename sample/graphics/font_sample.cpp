#include "sample/graphics/font_sample.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "graphics/text/outline_font.h"
#include "sample/graphics/catalogue_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* DejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* RegularFace = "DejaVuSans.ttf";
constexpr const char* BoldFace = "DejaVuSans-Bold.ttf";
// The archive that holds the bitmap font pictures.
constexpr const char* FontArchive = "GlobalPict.rsq";

struct OutlineLook {
    int pointSize;
    bool bold;
    Rgb24 colour;
    const char* style;
};

constexpr Rgb24 Gold = 0xE8C060;
constexpr Rgb24 Beige = 0xD8C8A0;
constexpr Rgb24 Light = 0xF0F0E0;
constexpr Rgb24 Hover = 0xFFE040;
constexpr Rgb24 Grey = 0x808080;
constexpr Rgb24 White = 0xFFFFFF;

// Fonts 1 to 25: titles, body texts, highlighted and greyed labels of the interface.
constexpr OutlineLook Looks[SampleOutlineFontCount] = {
    {20, true, Gold, "KeyLine"},
    {13, false, Light, ""},
    {16, true, Gold, "DropShadow"},
    {13, false, White, ""},
    {13, false, Beige, "DropShadow"},
    {13, false, Hover, "DropShadow"},
    {13, false, Grey, ""},
    {11, false, White, ""},
    {13, false, Beige, "DropShadow"},
    {13, false, Hover, "DropShadow"},
    {13, false, Grey, "DropShadow"},
    {16, false, White, ""},
    {20, true, White, "KeyLine"},
    {11, false, White, "DropShadow"},
    {14, false, Beige, "DropShadow"},
    {14, false, Hover, "DropShadow"},
    {12, false, White, ""},
    {12, false, Beige, ""},
    {14, false, Beige, "DropShadow"},
    {16, true, Gold, ""},
    {12, false, Beige, ""},
    {18, true, Gold, "DropShadowCenter"},
    {12, false, Light, ""},
    {24, true, Gold, "KeyLine"},
    {12, false, Grey, ""},
};

// Each font's baseline: the rows from a line's top down to it. The interface centres a text by
// the height of its "A" as if the glyphs began at the line's top, so the baseline is the height
// of the tall letters as the face renders them at the font's size (and a row more for the key
// line drawn round each glyph): a lower baseline pushes the descenders out of the bottom of
// buttons and rows.
using Baselines = std::vector<int>;

std::string FontIni(const Baselines& baselines) {
    std::string text = "; The outline fonts of the sample content.\n[FONTSYSTEM]\nNumFonts=" +
                       std::to_string(SampleOutlineFontCount) + "\n";
    for (int n = 1; n <= SampleOutlineFontCount; ++n) {
        const OutlineLook& look = Looks[n - 1];
        auto channel = [&](int shift) { return std::to_string((look.colour >> shift) & 0xFF); };
        text += "\n[FONT." + std::to_string(n) + "]\n";
        text += "PointSize=" + std::to_string(look.pointSize) + "\n";
        text += "Baseline=" + std::to_string(baselines[size_t(n - 1)]) + "\n";
        text += "ColorRed=" + channel(16) + "\nColorGreen=" + channel(8) +
                "\nColorBlue=" + channel(0) + "\n";
        text += "KeyRed=16\nKeyGreen=8\nKeyBlue=0\n";
        text += std::string("File=") + (look.bold ? BoldFace : RegularFace) + "\n";
        if (*look.style != '\0') text += std::string("Style=") + look.style + "\n";
    }
    return text;
}

// The baselines that the fonts' tall letters ask for, measured with the fonts loaded (the
// glyphs' heights do not depend on the baseline they were loaded with).
Baselines MeasureBaselines(FontManager& fonts) {
    Baselines out;
    for (int n = 1; n <= SampleOutlineFontCount; ++n) {
        int top = 0;
        FontManager::GlyphBitmap glyph;
        for (const char c : std::string_view("bdfhklAHLT(|"))
            if (fonts.RenderGlyph(n - 1, uint8_t(c), glyph)) top = std::max(top, glyph.top);
        out.push_back(top + (std::string_view(Looks[n - 1].style) == "KeyLine" ? 1 : 0));
    }
    return out;
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

// One bitmap font: its glyphs 32 to 255 rendered from outline font `font`, in a grid of cells
// on a magenta (transparent) picture; the ink is `colour` with a dark rim.
struct BitmapFont {
    RgbImage picture;
    FontRecord record;
};

bool RenderBitmapFont(FontManager& fonts, int32_t font, Rgb24 colour, BitmapFont& out) {
    const OutlineFontRecord* outline = fonts.Font(font);
    if (outline == nullptr) return false;
    const int32_t cell = outline->pointSize * 3 / 2 + 2;
    constexpr int32_t Columns = 16;
    constexpr int32_t Rows = 14;  // characters 32 to 255
    out.picture = RgbImage(Columns * cell, Rows * cell, Magenta);
    out.record.baseline = outline->baseline;
    out.record.spacing = 0;
    FontManager::GlyphBitmap glyph;
    if (!fonts.RenderGlyph(font, ' ', glyph)) return false;
    out.record.spaceWidth = glyph.advance;
    for (int code = 33; code < 256; ++code) {
        if (!fonts.RenderGlyph(font, uint8_t(code), glyph)) continue;
        const int32_t cellX = (code - 32) % Columns * cell;
        const int32_t cellY = (code - 32) / Columns * cell;
        // One pixel of rim on every side.
        const int32_t width = std::min(glyph.width + 2, cell);
        const int32_t height = std::min(glyph.rows + 2, cell);
        auto ink = [&](int32_t x, int32_t y) {
            if (x < 0 || y < 0 || x >= glyph.width || y >= glyph.rows) return false;
            return glyph.coverage[size_t(y) * size_t(glyph.width) + size_t(x)] >= 96;
        };
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const int32_t gx = x - 1;
                const int32_t gy = y - 1;
                if (ink(gx, gy)) {
                    out.picture.At(cellX + x, cellY + y) = colour;
                } else if (ink(gx - 1, gy) || ink(gx + 1, gy) || ink(gx, gy - 1) ||
                           ink(gx, gy + 1)) {
                    out.picture.At(cellX + x, cellY + y) = 0x181008;
                }
            }
        }
        GlyphRecord& record = out.record.glyphs[size_t(code)];
        record.sourceX = cellX;
        record.sourceY = cellY;
        record.width = width;
        record.height = height;
        record.topOffset = glyph.top + 1;
        record.advance = glyph.advance;
        record.leftBearing = 1 - glyph.left;  // drawn at pen - bearing = pen + left - 1
    }
    return true;
}

}  // namespace

bool AddSampleFonts(CatalogueWriter& writer, const std::string& installDir) {
    const fs::path root(installDir);
    std::error_code ec;
    fs::create_directories(root / "Fonts", ec);
    fs::create_directories(root / "English", ec);
    for (const char* face : {RegularFace, BoldFace}) {
        fs::copy_file(fs::path(DejaVuFolder) / face, root / "Fonts" / face,
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "font sample: cannot copy %s: %s\n", face, ec.message().c_str());
            return false;
        }
    }
    const fs::path ini = root / "English" / "Font.ini";
    FontManager fonts;
    // Written once to measure the glyphs, then again with the measured baselines.
    Baselines baselines;
    for (const auto& look : Looks) baselines.push_back(look.pointSize);
    for (int pass = 0; pass < 2; ++pass) {
        if (!WriteText(ini, FontIni(baselines))) {
            std::fprintf(stderr, "font sample: cannot write %s\n", ini.string().c_str());
            return false;
        }
        if (!fonts.Load(ini.string(), (root / "Fonts").string() + "/")) {
            std::fprintf(stderr, "font sample: %s\n", fonts.LastError().c_str());
            return false;
        }
        if (pass == 0) baselines = MeasureBaselines(fonts);
    }
    // A small body font (from font 2) and a large title font (from font 1).
    BitmapFont small;
    BitmapFont large;
    if (!RenderBitmapFont(fonts, 1, Light, small) || !RenderBitmapFont(fonts, 0, Gold, large)) {
        std::fprintf(stderr, "font sample: the bitmap fonts cannot be rendered\n");
        return false;
    }
    int32_t pictureNumber = 0;
    for (BitmapFont* font : {&small, &large}) {
        PictureRecord picture;
        picture.label = font == &small ? "font small" : "font large";
        picture.archiveName = FontArchive;
        picture.fileName = font == &small ? "FontSmall.bmp" : "FontLarge.bmp";
        picture.width = font->picture.width;
        picture.height = font->picture.height;
        picture.releasePriority = 4;
        picture.colourKeyed = 1;
        picture.purgeable = 0;
        pictureNumber = writer.PictureCount() + 1;
        writer.SetPictureFile(pictureNumber, picture, EncodeBmp24(font->picture));
        font->record.picture = pictureNumber;
    }
    // Records 1 to 25 stand behind the outline fonts of the same numbers; 26 and 27 are bitmap
    // fonts of their own.
    for (int n = 1; n <= SampleCatalogueFontCount; ++n) {
        FontRecord record = n == SampleCatalogueFontCount ? large.record : small.record;
        record.label = "font " + std::to_string(n);
        writer.SetFont(n, record);
    }
    return true;
}
