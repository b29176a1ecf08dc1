/*
 * Keeps the single table of front-end entries, created empty on first use.
 */
#include "messages/front_end_links.h"

MessagesFrontEndLinks& GetMessagesFrontEndLinks() {
    static MessagesFrontEndLinks links;
    return links;
}
