// One line of bitmap-font text: DrawText formats its values into the line, places it by the
// placement bits of x and y, and draws one blended quad per character from the font texture
// (or, for digits, from the seven-segment digit texture).
//
// Format codes: "//" a slash, "/c" a character, "/i" an integer, "/u" an unsigned integer,
// "/s" a string, "/f" a floating-point number ("%f"), "/j" an integer with its thousands
// separated by commas. A "/" before any other character is dropped.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

// Placement bits of DrawText's x and y.
inline constexpr int TextCentreOnScreen = 10000;  // x: centre the line on the screen
inline constexpr int TextCentred = 0x10000;       // x or y: centre on the low 16 bits
inline constexpr int TextRightAligned = 0x20000;  // x: end the line at the low 16 bits
inline constexpr int TextDigits = 0x40000;        // x: draw 0 to 9 from the digit texture

inline constexpr int MaxTextLength = 1023;

// One value for a format code. A value of another kind than its code asks for is converted
// when that makes sense (a number for a number) and shows nothing otherwise.
class TextArg {
public:
    enum class Kind { Integer, Real, String };

    TextArg(int value) : kind_(Kind::Integer), integer_(value) {}
    TextArg(unsigned value) : kind_(Kind::Integer), integer_(value) {}
    TextArg(long value) : kind_(Kind::Integer), integer_(value) {}
    TextArg(long long value) : kind_(Kind::Integer), integer_(value) {}
    TextArg(unsigned long value) : kind_(Kind::Integer), integer_(int64_t(value)) {}
    TextArg(char value) : kind_(Kind::Integer), integer_(static_cast<unsigned char>(value)) {}
    TextArg(double value) : kind_(Kind::Real), real_(value) {}
    TextArg(float value) : kind_(Kind::Real), real_(value) {}
    TextArg(const char* value) : kind_(Kind::String), string_(value) {}

    Kind kind() const { return kind_; }
    int64_t Integer() const;
    double Real() const;
    const char* String() const;  // "" for a number or a null pointer

private:
    Kind kind_;
    int64_t integer_ = 0;
    double real_ = 0.0;
    const char* string_ = nullptr;
};

// The line that a format and its values give, cut to MaxTextLength characters. Missing values
// show nothing.
std::string FormatText(const char* format, std::span<const TextArg> args);

// Where a line of n characters of a size goes, after the placement bits.
struct TextPlacement {
    int x = 0;
    int y = 0;
    bool digits = false;
};
TextPlacement PlaceText(int x, int y, int length, int size);

// Draws one line at (x, y) of the 640 by 480 space with characters of side size.
void DrawTextArgs(const char* format, int x, int y, int size, float red, float green, float blue,
                  float alpha, std::span<const TextArg> args);

inline void DrawText(const char* format, int x, int y, int size, float red, float green, float blue,
                     float alpha, std::initializer_list<TextArg> args = {}) {
    DrawTextArgs(format, x, y, size, red, green, blue, alpha,
                 std::span<const TextArg>(args.begin(), args.size()));
}

template <typename First, typename... Rest>
void DrawText(const char* format, int x, int y, int size, float red, float green, float blue,
              float alpha, const First& first, const Rest&... rest) {
    const TextArg args[] = {TextArg(first), TextArg(rest)...};
    DrawTextArgs(format, x, y, size, red, green, blue, alpha, args);
}
