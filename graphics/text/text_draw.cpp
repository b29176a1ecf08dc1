// The display's text operations: drawing with alignment and wave, measuring and wrapping, for
// outline fonts (through the font manager) and the catalogue's bitmap fonts.
#include "graphics/text/text_draw.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "graphics/display/display.h"
#include "graphics/pictures/picture_tables.h"
#include "graphics/text/bitmap_font.h"
#include "graphics/text/outline_font.h"
#include "graphics/text/text_wrap.h"

namespace {

// The font manager counts from 0, so callers pass it font - 1. With three outline fonts loaded,
// numbers 1 to 3 become indexes 0 to 2, and number 4 is looked up as a bitmap font.
bool IsOutlineFont(int32_t font) {
    return font >= 1 && font <= GetFontManager().FontCount();
}

bool HasBreak(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (TextBreakAt(p) != TextBreak::None) return true;
    }
    return false;
}

}  // namespace

// Outline fonts are handed whole to the font manager and return from the switch; bitmap fonts are
// drawn glyph by glyph in the loop below. Only the bitmap path uses `destination` and `wave`.
// `alignment` is 0 for left, 1 for centred and 2 for right, with x as the left edge, middle or
// right edge.
bool Display::DrawTextAligned(int32_t font, int32_t destination, int32_t x, int32_t y,
                              const char* text, int32_t alignment, int32_t wave) {
    if (text == nullptr) return false;
    if (IsOutlineFont(font)) {
        const int32_t width = FontTextWidth(font - 1, text);
        switch (alignment) {
            case 0:
                FontDrawText(font - 1, text, x, y);
                break;
            case 1:
                // With x = 100 and a width of 51 the text starts at 75, since the halving drops
                // the fraction.
                FontDrawText(font - 1, text, x - width / 2, y);
                break;
            case 2:
                FontDrawText(font - 1, text, x - width, y);
                break;
            default:
                break;
        }
        return true;
    }
    const FontRecord* record = GetFontRecord(font);
    if (record == nullptr) {
        SetError(DisplayErrorBadFont, uint32_t(font));
        return false;
    }
    const TextFont metrics(*record);
    // The cap keeps the cast from turning a huge length negative. The length counts bytes, those
    // of line breaks included.
    const int32_t length = int32_t(std::min<size_t>(std::strlen(text), 0x7FFFFFFF));
    bool waveOn = wave != 0 && length <= WaveMaxLength;
    if (alignment != 0) {
        // A text with breaks is drawn from x as it stands, whatever the alignment, and without the
        // wave. With alignment 0 this test is not reached, so a broken text keeps its wave there.
        if (HasBreak(text)) {
            waveOn = false;
        } else {
            // The extent is taken without one letter spacing, then x moves left by half of it or
            // by all of it: an extent of 51 gives 25 or 51. Other alignment values leave x alone.
            const int32_t extent = MeasureLineExtent(metrics, text) - metrics.Spacing();
            if (alignment == 1) x -= extent / 2;
            if (alignment == 2) x -= extent;
        }
    }
    int32_t lineHeight = -1;  // measured at the first break
    int32_t lineTop = y;
    int32_t entry = 0;
    TextPen pen;
    for (const char* p = text; *p != '\0';) {
        // Breaks are tested before a byte is consumed, because a break can span several bytes and
        // is skipped as one by its TextBreakLength.
        const TextBreak kind = TextBreakAt(p);
        // A page break ends the drawing successfully, so only the text's first page appears.
        if (kind == TextBreak::Page) return true;
        if (kind != TextBreak::None) {
            if (lineHeight < 0) lineHeight = MeasureTextLineHeight(metrics, text);
            lineTop += lineHeight;
            pen.NewLine();
            p += TextBreakLength(kind);
            continue;
        }
        // The unsigned cast keeps codes from 0x80 up positive where char is signed.
        const uint8_t c = uint8_t(*p++);
        const int32_t lift = waveOn ? WaveShift(wave, WaveOffset(length, entry)) : 0;
        // Spaces count as wave entries too, while breaks do not, and the count runs on across
        // lines.
        ++entry;
        if (c == ' ') {
            pen.Space(metrics.SpaceWidth(), metrics.Spacing());
            continue;
        }
        const GlyphRecord& glyph = metrics.Glyph(c);
        // The pen is called before the empty-glyph test, so a glyph without pixels still goes
        // through the spacing.
        const int32_t drawX = x + pen.Glyph(glyph, metrics.Spacing());
        if (glyph.width < 1 || glyph.height < 1) continue;  // nothing to show
        // A line top of 10, a baseline of 12 and a top offset of 9 put the glyph's first row at
        // 13, before the wave's lift. A failed draw stops the text, and glyphs already drawn stay.
        if (!DrawPicture(record->picture, glyph.sourceX, glyph.sourceY, glyph.width, glyph.height,
                         destination, drawX,
                         lineTop + metrics.Baseline() - glyph.topOffset + lift)) {
            SetError(DisplayErrorPictureFile, uint32_t(record->picture));
            return false;
        }
    }
    return true;
}

bool Display::DrawTextLeft(int32_t font, int32_t x, int32_t y, const char* text) {
    return DrawTextAligned(font, 0, x, y, text, 0, 0);
}
bool Display::DrawTextCentered(int32_t font, int32_t x, int32_t y, const char* text) {
    return DrawTextAligned(font, 0, x, y, text, 1, 0);
}
bool Display::DrawTextRight(int32_t font, int32_t x, int32_t y, const char* text) {
    return DrawTextAligned(font, 0, x, y, text, 2, 0);
}
bool Display::DrawTextOnPicture(int32_t font, int32_t picture, int32_t x, int32_t y,
                                const char* text) {
    return DrawTextAligned(font, picture, x, y, text, 0, 0);
}
bool Display::DrawTextOnPictureCentered(int32_t font, int32_t picture, int32_t x, int32_t y,
                                        const char* text) {
    return DrawTextAligned(font, picture, x, y, text, 1, 0);
}

int32_t Display::GetTextWidth(int32_t font, const char* text) {
    if (text == nullptr) return -1;
    if (IsOutlineFont(font)) return FontTextWidth(font - 1, text);
    const FontRecord* record = GetFontRecord(font);
    if (record == nullptr) {
        SetError(DisplayErrorBadFont, uint32_t(font));
        return -1;
    }
    return MeasureTextWidth(TextFont(*record), text);
}

// An outline font answers with its character height, whatever the text or `oneLine`. A height of 0
// falls through to the catalogue record of the same number, and without one the result is 0 with
// no error set.
int32_t Display::MeasureTextRows(int32_t font, const char* text, bool oneLine) {
    if (text == nullptr) return -1;
    if (IsOutlineFont(font)) {
        if (const int32_t height = FontCharHeight(font - 1); height != 0) return height;
    }
    const FontRecord* record = GetFontRecord(font);
    if (record == nullptr) {
        if (IsOutlineFont(font)) return 0;
        SetError(DisplayErrorBadFont, uint32_t(font));
        return -1;
    }
    return oneLine ? MeasureTextLineHeight(TextFont(*record), text)
                   : MeasureTextHeight(TextFont(*record), text);
}

int32_t Display::GetTextHeight(int32_t font, const char* text) {
    return MeasureTextRows(font, text, false);
}

int32_t Display::GetTextLineHeight(int32_t font, const char* text) {
    return MeasureTextRows(font, text, true);
}

// `out` is cleared before `text` is read, so `text` must not point into `out`.
int32_t Display::WrapTextToWidth(int32_t font, const char* text, std::string& out, int32_t width,
                                 int32_t height) {
    out.clear();
    if (text == nullptr) return -1;
    const int32_t lineHeight = GetTextHeight(font, text);
    if (IsOutlineFont(font)) {
        return WrapText(TextFont::Outline(font - 1), text, out, width, height, lineHeight);
    }
    const FontRecord* record = GetFontRecord(font);
    if (record == nullptr) return -1;  // GetTextHeight set 5010
    return WrapText(TextFont(*record), text, out, width, height, lineHeight);
}

int32_t Display::CopyTextPage(int32_t page, const char* text, std::string& out) {
    // The leading :: picks the free function; without it the name would find this member itself.
    return ::CopyTextPage(page, text, out);
}

bool Display::GetWrappedLine(int32_t line, const char* wrapped, std::string& out) {
    return ::GetWrappedLine(line, wrapped, out);
}

int16_t GetTextWidth(int16_t font, const char* text) {
    int32_t width = -1;
    if (Display* display = GetDisplay()) {
        width = display->GetTextWidth(font, text);
    } else if (text != nullptr && font >= 1 && font <= GetFontManager().FontCount()) {
        width = FontTextWidth(font - 1, text);
    }
    // Clamping before the narrowing keeps a wide text from turning negative: 40000 becomes 32767.
    return int16_t(std::clamp<int32_t>(width, -1, std::numeric_limits<int16_t>::max()));
}

// Drops characters from the end and measures again with the dots added, so "Hello" is tried as
// "Hell...", then "Hel...". The final "..." is returned even when it is wider than `width`.
std::string CutTextToWidth(int16_t font, const std::string& text, int32_t width) {
    if (GetTextWidth(font, text.c_str()) <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // Drop one whole UTF-8 character: its continuation bytes, then its lead byte.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
            cut.pop_back();
        // The inner loop may have emptied the string, and pop_back on an empty string is
        // undefined.
        if (!cut.empty()) cut.pop_back();
        const std::string shown = cut + "...";
        if (GetTextWidth(font, shown.c_str()) <= width) return shown;
    }
    return "...";
}

// Here `font` is the index from 0. Only a bad index gives -1; a missing display, a null text or a
// failed lock gives 0. Once the lock succeeds, every path must reach UnlockPicture.
int32_t FontDrawText(int32_t font, const char* text, int32_t x, int32_t y) {
    FontManager& fonts = GetFontManager();
    if (fonts.Font(font) == nullptr) return -1;
    Display* display = GetDisplay();
    if (display == nullptr || text == nullptr) return 0;
    int32_t pitch = 0;
    uint8_t* pixels = display->LockPicture(0, nullptr, &pitch);
    if (pixels == nullptr) return 0;
    GlyphTarget target;
    target.pixels = reinterpret_cast<uint16_t*>(pixels);
    // The lock reports the pitch in bytes and the target wants 16-bit pixels: 1600 bytes are 800
    // pixels.
    target.pitchPixels = pitch / 2;
    if (tess::display::Surface* screen = display->GetPictureSurface(0)) {
        target.width = screen->Width();
        target.height = screen->Height();
    }
    display->GetClipRect(&target.clipX, &target.clipY, &target.clipWidth, &target.clipHeight);
    target.is555 = display->IsPixelFormat555();
    const int32_t result = fonts.DrawText(font, text, x, y, target);
    display->UnlockPicture(0);
    return result;
}
