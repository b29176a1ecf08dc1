/*
 * Forwards the front end's online requests through one shared table of function pointers, created
 * on first use with every link null. Each function tests its link before the call, so a request
 * whose link is not installed simply does nothing.
 */
#include "frontend/online_links.h"

FrontEndOnlineLinks& GetFrontEndOnlineLinks() {
    static FrontEndOnlineLinks links;
    return links;
}

void ShowOnlineMessageBox(int32_t id) {
    const FrontEndOnlineLinks& links = GetFrontEndOnlineLinks();
    // The range is checked before the cast, which would otherwise wrap: 65536 would ask for
    // message 0.
    if (links.showMessageBox && id >= 0 && id <= 0xFFFF) {
        links.showMessageBox(false, static_cast<uint16_t>(id));
    }
}

void OpenOnlineLogin() {
    if (const FrontEndOnlineLinks& links = GetFrontEndOnlineLinks(); links.openLogin) {
        links.openLogin();
    }
}

void ReturnToOnlineLobby() {
    if (const FrontEndOnlineLinks& links = GetFrontEndOnlineLinks(); links.returnToLobby) {
        links.returnToLobby();
    }
}

OnlineGameFlags GetOnlineGameFlags() {
    const FrontEndOnlineLinks& links = GetFrontEndOnlineLinks();
    OnlineGameFlags flags;
    // A link that is not installed counts as "no", so without the online front end both flags come
    // out 0.
    flags.arrangedOnline = links.arrangedOnline && links.arrangedOnline() ? 1 : 0;
    flags.heroesStoredOnline = links.heroesStoredOnline && links.heroesStoredOnline() ? 1 : 0;
    return flags;
}

void ResetOnlineMatchPlayers() {
    if (const FrontEndOnlineLinks& links = GetFrontEndOnlineLinks(); links.resetMatchPlayers) {
        links.resetMatchPlayers();
    }
}

void StartOnlineMatchFromSetup() {
    if (const FrontEndOnlineLinks& links = GetFrontEndOnlineLinks(); links.startOnlineMatch) {
        links.startOnlineMatch();
    }
}

void SetOnlineMatchPlayer(int slot, const char* name) {
    if (const FrontEndOnlineLinks& links = GetFrontEndOnlineLinks(); links.setMatchPlayer) {
        links.setMatchPlayer(slot, name);
    }
}
