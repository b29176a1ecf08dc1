/*
 * Turns a format and its typed values into one line of characters and draws each as a square from
 * a texture. DrawTextArgs formats first, because PlaceText needs the final length to centre or
 * right-align the line.
 */
#include "puzzle/draw/text.h"

#include <cmath>
#include <cstdio>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/textures.h"

// Reals lose their fraction towards zero. A cast of a double outside the 64-bit range is
// undefined, so values from 9.2e18, just under 2^63, saturate first; infinities and NaN give 0.
int64_t TextArg::Integer() const {
    switch (kind_) {
        case Kind::Integer:
            return integer_;
        case Kind::Real:
            if (!std::isfinite(real_)) return 0;
            if (real_ >= 9.2e18) return INT64_MAX;
            if (real_ <= -9.2e18) return INT64_MIN;
            return static_cast<int64_t>(real_);
        case Kind::String:
            break;
    }
    return 0;
}

double TextArg::Real() const {
    return kind_ == Kind::Real ? real_ : kind_ == Kind::Integer ? double(integer_) : 0.0;
}

const char* TextArg::String() const {
    return kind_ == Kind::String && string_ != nullptr ? string_ : "";
}

namespace {

void Append(std::string& out, const char* format, long long value) {
    // A 64-bit value takes at most 20 characters with its sign, so a comma and the terminator
    // still fit.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

// An integer with its thousands separated by commas; negative values plainly.
void AppendGrouped(std::string& out, long long value) {
    if (value < 0) {
        Append(out, "%lld", value);
        return;
    }
    // 1000005 becomes "1,", "000," and "005": groups after the first are padded to three digits.
    // Millions are not split further, so 1234567890 gives 1234,567,890.
    if (value >= 1000000) Append(out, "%lld,", value / 1000000);
    if (value >= 1000) Append(out, value >= 1000000 ? "%.3lld," : "%lld,", (value / 1000) % 1000);
    Append(out, value >= 1000 ? "%.3lld" : "%lld", value % 1000);
}

}  // namespace

std::string FormatText(const char* format, std::span<const TextArg> args) {
    std::string out;
    if (format == nullptr) return out;
    size_t next = 0;
    // Hands out the values in order. A code uses up its value even when the kind does not fit, so
    // later codes keep theirs.
    auto take = [&]() -> const TextArg* { return next < args.size() ? &args[next++] : nullptr; };
    // The length is tested between pieces, so one long value can overshoot; the resize at the end
    // cuts it.
    for (const char* p = format; *p != '\0' && out.size() < MaxTextLength;) {
        if (*p != '/') {
            out += *p++;
            continue;
        }
        const char code = p[1];
        if (code == '\0') break;  // a slash at the end is dropped
        const TextArg* arg = nullptr;
        switch (code) {
            case '/':
                out += '/';
                break;
            case 'c':
                arg = take();
                // A zero is dropped, so /c never puts a terminator inside the line.
                if (arg != nullptr && arg->kind() == TextArg::Kind::Integer && arg->Integer() != 0)
                    out += static_cast<char>(arg->Integer());
                break;
            case 'i':
                arg = take();
                if (arg != nullptr && arg->kind() != TextArg::Kind::String)
                    Append(out, "%lld", static_cast<long long>(arg->Integer()));
                break;
            case 'u':
                arg = take();
                if (arg != nullptr && arg->kind() != TextArg::Kind::String)
                    Append(out, "%lld",
                           static_cast<long long>(static_cast<uint32_t>(arg->Integer())));
                break;
            case 's':
                arg = take();
                if (arg != nullptr) out += arg->String();
                break;
            case 'f':
                arg = take();
                if (arg != nullptr && arg->kind() != TextArg::Kind::String) {
                    // The largest double needs 309 digits before the point, which fits.
                    char buffer[400];
                    std::snprintf(buffer, sizeof buffer, "%f", arg->Real());
                    out += buffer;
                }
                break;
            case 'j':
                arg = take();
                if (arg != nullptr && arg->kind() != TextArg::Kind::String)
                    AppendGrouped(out, static_cast<long long>(arg->Integer()));
                break;
            default:
                // Any other character follows the dropped slash as it is.
                ++p;
                continue;
        }
        p += 2;
    }
    if (out.size() > MaxTextLength) out.resize(MaxTextLength);
    return out;
}

// The high bits of x and y are flags, so both must be 0 or more: a negative number has all of
// these bits set.
TextPlacement PlaceText(int x, int y, int length, int size) {
    TextPlacement place;
    // The digit bit goes first, since the test for TextCentreOnScreen compares the whole of x.
    if (x & TextDigits) {
        place.digits = true;
        x &= ~TextDigits;
    }
    // Ten characters of size 16 are 160 wide: centred on the screen they start at 240,
    // right-aligned at 600 they start at 440.
    const int width = length * size;
    // One horizontal rule applies; a line placed left of the screen stays there.
    if (x == TextCentreOnScreen)
        x = 320 - width / 2;
    else if (x & TextCentred)
        x = (x & 0xFFFF) - width / 2;
    else if (x & TextRightAligned)
        x = (x & 0xFFFF) - width;
    if (y & TextCentred) y = (y & 0xFFFF) - size / 2;
    place.x = x;
    place.y = y;
    return place;
}

void DrawTextArgs(const char* format, int x, int y, int size, float red, float green, float blue,
                  float alpha, std::span<const TextArg> args) {
    const std::string line = FormatText(format, args);
    const TextPlacement place = PlaceText(x, y, static_cast<int>(line.size()), size);
    for (size_t k = 0; k < line.size(); ++k) {
        const unsigned c = static_cast<unsigned char>(line[k]);
        // The cell still takes its width, as PlaceText counted it.
        if (c >= 128) continue;  // the font holds codes 0 to 127 only: an empty cell
        const float x0 = float(place.x + int(k) * size), y0 = float(place.y);
        // Cells are 16 texels wide. Digit 3 spans 48.5 to 63.5, and the half-texel inset keeps a
        // linear filter from reaching into the next cell.
        if (place.digits && c >= '0' && c <= '9') {
            const float d = float(c - '0');
            DrawQuad(ScreenQuad(x0, y0, x0 + size, y0 + size, (16 * d + 0.5f) / 256, 0.5f / 16,
                                (16 * d + 15.5f) / 256, 15.5f / 16, red, green, blue, alpha),
                     SlotDigits, DrawBlended);
            continue;
        }
        // Code 65 lies in column 1, row 4 of the font.
        const float column = float(c % 16), row = float(c / 16);
        DrawQuad(ScreenQuad(x0, y0, x0 + size, y0 + size, (16 * column + 0.5f) / 256,
                            (16 * row + 0.5f) / 256, (16 * column + 15.5f) / 256,
                            (16 * row + 15.5f) / 256, red, green, blue, alpha),
                 SlotFont, DrawBlended);
    }
}
