/*
 * Keeps one shared table of set-up links, built on first use.
 */
#include "messages/setup_links.h"

MessagesSetupLinks& GetMessagesSetupLinks() {
    static MessagesSetupLinks links;
    return links;
}
