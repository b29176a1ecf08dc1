/*
 * Keeps one set of help text callbacks in a function static; a lookup whose callback is null
 * returns false and leaves its output string untouched.
 */
#include "world/placement/help_text_source.h"

HelpTextSource& GetHelpTextSource() {
    static HelpTextSource source;
    return source;
}

bool HelpTitleOf(uint32_t code, std::string& out) {
    auto* f = GetHelpTextSource().title;
    return f != nullptr && f(code, out);
}

bool HelpDescriptionOf(uint32_t code, std::string& out) {
    auto* f = GetHelpTextSource().description;
    return f != nullptr && f(code, out);
}

bool HelpRequirementOf(uint32_t code, std::string& out) {
    auto* f = GetHelpTextSource().requirement;
    return f != nullptr && f(code, out);
}
