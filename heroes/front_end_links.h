// What the hero screens ask of the front end above them when a hero was chosen or made: to keep
// the hero's identity for the multiplayer screens, to open the multiplayer connection screen or
// the pre-game set-up, and (from the hero sheet) to start the game the set-up prepared. The front
// end installs them at start-up; a null entry answers that nothing was opened or started.
#pragma once

#include "records/hero_record.h"
#include "records/setup_session_info.h"

struct HeroesFrontEndLinks {
    void (*storeLocalHeroIdentity)(const HeroRecordBytes& hero) = nullptr;
    bool (*enterMultiplayerSetup)(int showConnectFailed, int showJoinFailed) = nullptr;
    bool (*enterGameSetup)(const SetupSessionInfo& info, const HeroRecordBytes* hero,
                           bool reloadSounds) = nullptr;
    bool (*startGameFromSetup)() = nullptr;
};
HeroesFrontEndLinks& GetHeroesFrontEndLinks();

// Through the installed entries.
void StoreHeroIdentityForFrontEnd(const HeroRecordBytes& hero);
bool OpenMultiplayerSetup(int showConnectFailed, int showJoinFailed);
bool OpenGameSetup(const SetupSessionInfo& info, const HeroRecordBytes* hero, bool reloadSounds);
bool StartGameThroughSetup();
