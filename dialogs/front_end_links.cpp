/*
 * Holds the one table of front-end callbacks, created empty at first use.
 */
#include "dialogs/front_end_links.h"

DialogsFrontEndLinks& GetDialogsFrontEndLinks() {
    static DialogsFrontEndLinks links;
    return links;
}
