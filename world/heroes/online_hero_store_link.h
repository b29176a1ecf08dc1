// The online hero store as the hero code sees it: while the player is in an online game of the
// secure mode, the current hero is kept on the service instead of in the hero files. The online
// front end installs the answers at start-up (InstallOnlineHeroStoreLink); while none is
// installed there is no online play and nothing is stored.
#pragma once

struct OnlineHeroStoreLink {
    bool (*isOnlinePlay)() = nullptr;
    // The current hero record into the store's slot of its name; false when no slot has it.
    bool (*storeHero)() = nullptr;
    // The current hero out of the store; false when no slot has it.
    bool (*deleteHero)() = nullptr;
};

OnlineHeroStoreLink& GetOnlineHeroStoreLink();

bool IsOnlinePlay();
bool StoreHeroOnline();
bool DeleteHeroOnline();
