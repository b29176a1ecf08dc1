#include "graphics/text/outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "frame/settings/command_line.h"
#include "frame/settings/ini_file.h"
#include "frame/system/logs.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/pixel_ops_rows.h"
#include "graphics/text/text_codepage.h"
#include "graphics/text/text_run_rows.h"
#include "platform/files/files.h"

namespace {

// Limits that keep a damaged "Font.ini" from asking for absurd amounts of memory.
constexpr int32_t MaxFonts = 255;
constexpr int32_t MaxPointSize = 255;

// A run of neighbouring pixels of one glyph row that all give the colour itself (`solid`,
// coverage levels 14 and 15) or all mix it in (levels 1 to 13).
struct GlyphSpan {
    uint16_t x = 0;
    uint16_t length = 0;
    bool solid = false;
};

// A glyph as FreeType rendered it, kept for the life of its cache: one byte of coverage a pixel
// and, for drawing, the row's spans of visible pixels. A face maps at most 256 character codes,
// so a cache keeps at most 256 of them.
struct StoredGlyph {
    int64_t glyphIndex = -1;
    int32_t rows = 0;
    int32_t width = 0;    // coverage is stored with a pitch of `width` bytes
    int32_t left = 0;     // bitmap left
    int32_t top = 0;      // bitmap top
    int32_t advance = 0;  // whole pixels
    std::vector<uint8_t> coverage;
    // Spans of pixels with coverage of 16 or more; row r has spans[rowFirst[r] .. rowFirst[r+1]).
    std::vector<GlyphSpan> spans;
    std::vector<uint32_t> rowFirst;
    uint64_t lastUse = 0;  // the cache's use clock when it was last used, 0 for never
};

// The most recently used glyphs of a cache are the GlyphCacheEntries with the latest uses: a use
// only stamps its glyph with the next tick of the clock (drawing a kept text touches every one
// of its glyphs, so a use must cost next to nothing), and the order is read from the stamps
// when asked for.
struct GlyphCache {
    int32_t pixelSize = 0;
    int32_t faceIndex = 0;
    uint64_t useClock = 0;
    std::vector<StoredGlyph> stored;
    std::array<int16_t, 256> storedOfCharacter;  // -1 until the character is first used
};

struct Face {
    std::string path;
    FT_Face face = nullptr;
    std::array<uint32_t, 256> glyphOfCharacter{};  // FreeType's glyph index per character code
    int32_t selectedSize = 0;                      // the pixel size set last, 0 for none
};

// A text drawn once with a font, kept to be drawn again as a whole: for every pixel of its box,
// the blends that drawing it glyph by glyph applies there (shadow or outline copies, then the
// glyph, glyph after glyph), in their order. Blend k of every pixel is in plane k, as one op
// byte of GlyphOpsRow (0: none); a pixel's result depends only on its own blends, so drawing
// the planes one after the other gives the same pixels.
struct TextRun {
    std::string text;
    std::vector<uint8_t> lastUses;  // the text's characters by their last use, each once
    uint64_t hash = 0;
    uint64_t lastUse = 0;
    int32_t left = 0;  // the box's top-left, from the drawing position
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t planes = 0;
    std::vector<uint8_t> ops;  // planes x height x width
    // Per plane and row, the pieces holding ops: (first, end) column pairs in `segments`, from
    // segmentFirst[plane x height + row] to the next one's.
    std::vector<uint16_t> segments;
    std::vector<uint32_t> segmentFirst;
};

// Texts kept per font; longer or larger texts are drawn glyph by glyph.
constexpr size_t TextRunsPerFont = 64;
constexpr size_t MaxTextRunLength = 1024;
constexpr size_t MaxTextRunOps = size_t{256} << 10;
constexpr int32_t MaxTextRunPlanes = 16;
constexpr size_t MaxTextRunBytes = size_t{8} << 20;

// The key of a kept text (equal keys are compared in full): eight bytes a step, since every
// drawing of a kept text hashes it.
uint64_t HashText(const char* text, size_t length) {
    uint64_t hash = 14695981039346656037ull ^ length;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        hash = (hash ^ word) * 1099511628211ull;
        hash ^= hash >> 29;
    }
    for (; i < length; ++i) {
        hash = (hash ^ uint8_t(text[i])) * 1099511628211ull;
    }
    return hash;
}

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
    std::vector<std::vector<TextRun>> runs;  // per font
    uint64_t runClock = 0;
    size_t runBytes = 0;  // held by all the runs

    ~State() {
        if (library) FT_Done_FreeType(library);  // closes every face
    }

    bool Valid(int32_t font) const { return font >= 0 && font < int32_t(fonts.size()); }

    // The font's face at the font's pixel size (set only when it changes).
    FT_Face SelectSize(int32_t font) {
        const OutlineFontRecord& record = fonts[font];
        Face& face = faces[record.faceIndex];
        if (face.selectedSize != record.pointSize) {
            face.selectedSize = 0;
            if (FT_Set_Pixel_Sizes(face.face, 0, FT_UInt(record.pointSize)) != 0) return nullptr;
            face.selectedSize = record.pointSize;
        }
        return face.face;
    }

    // The glyph of a character, rendered by FreeType on its first use with this cache; null
    // when FreeType cannot render it. It becomes the most recently used.
    const StoredGlyph* GetGlyph(int32_t font, uint8_t character) {
        GlyphCache& cache = *caches[fonts[font].cacheIndex];
        int32_t index = cache.storedOfCharacter[character];
        if (index < 0) {
            index =
                StoreGlyph(font, cache, faces[fonts[font].faceIndex].glyphOfCharacter[character]);
            if (index < 0) return nullptr;
            cache.storedOfCharacter[character] = int16_t(index);
        }
        Touch(cache, index);
        return &cache.stored[size_t(index)];
    }

    // The stored glyph of a glyph index (two characters may share one), rendered when new.
    int32_t StoreGlyph(int32_t font, GlyphCache& cache, FT_UInt glyphIndex) {
        for (size_t i = 0; i < cache.stored.size(); ++i) {
            if (cache.stored[i].glyphIndex == int64_t(glyphIndex)) return int32_t(i);
        }
        FT_Face face = SelectSize(font);
        if (!face || FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER) != 0) return -1;
        ++renders;
        cache.stored.emplace_back();
        FillGlyph(cache.stored.back(), glyphIndex, face->glyph);
        return int32_t(cache.stored.size() - 1);
    }

    // The kept run of a text, or null.
    TextRun* FindRun(int32_t font, const char* text, size_t length, uint64_t hash) {
        for (TextRun& run : runs[size_t(font)]) {
            if (run.hash == hash && run.text.size() == length &&
                std::memcmp(run.text.data(), text, length) == 0) {
                run.lastUse = ++runClock;
                return &run;
            }
        }
        return nullptr;
    }

    // Lays a text out as DrawText draws it and keeps it as a run (in place of the least recently
    // used run of the font when it has TextRunsPerFont, and of the least recently used of all
    // fonts while they hold too much); null when the text is too long or too large to keep.
    TextRun* BuildRun(int32_t font, const char* text, size_t length, uint64_t hash,
                      const int8_t (*offsets)[2], int offsetCount) {
        if (length > MaxTextRunLength) return nullptr;
        struct Placed {
            const StoredGlyph* glyph;
            int32_t x;
            int32_t y;
        };
        std::vector<Placed> placed;
        placed.reserve(length);
        int32_t pen = 0;
        int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
        for (size_t i = 0; i < length; ++i) {
            const StoredGlyph* glyph = GetGlyph(font, uint8_t(text[i]));
            if (glyph == nullptr) continue;
            const int32_t gx = pen + glyph->left;
            const int32_t gy = fonts[size_t(font)].baseline - glyph->top;
            pen += glyph->advance;
            if (glyph->spans.empty()) continue;
            placed.push_back({glyph, gx, gy});
            for (int k = 0; k <= offsetCount; ++k) {
                const int32_t dx = k < offsetCount ? offsets[k][0] : 0;
                const int32_t dy = k < offsetCount ? offsets[k][1] : 0;
                minX = std::min<int64_t>(minX, gx + dx);
                minY = std::min<int64_t>(minY, gy + dy);
                maxX = std::max<int64_t>(maxX, int64_t{gx} + dx + glyph->width);
                maxY = std::max<int64_t>(maxY, int64_t{gy} + dy + glyph->rows);
            }
        }
        TextRun run;
        run.text.assign(text, length);
        run.hash = hash;
        // The characters in the order of their last use in the text: touching these leaves the
        // glyph cache's order as touching every character of the text does.
        std::array<bool, 256> seen{};
        for (size_t i = length; i > 0; --i) {
            const uint8_t c = uint8_t(text[i - 1]);
            if (!seen[c]) run.lastUses.push_back(c);
            seen[c] = true;
        }
        std::reverse(run.lastUses.begin(), run.lastUses.end());
        if (!placed.empty()) {
            if ((maxX - minX) * (maxY - minY) > int64_t(MaxTextRunOps)) return nullptr;
            run.left = int32_t(minX);
            run.top = int32_t(minY);
            run.width = int32_t(maxX - minX);
            run.height = int32_t(maxY - minY);
            const size_t area = size_t(run.width) * size_t(run.height);
            // Every blend in drawing order: each glyph's copies in the key colour, then the
            // glyph in its colour.
            auto forEachBlend = [&](auto&& blend) {
                for (const Placed& p : placed) {
                    for (int k = 0; k <= offsetCount; ++k) {
                        const int32_t ox = p.x + (k < offsetCount ? offsets[k][0] : 0) - run.left;
                        const int32_t oy = p.y + (k < offsetCount ? offsets[k][1] : 0) - run.top;
                        const uint8_t colour = k < offsetCount ? 0 : 0x10;
                        const StoredGlyph& g = *p.glyph;
                        for (int32_t row = 0; row < g.rows; ++row) {
                            const uint8_t* coverage =
                                g.coverage.data() + size_t(row) * size_t(g.width);
                            for (uint32_t i = g.rowFirst[size_t(row)];
                                 i < g.rowFirst[size_t(row) + 1]; ++i) {
                                const GlyphSpan& span = g.spans[i];
                                for (int32_t c = span.x; c < span.x + span.length; ++c) {
                                    blend(size_t(oy + row) * size_t(run.width) + size_t(ox + c),
                                          uint8_t((coverage[c] >> 4) | colour));
                                }
                            }
                        }
                    }
                }
            };
            if (run.width > 0xFFFF) return nullptr;
            // A blend that gives the colour itself (levels 14 and 15) hides every blend before
            // it: only the blends from a pixel's last such one on are kept.
            std::vector<uint8_t> count(area, 0);
            bool tooDeep = false;
            forEachBlend([&](size_t at, uint8_t op) {
                if ((op & 15) >= 14) count[at] = 0;
                if (count[at] >= MaxTextRunPlanes) {
                    tooDeep = true;
                } else {
                    run.planes = std::max<int32_t>(run.planes, ++count[at]);
                }
            });
            if (tooDeep || area * size_t(run.planes) > MaxTextRunOps) return nullptr;
            // The row operation may read a vector's width past the last op.
            run.ops.assign(area * size_t(run.planes) + 32, 0);
            std::fill(count.begin(), count.end(), 0);
            forEachBlend([&](size_t at, uint8_t op) {
                if ((op & 15) >= 14) {
                    for (uint8_t k = 0; k < count[at]; ++k) run.ops[k * area + at] = 0;
                    count[at] = 0;
                }
                run.ops[count[at]++ * area + at] = op;
            });
            // Pieces of ops, laid out for the widest vector of the row operations: each vector
            // starts at the first op the ones before it leave, which covers the ops with the
            // fewest vectors; a vector that starts where the one before it ends joins its piece.
            // Zero ops inside the pieces leave their pixels alone.
            constexpr size_t VectorPixels = 32;
            const size_t width = size_t(run.width);
            for (size_t line = 0; line < size_t(run.planes) * size_t(run.height); ++line) {
                run.segmentFirst.push_back(uint32_t(run.segments.size() / 2));
                const uint8_t* ops = run.ops.data() + line * width;
                size_t at = 0;
                for (;;) {
                    while (at < width && ops[at] == 0) ++at;
                    if (at >= width) break;
                    size_t end = std::min(at + VectorPixels, width);
                    while (end < width && ops[end] != 0) end = std::min(end + VectorPixels, width);
                    run.segments.push_back(uint16_t(at));
                    run.segments.push_back(uint16_t(end));
                    at = end;
                }
            }
            run.segmentFirst.push_back(uint32_t(run.segments.size() / 2));
        }
        run.lastUse = ++runClock;
        std::vector<TextRun>& kept = runs[size_t(font)];
        if (kept.size() >= TextRunsPerFont) {
            auto oldest = std::min_element(
                kept.begin(), kept.end(),
                [](const TextRun& a, const TextRun& b) { return a.lastUse < b.lastUse; });
            runBytes -= RunBytes(*oldest);
            kept.erase(oldest);
        }
        // All fonts together keep at most MaxTextRunBytes: the least recently used runs go.
        while (runBytes + RunBytes(run) > MaxTextRunBytes) {
            std::vector<TextRun>* owner = nullptr;
            size_t at = 0;
            for (std::vector<TextRun>& list : runs) {
                for (size_t i = 0; i < list.size(); ++i) {
                    if (owner == nullptr || list[i].lastUse < (*owner)[at].lastUse) {
                        owner = &list;
                        at = i;
                    }
                }
            }
            if (owner == nullptr) break;
            runBytes -= RunBytes((*owner)[at]);
            owner->erase(owner->begin() + ptrdiff_t(at));
        }
        runBytes += RunBytes(run);
        kept.push_back(std::move(run));
        return &kept.back();
    }

    static size_t RunBytes(const TextRun& run) {
        return run.text.size() + run.lastUses.size() + run.ops.size() + run.segments.size() * 2 +
               run.segmentFirst.size() * 4;
    }

    // Makes a stored glyph the most recently used.
    static void Touch(GlyphCache& cache, int32_t index) {
        cache.stored[size_t(index)].lastUse = ++cache.useClock;
    }

    // Uses the glyphs of the characters in order, as GetGlyph does one by one.
    void UseGlyphs(int32_t font, const std::vector<uint8_t>& characters) {
        GlyphCache& cache = *caches[fonts[font].cacheIndex];
        for (uint8_t c : characters) {
            const int16_t index = cache.storedOfCharacter[c];
            if (index >= 0) {
                Touch(cache, index);
            } else {
                GetGlyph(font, c);
            }
        }
    }

    static void FillGlyph(StoredGlyph& entry, FT_UInt index, FT_GlyphSlot slot) {
        entry.glyphIndex = index;
        entry.left = slot->bitmap_left;
        entry.top = slot->bitmap_top;
        entry.advance = int32_t(slot->advance.x >> 6);
        const FT_Bitmap& bitmap = slot->bitmap;
        entry.rows = int32_t(bitmap.rows);
        entry.width = int32_t(bitmap.width);
        // Grey and one-bit bitmaps both become one byte a pixel.
        entry.coverage.assign(size_t(entry.rows) * size_t(entry.width), 0);
        const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        if ((grey || mono) && bitmap.buffer != nullptr && entry.width <= 0xFFFF) {
            for (int32_t row = 0; row < entry.rows; ++row) {
                const uint8_t* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
                uint8_t* target = entry.coverage.data() + size_t(row) * size_t(entry.width);
                for (int32_t x = 0; x < entry.width; ++x) {
                    target[x] =
                        grey ? source[x] : ((source[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0);
                }
            }
        } else {
            entry.rows = entry.width = 0;  // a form we cannot blend: advance only
            entry.coverage.clear();
        }
        // The spans: pixels below coverage 16 leave the destination and are skipped.
        entry.rowFirst.assign(size_t(entry.rows) + 1, 0);
        for (int32_t row = 0; row < entry.rows; ++row) {
            const uint8_t* coverage = entry.coverage.data() + size_t(row) * size_t(entry.width);
            int32_t x = 0;
            while (x < entry.width) {
                if (coverage[x] < 16) {
                    ++x;
                    continue;
                }
                const bool solid = coverage[x] >> 4 >= 14;
                int32_t end = x + 1;
                while (end < entry.width && coverage[end] >= 16 &&
                       (coverage[end] >> 4 >= 14) == solid) {
                    ++end;
                }
                entry.spans.push_back({uint16_t(x), uint16_t(end - x), solid});
                x = end;
            }
            entry.rowFirst[size_t(row) + 1] = uint32_t(entry.spans.size());
        }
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

// The blend of BlendGlyphPixel for one layout, inline in the span loop.
template <bool Is555>
inline uint16_t BlendLevel(uint16_t destination, int level, const GlyphColour& colour) {
    constexpr int RedShift = Is555 ? 10 : 11;
    constexpr int GreenMask = Is555 ? 0x1F : 0x3F;
    const int share = level + 2;
    const int rest = 14 - level;
    const int r = (share * colour.red + rest * ((destination >> RedShift) & 0x1F)) >> 4;
    const int g = (share * colour.green + rest * ((destination >> 5) & GreenMask)) >> 4;
    const int b = (share * colour.blue + rest * (destination & 0x1F)) >> 4;
    return uint16_t((r << RedShift) | (g << 5) | b);
}

// Draws one stored glyph with its top-left at (x, y), clipped to the target and its clip: its
// solid spans are filled with the colour, the others blended pixel by pixel.
template <bool Is555>
void DrawGlyphSpans(const StoredGlyph& glyph, int32_t x, int32_t y, const GlyphColour& colour,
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
        const size_t row = size_t(py - y);
        const uint8_t* coverage = glyph.coverage.data() + row * size_t(glyph.width);
        uint16_t* pixels = target.pixels + ptrdiff_t(py) * target.pitchPixels;
        const GlyphSpan* span = glyph.spans.data() + glyph.rowFirst[row];
        const GlyphSpan* end = glyph.spans.data() + glyph.rowFirst[row + 1];
        for (; span != end; ++span) {
            const int32_t from = std::max(x + span->x, left);
            const int32_t to = std::min(x + span->x + span->length, right);
            if (from >= to) continue;
            if (span->solid) {
                std::fill(pixels + from, pixels + to, colour.packed);
                continue;
            }
            for (int32_t px = from; px < to; ++px) {
                pixels[px] = BlendLevel<Is555>(pixels[px], coverage[px - x] >> 4, colour);
            }
        }
    }
}

void DrawGlyph(const StoredGlyph& glyph, int32_t x, int32_t y, const GlyphColour& colour,
               const GlyphTarget& target) {
    if (target.is555) {
        DrawGlyphSpans<true>(glyph, x, y, colour, target);
    } else {
        DrawGlyphSpans<false>(glyph, x, y, colour, target);
    }
}

// Draws a kept run with the drawing position at (x, y), clipped as DrawGlyphSpans clips.
void DrawRun(const TextRun& run, int32_t x, int32_t y, const GlyphOpColours& colours,
             const GlyphTarget& target) {
    if (run.planes == 0) return;
    const int64_t rx = int64_t{x} + run.left;
    const int64_t ry = int64_t{y} + run.top;
    int64_t left = std::max<int64_t>(rx, 0);
    int64_t top = std::max<int64_t>(ry, 0);
    int64_t right = std::min<int64_t>(rx + run.width, target.width);
    int64_t bottom = std::min<int64_t>(ry + run.height, target.height);
    if (target.clipWidth != 0) {
        left = std::max<int64_t>(left, target.clipX);
        top = std::max<int64_t>(top, target.clipY);
        right = std::min<int64_t>(right, int64_t{target.clipX} + target.clipWidth);
        bottom = std::min<int64_t>(bottom, int64_t{target.clipY} + target.clipHeight);
    }
    if (right - left < 1 || bottom - top < 1) return;
    // Each row in one pass over its first plane's pieces, which hold every op of the row (a
    // pixel's blends fill the planes from the first); planes without ops in the row are left out.
    const TextRunRowFunction drawRow = TextRunRow();
    const size_t area = size_t(run.width) * size_t(run.height);
    const uint8_t* planes[MaxTextRunPlanes];
    for (int64_t py = top; py < bottom; ++py) {
        const size_t row = size_t(py - ry);
        const uint32_t first = run.segmentFirst[row];
        const uint32_t count = run.segmentFirst[row + 1] - first;
        if (count == 0) continue;
        int32_t planeCount = 0;
        for (size_t plane = 0; plane < size_t(run.planes); ++plane) {
            const size_t line = plane * size_t(run.height) + row;
            if (run.segmentFirst[line + 1] == run.segmentFirst[line]) continue;
            planes[planeCount++] = run.ops.data() + plane * area + row * size_t(run.width);
        }
        drawRow(target.pixels + py * target.pitchPixels + rx, planes, planeCount,
                run.segments.data() + 2 * size_t(first), int32_t(count), int32_t(left - rx),
                int32_t(right - rx), colours, target.is555);
    }
}

// The offsets of a font style's copies in the key colour.
const int8_t (*StyleOffsets(uint8_t style, int& count))[2] {
    static const int8_t DropShadow[][2] = {{1, 1}};
    static const int8_t KeyLine[][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    static const int8_t DropShadowCenter[][2] = {{0, 1}};
    static const int8_t DropShadowLeft[][2] = {{-1, 1}};
    switch (style) {
        case FontStyleDropShadow:
            count = 1;
            return DropShadow;
        case FontStyleKeyLine:
            count = 4;
            return KeyLine;
        case FontStyleDropShadowCenter:
            count = 1;
            return DropShadowCenter;
        case FontStyleDropShadowLeft:
            count = 1;
            return DropShadowLeft;
        default:
            count = 0;
            return nullptr;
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
    s.runs.resize(size_t(count));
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
            return Fail("\"" + iniPath + "\" [FONT." + std::to_string(i + 1) + "] font file \"" +
                        record.path + "\" cannot be opened");
        }
        // Texts are bytes: each face maps its 256 character codes once.
        for (int c = 0; c < 256; ++c) {
            face.glyphOfCharacter[size_t(c)] =
                FT_Get_Char_Index(face.face, Windows1252ToUnicode(uint8_t(c)));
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
        cache->storedOfCharacter.fill(-1);
        // At most one glyph per character code: the glyphs never move once stored.
        cache->stored.reserve(256);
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
    const StoredGlyph* glyph = s.GetGlyph(font, 'A');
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
        if (const StoredGlyph* glyph = s.GetGlyph(font, uint8_t(*p))) {
            width += glyph->advance;
        }
    }
    return width;
}

bool FontManager::TextInkRows(int32_t font, const char* text, int32_t& top, int32_t& bottom) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.Valid(font) || text == nullptr) return false;
    FT_Face face = s.SelectSize(font);
    if (!face) return false;
    const OutlineFontRecord& record = s.fonts[size_t(font)];
    int64_t first = INT32_MAX, last = INT32_MIN;
    for (const char* p = text; *p != '\0'; ++p) {
        const StoredGlyph* glyph = s.GetGlyph(font, uint8_t(*p));
        if (glyph == nullptr || glyph->rows <= 0) continue;
        first = std::min<int64_t>(first, int64_t{record.baseline} - glyph->top);
        last = std::max<int64_t>(last, int64_t{record.baseline} - glyph->top + glyph->rows);
    }
    if (first > last) return false;
    // The key line reaches a pixel above and below, a drop shadow a pixel below.
    top = static_cast<int32_t>(first) - (record.style == FontStyleKeyLine ? 1 : 0);
    bottom = static_cast<int32_t>(last) + (record.style == FontStyleNone ? 0 : 1);
    return true;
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
    int offsetCount = 0;
    const int8_t(*offsets)[2] = StyleOffsets(record.style, offsetCount);
    // A text drawn before is drawn again from its kept run; its glyphs count as used.
    const size_t length = std::strlen(text);
    const uint64_t hash = HashText(text, length);
    const TextRun* run = s.FindRun(font, text, length, hash);
    if (run != nullptr) {
        s.UseGlyphs(font, run->lastUses);
    } else {
        run = s.BuildRun(font, text, length, hash, offsets, offsetCount);
    }
    if (run != nullptr) {
        const GlyphOpColours colours = {{key.red, colour.red},
                                        {key.green, colour.green},
                                        {key.blue, colour.blue},
                                        {key.packed, colour.packed}};
        DrawRun(*run, x, y, colours, target);
        return 0;
    }
    const int32_t baseline = y + record.baseline;
    int32_t pen = x;
    for (const char* p = text; *p != '\0'; ++p) {
        const StoredGlyph* glyph = s.GetGlyph(font, uint8_t(*p));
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
    const StoredGlyph* glyph = s.GetGlyph(font, character);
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
    const FT_UInt index =
        s.faces[size_t(s.fonts[size_t(font)].faceIndex)].glyphOfCharacter[character];
    const GlyphCache& cache = *s.caches[size_t(s.fonts[size_t(font)].cacheIndex)];
    auto glyph = std::find_if(cache.stored.begin(), cache.stored.end(),
                              [&](const StoredGlyph& g) { return g.glyphIndex == int64_t(index); });
    if (glyph == cache.stored.end() || glyph->lastUse == 0) return false;
    const auto later =
        std::count_if(cache.stored.begin(), cache.stored.end(),
                      [&](const StoredGlyph& g) { return g.lastUse > glyph->lastUse; });
    return later < GlyphCacheEntries;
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
