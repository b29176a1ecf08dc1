/*
 * Builds the tool's error texts. FormatFailure inserts the detail and the last parameter as they
 * are, so names that need their control characters masked must go through Printable or Quoted
 * first.
 */
#include "archivetool/failure.h"

#include <cstring>

namespace rsq {

std::string FormatFailure(const Failure& failure, std::string_view lastParameter) {
    std::string line = "Chyba:" + std::to_string(failure.errorNumber) + " Popis:";
    line += std::strerror(failure.errorNumber);
    if (!failure.detail.empty()) {
        line += ": ";
        line += failure.detail;
    }
    line += " Soubor:";
    line += lastParameter;
    return line;
}

std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Without the cast, bytes from 0x80 up (UTF-8 text) could be negative and would be
        // replaced too.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    return out;
}

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += Printable(text);
    out += '"';
    return out;
}

}  // namespace rsq
