// How the tool reports what went wrong: an error number of the C library and a detail that names
// the file, the field and the offset where that helps.
#pragma once

#include <string>
#include <string_view>

namespace rsq {

struct Failure {
    int errorNumber = 0;
    std::string detail;
};

// The line shown when the command line holds more than two names.
inline constexpr std::string_view ParameterCountMessage =
    "Počet předaných parametrů na příkazové řádce musí být 2.";

// "Chyba:<number> Popis:<description>[: <detail>] Soubor:<last parameter>" on one line.
std::string FormatFailure(const Failure& failure, std::string_view lastParameter);

// A name from a file, made safe to print: control characters become '?'.
std::string Printable(std::string_view text);

// The printable name between double quotes.
std::string Quoted(std::string_view text);

}  // namespace rsq
