/*
 * Keeps the one table of battle screen entries and forwards the panel's refresh through it.
 */
#include "heroes/hero_battle_screen.h"

HeroBattleScreen& GetHeroBattleScreen() {
    static HeroBattleScreen screen;
    return screen;
}

void RefreshHeroCommandPanel(int32_t rebuild) {
    if (const HeroBattleScreen& screen = GetHeroBattleScreen();
        screen.refreshCommandPanel != nullptr)
        screen.refreshCommandPanel(rebuild);
}
