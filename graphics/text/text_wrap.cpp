/*
 * Marks line and page ends in a copy of a text with two-byte breaks, a backslash and a letter, and
 * finds the pages and lines again by searching for those bytes. Wrapping measures glyphs with a
 * pen that is reset at each break, so the breaks it inserts take no width. The two readers keep no
 * state: each call scans from the start of the text.
 */
#include "graphics/text/text_wrap.h"

#include <cstring>

namespace {

constexpr char LineBreak[] = "\\n";
constexpr char PageBreak[] = "\\p";

}  // namespace

int32_t WrapText(const TextFont& font, const char* text, std::string& out, int32_t width,
                 int32_t height, int32_t lineHeight) {
    out.clear();
    if (text == nullptr || *text == '\0') return 0;
    const int32_t spacing = font.Spacing();
    int32_t pages = 1;
    int32_t lines = 1;
    TextPen line;
    bool lineEmpty = true;
    size_t lastSpace = std::string::npos;  // position in `out` of the line's last space

    // Starts a new line with a break at `at` in `out` (the break is inserted there).
    auto breakLine = [&](size_t at) {
        ++lines;
        const bool newPage = height != -1 && int64_t(lines) * lineHeight > height;
        if (newPage) {
            ++pages;
            lines = 1;
        }
        out.insert(at, newPage ? PageBreak : LineBreak);
        line.NewLine();
        lineEmpty = true;
        lastSpace = std::string::npos;
    };
    auto addGlyph = [&](uint8_t c) {
        line.Glyph(font.Glyph(c), spacing);
        out.push_back(char(c));
        lineEmpty = false;
    };

    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = uint8_t(*p);
        if (c == ' ') {
            TextPen next = line;
            next.Space(font.SpaceWidth(), spacing);
            if (next.extent < width) {
                line = next;
                lastSpace = out.size();
                out.push_back(' ');
                lineEmpty = false;
            } else {
                // The break takes the place of the space, which is not carried to the next line.
                breakLine(out.size());
            }
            continue;
        }
        TextPen next = line;
        next.Glyph(font.Glyph(c), spacing);
        if (next.extent < width || lineEmpty) {
            addGlyph(c);
            continue;
        }
        if (lastSpace == std::string::npos) {
            breakLine(out.size());
            addGlyph(c);
            continue;
        }
        // Move the part of the word after the last space to a new line.
        const std::string word = out.substr(lastSpace + 1);
        // Drops the space along with the word: "ab cd" is cut to "ab", and "cd" is added again
        // after the break so that the pen measures it on the new line.
        out.resize(lastSpace);
        breakLine(out.size());
        for (char w : word) addGlyph(uint8_t(w));
        if (line.extent >= width) breakLine(out.size());
        addGlyph(c);
    }
    for (const char* tail : {LineBreak, PageBreak}) {
        if (out.size() >= 2 && out.compare(out.size() - 2, 2, tail) == 0) {
            // An address comparison: `tail` holds the array's own pointer. The page opened by the
            // dropped break has no text, so it is not counted.
            if (tail == PageBreak) --pages;
            out.resize(out.size() - 2);
            break;
        }
    }
    return pages;
}

int32_t CopyTextPage(int32_t page, const char* text, std::string& out) {
    out.clear();
    if (text == nullptr) return 0;
    const char* start = text;
    for (int32_t n = 0; n < page; ++n) {
        const char* next = std::strstr(start, PageBreak);
        if (next == nullptr) return 0;
        start = next + 2;
    }
    const char* end = std::strstr(start, PageBreak);
    out.assign(start, end ? size_t(end - start) : std::strlen(start));
    return page >= 1 ? 1 : 0;
}

bool GetWrappedLine(int32_t line, const char* wrapped, std::string& out) {
    out.clear();
    if (wrapped == nullptr || line < 0) return false;
    const char* start = wrapped;
    int32_t n = 0;
    for (const char* p = wrapped;; ++p) {
        const bool atBreak = p[0] == '\\' && (p[1] == 'n' || p[1] == 'p');
        if (*p != '\0' && !atBreak) continue;
        if (n == line) {
            out.assign(start, size_t(p - start));
            return *wrapped != '\0';
        }
        if (*p == '\0') return false;
        ++n;
        ++p;  // the second byte of the break
        start = p + 1;
    }
}
