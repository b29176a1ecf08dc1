/*
 * Holds one shared InfoTextLinks, created empty on the first call.
 */
#include "battlescreen/panel/info_text_links.h"

InfoTextLinks& GetInfoTextLinks() {
    static InfoTextLinks links;
    return links;
}
