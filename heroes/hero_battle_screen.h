// What the heroes tell the battle screen and read of it: the command panel to rebuild after a
// spell or an offer opened a dialog, a unit's changed values, the spell placement cursor and the
// panel's targeting page, and the levels the local hero gained in the last battle. The battle
// screen serves it (InstallHeroBattleScreen in battlescreen/panel); an entry not installed does
// nothing and answers 0.
#pragma once

#include <cstdint>

class Unit;

struct HeroBattleScreen {
    // The command panel rebuilt (1) or redrawn (0).
    void (*refreshCommandPanel)(int32_t rebuild) = nullptr;
    // A unit changed (kind 0 its values, 1 the selection).
    void (*unitChanged)(const Unit* unit, int kind) = nullptr;
    // The cursor's mode with its code, range circle radius and cell (the battle screen's modes).
    void (*setCursorMode)(uint16_t mode, uint32_t code, int32_t radius, int32_t x,
                          int32_t y) = nullptr;
    // A state word of the control panel.
    void (*setPanelValue)(int32_t word, int32_t value) = nullptr;
    // The levels the local hero gained in the last battle.
    int (*heroLevelsGained)() = nullptr;
};

HeroBattleScreen& GetHeroBattleScreen();
// The command panel's refresh through GetHeroBattleScreen (nothing while it is not installed).
void RefreshHeroCommandPanel(int32_t rebuild);
