/*
 * Keeps the one table of dialog entries and forwards the help overlay through it.
 */
#include "heroes/hero_dialogs.h"

HeroDialogs& GetHeroDialogs() {
    static HeroDialogs dialogs;
    return dialogs;
}

void ShowHeroScreenHelp(int screen, int forced) {
    if (const HeroDialogs& dialogs = GetHeroDialogs(); dialogs.showScreenHelp != nullptr)
        dialogs.showScreenHelp(screen, forced);
}
