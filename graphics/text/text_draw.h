// Text through the program's display: the free forms of the display's text operations for
// callers that measure texts without a Display at hand.
//
// Font numbers 1 to K are the outline fonts of "Font.ini" (K = their count), higher numbers the
// catalogue's bitmap fonts. The display's text operations themselves (DrawTextAligned and its
// shorthands, GetTextWidth, GetTextHeight, GetTextLineHeight, WrapTextToWidth, CopyTextPage,
// GetWrappedLine) are members of Display, implemented in text_draw.cpp.
#pragma once

#include <cstdint>
#include <string>

// The width of a text in a font, in pixels, through the program's display (-1 for a null text
// or a font that does not exist); without a display only outline fonts measure.
int16_t GetTextWidth(int16_t font, const char* text);

// The text as it stands when it fits in `width` pixels in the font, else its longest start of
// whole characters followed by "..." that fits (just "..." when not even one character does).
// A text that cannot be measured is returned as it stands.
std::string CutTextToWidth(int16_t font, const std::string& text, int32_t width);
