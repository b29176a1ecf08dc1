/*
 * Passes the hero code's online requests to functions installed in one static link; each wrapper
 * tests its pointer first, so an unset one answers false.
 */
#include "world/heroes/online_hero_store_link.h"

OnlineHeroStoreLink& GetOnlineHeroStoreLink() {
    static OnlineHeroStoreLink link;
    return link;
}

bool IsOnlinePlay() {
    const OnlineHeroStoreLink& link = GetOnlineHeroStoreLink();
    return link.isOnlinePlay && link.isOnlinePlay();
}

bool StoreHeroOnline() {
    const OnlineHeroStoreLink& link = GetOnlineHeroStoreLink();
    return link.storeHero && link.storeHero();
}

bool DeleteHeroOnline() {
    const OnlineHeroStoreLink& link = GetOnlineHeroStoreLink();
    return link.deleteHero && link.deleteHero();
}
