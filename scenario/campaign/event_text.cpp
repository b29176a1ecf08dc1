/*
 * Joins the text pieces with blanks, then fills in the subject in a single pass over the joined
 * text.
 */
#include "scenario/campaign/event_text.h"

std::string ComposeEventText(const std::vector<std::string>& pieces, const std::string& subject,
                             size_t maxLength) {
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += pieces[i];
    }
    // The subject goes straight to `out` and is not scanned again, so a "%" inside a name stays.
    // "Raid on %s" with "Arden" gives "Raid on Arden".
    std::string out;
    bool subjectUsed = false;
    for (size_t i = 0; i < joined.size(); ++i) {
        const char c = joined[i];
        if (c == '%' && i + 1 < joined.size()) {
            const char next = joined[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next == 's' && !subjectUsed) {
                out += subject;
                subjectUsed = true;
                ++i;
                continue;
            }
        }
        out += c;
    }
    if (out.size() > maxLength) out.resize(maxLength);
    return out;
}
