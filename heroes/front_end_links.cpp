/*
 * Passes the hero screens' requests to the front end through one shared table of function
 * pointers.
 */
#include "heroes/front_end_links.h"

// The table is built on the first call, and every caller gets the same one.
HeroesFrontEndLinks& GetHeroesFrontEndLinks() {
    static HeroesFrontEndLinks links;
    return links;
}

// Nothing is reported back, so a missing entry goes unnoticed by the caller.
void StoreHeroIdentityForFrontEnd(const HeroRecordBytes& hero) {
    if (GetHeroesFrontEndLinks().storeLocalHeroIdentity)
        GetHeroesFrontEndLinks().storeLocalHeroIdentity(hero);
}

bool OpenMultiplayerSetup(int showConnectFailed, int showJoinFailed) {
    const HeroesFrontEndLinks& links = GetHeroesFrontEndLinks();
    return links.enterMultiplayerSetup &&
           links.enterMultiplayerSetup(showConnectFailed, showJoinFailed);
}

// The hero pointer is handed on unchecked.
bool OpenGameSetup(const SetupSessionInfo& info, const HeroRecordBytes* hero, bool reloadSounds) {
    const HeroesFrontEndLinks& links = GetHeroesFrontEndLinks();
    return links.enterGameSetup && links.enterGameSetup(info, hero, reloadSounds);
}

bool StartGameThroughSetup() {
    const HeroesFrontEndLinks& links = GetHeroesFrontEndLinks();
    return links.startGameFromSetup && links.startGameFromSetup();
}
