/*
 * Formats printf-style texts with the argument, not the text, deciding the C type that is passed
 * on. FormatText walks the format once and copies plain characters; at a "%" ParseConversion reads
 * the conversion, and Convert checks the next argument's kind and writes it. Numbers go through
 * snprintf with a pattern that Directive rebuilds from the parsed parts, while texts are cut and
 * padded by hand. What cannot be converted is copied as it stands and turns the result false.
 */
#include "frame/texts/text_format.h"

#include <cstdio>

namespace {

constexpr int MaxFieldSize = 1024;

struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    int lengthBits = 32;  // 8 hh, 16 h, 32 none or l, 64 ll
    char type = 0;
};

// Parses the conversion that starts at format[pos] == '%'. On success `end` is one past it.
bool ParseConversion(std::string_view format, size_t pos, Conversion& c, size_t& end) {
    size_t i = pos + 1;
    while (i < format.size() &&
           std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
        // A repeated flag is kept once, so at most five end up in the rebuilt pattern.
        if (c.flags.find(format[i]) == std::string::npos) c.flags += format[i];
        ++i;
    }
    // Reads an optional number. Without digits it succeeds and leaves `value` alone, so a missing
    // width stays -1 while a bare "." gives precision 0. The limit is tested at each digit, so a
    // long row of digits cannot overflow.
    auto number = [&](int& value) {
        if (i >= format.size() || format[i] < '0' || format[i] > '9') return true;
        long v = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            v = v * 10 + (format[i] - '0');
            if (v > MaxFieldSize) return false;
            ++i;
        }
        value = static_cast<int>(v);
        return true;
    };
    if (!number(c.width)) return false;
    if (i < format.size() && format[i] == '.') {
        ++i;
        c.precision = 0;
        if (!number(c.precision)) return false;
    }
    if (i < format.size() && format[i] == 'h') {
        ++i;
        c.lengthBits = 16;
        if (i < format.size() && format[i] == 'h') {
            ++i;
            c.lengthBits = 8;
        }
    } else if (i < format.size() && format[i] == 'l') {
        ++i;
        if (i < format.size() && format[i] == 'l') {
            ++i;
            c.lengthBits = 64;
        }
    }
    if (i >= format.size()) return false;
    c.type = format[i];
    // "%*d" and "%n" end here, since neither "*" nor "n" is in the list. `end` is set only on
    // success.
    if (std::string_view("diuxXocsfFeEgG").find(c.type) == std::string_view::npos) return false;
    end = i + 1;
    return true;
}

// "%05hd" comes back as "%05lld": the value is cut to 16 bits beforehand and passed as long long,
// so the length written in the data must not reach snprintf.
std::string Directive(const Conversion& c, const char* length, char type) {
    std::string directive = "%" + c.flags;
    if (c.width >= 0) directive += std::to_string(c.width);
    if (c.precision >= 0) directive += "." + std::to_string(c.precision);
    directive += length;
    directive += type;
    return directive;
}

template <typename T>
void Append(std::string& out, const std::string& directive, T value) {
    // The longest number fits: the largest double under "%+.1024f" takes a sign, 309 digits, a
    // point and 1024 decimals, 1335 characters.
    char buffer[MaxFieldSize * 2 + 64];
    int n = std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
    if (n > 0) out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

// Keeps the low bits and reads them as signed: 70000 under "%hd" becomes 4464.
int64_t CutSigned(int64_t v, int bits) {
    switch (bits) {
        case 8:
            return static_cast<int8_t>(v);
        case 16:
            return static_cast<int16_t>(v);
        case 32:
            return static_cast<int32_t>(v);
        default:
            return v;
    }
}

// Cutting before the value is widened again keeps -1 under "%x" at ffffffff rather than sixteen
// f's.
uint64_t CutUnsigned(int64_t v, int bits) {
    switch (bits) {
        case 8:
            return static_cast<uint8_t>(v);
        case 16:
            return static_cast<uint16_t>(v);
        case 32:
            return static_cast<uint32_t>(v);
        default:
            return static_cast<uint64_t>(v);
    }
}

// Writes one conversion; false when the argument does not suit it.
bool Convert(std::string& out, const Conversion& c, const TextArg& arg) {
    switch (c.type) {
        case 'd':
        case 'i':
            if (arg.GetKind() != TextArg::Kind::Integer) return false;
            Append(out, Directive(c, "ll", 'd'),
                   static_cast<long long>(CutSigned(arg.Integer(), c.lengthBits)));
            return true;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (arg.GetKind() != TextArg::Kind::Integer) return false;
            Append(out, Directive(c, "ll", c.type),
                   static_cast<unsigned long long>(CutUnsigned(arg.Integer(), c.lengthBits)));
            return true;
        case 'c':
            if (arg.GetKind() != TextArg::Kind::Integer) return false;
            Append(out, Directive(c, "", 'c'),
                   static_cast<int>(static_cast<unsigned char>(arg.Integer())));
            return true;
        case 's': {
            if (arg.GetKind() != TextArg::Kind::Text) return false;
            // The text may hold no terminator of its own: cut it first, then pad.
            std::string text(arg.Text());
            // "%5.2s" with "abc" gives three blanks and "ab". The "0" flag has no effect on texts,
            // which are padded with blanks.
            if (c.precision >= 0 && text.size() > static_cast<size_t>(c.precision))
                text.resize(c.precision);
            size_t nul = text.find('\0');
            if (nul != std::string::npos) text.resize(nul);
            size_t width = c.width > 0 ? static_cast<size_t>(c.width) : 0;
            bool left = c.flags.find('-') != std::string::npos;
            if (!left && text.size() < width) out.append(width - text.size(), ' ');
            out += text;
            if (left && text.size() < width) out.append(width - text.size(), ' ');
            return true;
        }
        default:  // f F e E g G
            if (arg.GetKind() != TextArg::Kind::Real) return false;
            Append(out, Directive(c, "", c.type), arg.Real());
            return true;
    }
}

}  // namespace

bool FormatText(std::string& out, std::string_view format, const TextArg* args, size_t count) {
    // `out` is emptied first, so neither `format` nor a text argument may be a view of it.
    out.clear();
    bool ok = true;
    const TextArg* next = args;
    const TextArg* last = args + count;
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        if (ch != '%') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        Conversion c;
        size_t end = 0;
        if (ParseConversion(format, i, c, end)) {
            if (next != last) {
                // A failed Convert has written nothing, so the conversion can still be copied
                // whole below.
                if (Convert(out, c, *next)) {
                    ++next;
                    i = end;
                    continue;
                }
                // With the texts "a" and "b" for "%d %s", "%d" uses up "a" and "%s" still gets its
                // own: "%d b".
                ++next;  // the argument was meant for this conversion even if it does not fit
            }
            out.append(format.substr(i, end - i));
            ok = false;
            i = end;
            continue;
        }
        // Not a conversion we write: keep the "%" and go on with the text behind it.
        out += '%';
        ok = false;
        // Only the "%" is passed over, so a conversion right behind it is still found: "%5%d" with
        // 7 gives "%57".
        ++i;
    }
    return ok;
}

bool FormatText(std::string& out, std::string_view format, std::initializer_list<TextArg> args) {
    return FormatText(out, format, args.begin(), args.size());
}

std::string FormatText(std::string_view format, std::initializer_list<TextArg> args) {
    std::string out;
    // The success flag is dropped here; a caller that needs it uses an overload with `out`.
    FormatText(out, format, args);
    return out;
}
