// Operations of subsystems that are not built yet, with minimal bodies until they are.

#include <cstdint>

// Graphics engine: the width of a text in a font, in pixels. Until the fonts exist every text
// measures 0, so the word tools put all words that fit 63 characters on one line.
int16_t GetTextWidth(int16_t font, const char* text) {
    (void)font;
    (void)text;
    return 0;
}
