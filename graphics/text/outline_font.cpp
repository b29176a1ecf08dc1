#include "graphics/text/outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "frame/settings/command_line.h"
#include "frame/settings/ini_file.h"
#include "frame/system/logs.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/text/text_codepage.h"
#include "platform/files/files.h"

namespace {

// Limits that keep a damaged "Font.ini" from asking for absurd amounts of memory.
constexpr int32_t MaxFonts = 255;
constexpr int32_t MaxPointSize = 255;

struct CachedGlyph {
    int32_t next = -1;       // the next entry in most-recently-used order, -1 at the end
    int64_t glyphIndex = -1;  // -1: empty
    int32_t rows = 0;
    int32_t width = 0;   // coverage is stored with a pitch of `width` bytes
    int32_t left = 0;    // bitmap left
    int32_t top = 0;     // bitmap top
    int32_t advance = 0;  // whole pixels
    std::vector<uint8_t> coverage;
};

struct GlyphCache {
    int32_t pixelSize = 0;
    int32_t faceIndex = 0;
    int32_t head = 0;
    std::array<CachedGlyph, GlyphCacheEntries> entries;
};

struct Face {
    std::string path;
    FT_Face face = nullptr;
};

void ReadColour(const IniFile& ini, const std::string& section, const char* prefix,
                std::array<uint8_t, 3>& out) {
    static const char* const Channels[3] = {"Red", "Green", "Blue"};
    for (int c = 0; c < 3; ++c) {
        const int32_t value = ini.GetInt(section, std::string(prefix) + Channels[c], "");
        out[c] = static_cast<uint8_t>(std::clamp<int32_t>(value, 0, 255));
    }
}

}  // namespace

struct FontManager::State {
    FT_Library library = nullptr;
    std::vector<OutlineFontRecord> fonts;
    std::vector<Face> faces;
    std::vector<std::unique_ptr<GlyphCache>> caches;
    std::mutex mutex;
    uint32_t renders = 0;

    ~State() {
        if (library) FT_Done_FreeType(library);  // closes every face
    }

    bool Valid(int32_t font) const { return font >= 0 && font < int32_t(fonts.size()); }

    FT_Face SelectSize(int32_t font) {
        const OutlineFontRecord& record = fonts[font];
        FT_Face face = faces[record.faceIndex].face;
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(record.pointSize)) != 0) return nullptr;
        return face;
    }

    // The cached glyph of a character, rendered on a miss; null when FreeType cannot load it.
    const CachedGlyph* GetGlyph(int32_t font, FT_Face face, uint8_t character) {
        GlyphCache& cache = *caches[fonts[font].cacheIndex];
        const FT_UInt index = FT_Get_Char_Index(face, Windows1252ToUnicode(character));
        if (const CachedGlyph* hit = FindCachedGlyph(cache, index)) return hit;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return nullptr;
        ++renders;
        return CacheGlyph(cache, index, face->glyph);
    }

    static const CachedGlyph* FindCachedGlyph(GlyphCache& cache, FT_UInt index) {
        int32_t previous = -1;
        for (int32_t i = cache.head; i != -1; previous = i, i = cache.entries[i].next) {
            if (cache.entries[i].glyphIndex != int64_t(index)) continue;
            if (previous != -1) {
                cache.entries[previous].next = cache.entries[i].next;
                cache.entries[i].next = cache.head;
                cache.head = i;
            }
            return &cache.entries[i];
        }
        return nullptr;
    }

    // Reuses the least recently used entry, which becomes the head.
    static const CachedGlyph* CacheGlyph(GlyphCache& cache, FT_UInt index, FT_GlyphSlot slot) {
        int32_t previous = -1;
        int32_t last = cache.head;
        while (cache.entries[last].next != -1) {
            previous = last;
            last = cache.entries[last].next;
        }
        if (previous != -1) {
            cache.entries[previous].next = -1;
            cache.entries[last].next = cache.head;
            cache.head = last;
        }
        CachedGlyph& entry = cache.entries[last];
        entry.glyphIndex = index;
        entry.left = slot->bitmap_left;
        entry.top = slot->bitmap_top;
        entry.advance = int32_t(slot->advance.x >> 6);
        const FT_Bitmap& bitmap = slot->bitmap;
        entry.rows = int32_t(bitmap.rows);
        entry.width = int32_t(bitmap.width);
        // Each entry holds its own coverage block of the glyph's size, so large point sizes
        // need no fixed limit; grey and one-bit bitmaps both become one byte a pixel.
        entry.coverage.assign(size_t(entry.rows) * size_t(entry.width), 0);
        const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        if ((grey || mono) && bitmap.buffer != nullptr) {
            for (int32_t row = 0; row < entry.rows; ++row) {
                const uint8_t* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
                uint8_t* target = entry.coverage.data() + size_t(row) * size_t(entry.width);
                for (int32_t x = 0; x < entry.width; ++x) {
                    target[x] = grey ? source[x]
                                     : ((source[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0);
                }
            }
        } else {
            entry.rows = entry.width = 0;  // a form we cannot blend: advance only
            entry.coverage.clear();
        }
        return &entry;
    }
};

uint8_t ParseFontStyle(const std::string& text) {
    if (text == "DropShadow") return FontStyleDropShadow;
    if (text == "KeyLine") return FontStyleKeyLine;
    if (text == "DropShadowCenter") return FontStyleDropShadowCenter;
    if (text == "DropShadowLeft") return FontStyleDropShadowLeft;
    return FontStyleNone;
}

uint8_t ParseFontFillStyle(const std::string& text) {
    if (text == "Gradient") return 1;
    if (text == "DoubleGradient") return 2;
    return 0;
}

GlyphColour MakeGlyphColour(uint8_t red, uint8_t green, uint8_t blue, bool is555) {
    GlyphColour c;
    c.red = red >> 3;
    c.green = is555 ? green >> 3 : green >> 2;
    c.blue = blue >> 3;
    c.packed = PackDisplayColour(red, green, blue, is555);
    return c;
}

uint16_t BlendGlyphPixel(uint16_t destination, uint8_t coverage, const GlyphColour& colour,
                         bool is555) {
    if (coverage < 16) return destination;
    const int level = coverage >> 4;
    if (level >= 14) return colour.packed;
    const int share = level + 2;
    const int rest = 14 - level;
    const int redShift = is555 ? 10 : 11;
    const int greenMask = is555 ? 0x1F : 0x3F;
    const int dr = (destination >> redShift) & 0x1F;
    const int dg = (destination >> 5) & greenMask;
    const int db = destination & 0x1F;
    const int r = (share * colour.red + rest * dr) / 16;
    const int g = (share * colour.green + rest * dg) / 16;
    const int b = (share * colour.blue + rest * db) / 16;
    return uint16_t((r << redShift) | (g << 5) | b);
}

namespace {

// Draws one cached glyph with its top-left at (x, y), clipped to the target and its clip.
void DrawGlyph(const CachedGlyph& glyph, int32_t x, int32_t y, const GlyphColour& colour,
               const GlyphTarget& target) {
    int32_t left = std::max(x, 0);
    int32_t top = std::max(y, 0);
    int32_t right = std::min(x + glyph.width, target.width);
    int32_t bottom = std::min(y + glyph.rows, target.height);
    if (target.clipWidth != 0) {
        left = std::max(left, target.clipX);
        top = std::max(top, target.clipY);
        right = std::min(right, target.clipX + target.clipWidth);
        bottom = std::min(bottom, target.clipY + target.clipHeight);
    }
    if (right - left < 1 || bottom - top < 1) return;
    for (int32_t py = top; py < bottom; ++py) {
        const uint8_t* coverage =
            glyph.coverage.data() + size_t(py - y) * size_t(glyph.width) + size_t(left - x);
        uint16_t* pixel = target.pixels + ptrdiff_t(py) * target.pitchPixels + left;
        for (int32_t px = left; px < right; ++px, ++pixel, ++coverage) {
            *pixel = BlendGlyphPixel(*pixel, *coverage, colour, target.is555);
        }
    }
}

}  // namespace

FontManager::FontManager() : state_(std::make_unique<State>()) {}
FontManager::~FontManager() = default;

bool FontManager::Fail(std::string message) {
    error_ = std::move(message);
    state_ = std::make_unique<State>();
    return false;
}

void FontManager::Shutdown() {
    state_ = std::make_unique<State>();
}

bool FontManager::Load(const std::string& iniPath, const std::string& languageFolder) {
    Shutdown();
    error_.clear();
    IniFile ini;
    if (!ini.Parse(iniPath, false, false, true, false)) {
        return Fail("\"" + iniPath + "\" cannot be read");
    }
    const int32_t count = ini.GetInt("FONTSYSTEM", "NumFonts", "");
    if (count < 1 || count > MaxFonts) {
        return Fail("\"" + iniPath + "\": [FONTSYSTEM] NumFonts " + std::to_string(count) +
                    " is not between 1 and " + std::to_string(MaxFonts));
    }
    State& s = *state_;
    if (FT_Init_FreeType(&s.library) != 0) {
        s.library = nullptr;
        return Fail("FreeType cannot be initialised");
    }
    s.fonts.resize(size_t(count));
    for (int32_t n = 1; n <= count; ++n) {
        const std::string section = "FONT." + std::to_string(n);
        const std::string where = "\"" + iniPath + "\" [" + section + "] ";
        OutlineFontRecord& record = s.fonts[size_t(n - 1)];
        record.pointSize = ini.GetInt(section, "PointSize", "");
        record.baseline = ini.GetInt(section, "Baseline", "");
        ReadColour(ini, section, "Color", record.colour);
        ReadColour(ini, section, "Color2", record.colour2);
        ReadColour(ini, section, "Color3", record.colour3);
        ReadColour(ini, section, "Key", record.keyColour);
        const std::string file = ini.GetString(section, "File", "").Text();
        record.style = ParseFontStyle(ini.GetString(section, "Style", "").Text());
        record.fillStyle = ParseFontFillStyle(ini.GetString(section, "FillStyle", "").Text());
        if (record.pointSize < 1 || record.pointSize > MaxPointSize) {
            return Fail(where + "PointSize " + std::to_string(record.pointSize) +
                        " is not between 1 and " + std::to_string(MaxPointSize));
        }
        // The name comes from a settings file: it may name a file, never a path.
        if (!tess::files::IsSafeFileName(file)) {
            return Fail(where + "File \"" + file + "\" is not a plain file name");
        }
        const std::string inFonts = "Fonts\\" + file;
        record.path = tess::files::CanOpenForReading(inFonts) ? inFonts : languageFolder + file;
    }
    // One face per distinct path, opened once.
    for (size_t i = 0; i < s.fonts.size(); ++i) {
        OutlineFontRecord& record = s.fonts[i];
        auto same = std::find_if(s.faces.begin(), s.faces.end(),
                                 [&](const Face& f) { return f.path == record.path; });
        if (same != s.faces.end()) {
            record.faceIndex = int16_t(same - s.faces.begin());
            continue;
        }
        Face face;
        face.path = record.path;
        const std::string resolved = tess::files::ResolvePath(record.path);
        if (FT_New_Face(s.library, resolved.c_str(), 0, &face.face) != 0) {
            return Fail("\"" + iniPath + "\" [FONT." + std::to_string(i + 1) +
                        "] font file \"" + record.path + "\" cannot be opened");
        }
        record.faceIndex = int16_t(s.faces.size());
        s.faces.push_back(face);
    }
    // One cache per face and pixel size.
    for (size_t i = 0; i < s.fonts.size(); ++i) {
        OutlineFontRecord& record = s.fonts[i];
        bool shared = false;
        for (size_t j = 0; j < i && !shared; ++j) {
            if (s.fonts[j].faceIndex == record.faceIndex &&
                s.fonts[j].pointSize == record.pointSize) {
                record.cacheIndex = s.fonts[j].cacheIndex;
                shared = true;
            }
        }
        if (shared) continue;
        auto cache = std::make_unique<GlyphCache>();
        cache->pixelSize = record.pointSize;
        cache->faceIndex = record.faceIndex;
        for (int32_t e = 0; e < GlyphCacheEntries; ++e) {
            cache->entries[size_t(e)].next = e + 1 < GlyphCacheEntries ? e + 1 : -1;
        }
        record.cacheIndex = int32_t(s.caches.size());
        s.caches.push_back(std::move(cache));
    }
    return true;
}

int16_t FontManager::FontCount() const {
    return int16_t(state_->fonts.size());
}
int16_t FontManager::FaceCount() const {
    return int16_t(state_->faces.size());
}
int32_t FontManager::CacheCount() const {
    return int32_t(state_->caches.size());
}
const OutlineFontRecord* FontManager::Font(int32_t font) const {
    return state_->Valid(font) ? &state_->fonts[size_t(font)] : nullptr;
}
uint32_t FontManager::RenderCount() const {
    return state_->renders;
}

int32_t FontManager::CharHeight(int32_t font) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Valid(font)) return 0;
    FT_Face face = s.SelectSize(font);
    if (!face) return 0;
    const CachedGlyph* glyph = s.GetGlyph(font, face, 'A');
    return glyph ? glyph->rows : 0;
}

int32_t FontManager::TextWidth(int32_t font, const char* text) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Valid(font) || text == nullptr) return 0;
    FT_Face face = s.SelectSize(font);
    if (!face) return 0;
    int32_t width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (const CachedGlyph* glyph = s.GetGlyph(font, face, uint8_t(*p))) {
            width += glyph->advance;
        }
    }
    return width;
}

int32_t FontManager::DrawText(int32_t font, const char* text, int32_t x, int32_t y,
                              const GlyphTarget& target) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Valid(font) || text == nullptr) return -1;
    if (target.pixels == nullptr) return 0;
    FT_Face face = s.SelectSize(font);
    if (!face) return 0;
    const OutlineFontRecord& record = s.fonts[size_t(font)];
    const GlyphColour colour =
        MakeGlyphColour(record.colour[0], record.colour[1], record.colour[2], target.is555);
    const GlyphColour key = MakeGlyphColour(record.keyColour[0], record.keyColour[1],
                                            record.keyColour[2], target.is555);
    static const int8_t DropShadow[][2] = {{1, 1}};
    static const int8_t KeyLine[][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    static const int8_t DropShadowCenter[][2] = {{0, 1}};
    static const int8_t DropShadowLeft[][2] = {{-1, 1}};
    const int8_t(*offsets)[2] = nullptr;
    int offsetCount = 0;
    switch (record.style) {
        case FontStyleDropShadow: offsets = DropShadow; offsetCount = 1; break;
        case FontStyleKeyLine: offsets = KeyLine; offsetCount = 4; break;
        case FontStyleDropShadowCenter: offsets = DropShadowCenter; offsetCount = 1; break;
        case FontStyleDropShadowLeft: offsets = DropShadowLeft; offsetCount = 1; break;
        default: break;
    }
    const int32_t baseline = y + record.baseline;
    int32_t pen = x;
    for (const char* p = text; *p != '\0'; ++p) {
        const CachedGlyph* glyph = s.GetGlyph(font, face, uint8_t(*p));
        if (glyph == nullptr) continue;
        const int32_t gx = pen + glyph->left;
        const int32_t gy = baseline - glyph->top;
        for (int i = 0; i < offsetCount; ++i) {
            DrawGlyph(*glyph, gx + offsets[i][0], gy + offsets[i][1], key, target);
        }
        DrawGlyph(*glyph, gx, gy, colour, target);
        pen += glyph->advance;
    }
    return 0;
}

bool FontManager::RenderGlyph(int32_t font, uint8_t character, GlyphBitmap& out) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Valid(font)) return false;
    FT_Face face = s.SelectSize(font);
    if (!face) return false;
    const CachedGlyph* glyph = s.GetGlyph(font, face, character);
    if (glyph == nullptr) return false;
    out.left = glyph->left;
    out.top = glyph->top;
    out.advance = glyph->advance;
    out.rows = glyph->rows;
    out.width = glyph->width;
    out.coverage = glyph->coverage;
    return true;
}

bool FontManager::IsGlyphCached(int32_t font, uint8_t character) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Valid(font)) return false;
    FT_Face face = s.faces[size_t(s.fonts[size_t(font)].faceIndex)].face;
    const FT_UInt index = FT_Get_Char_Index(face, Windows1252ToUnicode(character));
    const GlyphCache& cache = *s.caches[size_t(s.fonts[size_t(font)].cacheIndex)];
    for (const CachedGlyph& entry : cache.entries) {
        if (entry.glyphIndex == int64_t(index)) return true;
    }
    return false;
}

FontManager& GetFontManager() {
    static FontManager manager;
    return manager;
}

bool LoadFontSystem(const std::string& fontSettingsFile) {
    FontManager& manager = GetFontManager();
    if (manager.Load(fontSettingsFile, GetLanguageFolder())) return true;
    LogPrintf(StartupLog(), "Font system: %s", manager.LastError().c_str());
    return false;
}

int32_t FontCharHeight(int32_t font) {
    return GetFontManager().CharHeight(font);
}

int32_t FontTextWidth(int32_t font, const char* text) {
    return GetFontManager().TextWidth(font, text);
}

void ShutdownFontSystem() {
    GetFontManager().Shutdown();
}
