// Wrapping a text to a width with page breaks, and cutting out its pages and lines.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/text/bitmap_font.h"

// Copies `text` into `out` with "\n" where a line would reach `width` (at the last space of the
// line, else before the glyph that does not fit; a glyph wider than a whole line stands alone on
// it). With `height` other than -1, a "\n" after which the lines would be taller than `height`
// (lines x `lineHeight`) becomes "\p". A final break is dropped. Returns the number of pages (0
// for an empty text). The input should hold no breaks of its own: they are measured as glyphs.
int32_t WrapText(const TextFont& font, const char* text, std::string& out, int32_t width,
                 int32_t height, int32_t lineHeight);

// Copies the characters after the page-th "\p" up to the next "\p" or the end (page 0: from the
// start). 1 when page >= 1 and the page-th "\p" exists; 0 otherwise (page 0 is still copied).
int32_t CopyTextPage(int32_t page, const char* text, std::string& out);

// Copies line `line` (from 0) of a wrapped text, whose lines end at "\n" or "\p". False (and an
// empty `out`) when there is no such line.
bool GetWrappedLine(int32_t line, const char* wrapped, std::string& out);
