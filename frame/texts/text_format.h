// Formatting texts that come from data files.
//
// The string table and the language files hold printf-style texts ("%d units", "%s has left").
// Such a text is never handed to printf as its format: FormatText reads the conversions itself and
// checks each against the argument given for it, so a text with a wrong, extra or unknown
// conversion gives a wrong-looking text, never a crash. The data's "%ld" means a 32-bit value
// (its programs were 32-bit), so "l" does not widen an integer here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// One argument: an integer, a text or a real number.
class TextArg {
public:
    enum class Kind { Integer, Text, Real };

    TextArg(int v) : kind_(Kind::Integer), integer_(v) {}
    TextArg(unsigned v) : kind_(Kind::Integer), integer_(v) {}
    TextArg(long v) : kind_(Kind::Integer), integer_(v) {}
    TextArg(unsigned long v) : kind_(Kind::Integer), integer_(static_cast<int64_t>(v)) {}
    TextArg(long long v) : kind_(Kind::Integer), integer_(v) {}
    TextArg(unsigned long long v) : kind_(Kind::Integer), integer_(static_cast<int64_t>(v)) {}
    TextArg(double v) : kind_(Kind::Real), real_(v) {}
    // A null text formats as an empty text.
    TextArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    TextArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    TextArg(const std::string& v) : kind_(Kind::Text), text_(v) {}

    Kind GetKind() const { return kind_; }
    int64_t Integer() const { return integer_; }
    double Real() const { return real_; }
    std::string_view Text() const { return text_; }

private:
    Kind kind_;
    int64_t integer_ = 0;
    double real_ = 0.0;
    std::string_view text_;
};

// Formats `format` with `args` into `out`. Conversions: d i u x X o c s f F e E g G and "%%",
// with the flags "-+ #0", a width, a precision and the lengths hh, h, l, ll. Integers are cut to
// 32 bits (16 for h, 8 for hh, 64 for ll) before they are written. A conversion that is unknown
// (such as "%n" or "%p"), uses "*", asks for a width or precision above 1024, has no argument
// left or one of the wrong kind is copied as it stands and makes the result false; the rest of the
// text is still formatted. Surplus arguments are ignored.
bool FormatText(std::string& out, std::string_view format, const TextArg* args, size_t count);
bool FormatText(std::string& out, std::string_view format, std::initializer_list<TextArg> args);
// The same, returning the text.
std::string FormatText(std::string_view format, std::initializer_list<TextArg> args);
