/*
 * Keeps one table of function pointers, built on first use, and tests the pointer at each call, so
 * a link installed or cleared later takes effect at the next call.
 */
#include "online/service/online_front_end_links.h"

namespace online {

OnlineFrontEndLinks& GetOnlineFrontEndLinks() {
    static OnlineFrontEndLinks links;
    return links;
}

void EnterMultiplayerSetupFromOnline() {
    if (OnlineFrontEndLinks& links = GetOnlineFrontEndLinks(); links.enterMultiplayerSetup) {
        links.enterMultiplayerSetup(0, 0);
    }
}

void ReloadSetupHero() {
    if (OnlineFrontEndLinks& links = GetOnlineFrontEndLinks(); links.reloadSetupHero) {
        links.reloadSetupHero();
    }
}

}  // namespace online
