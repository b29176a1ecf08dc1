// What the start synchronisation and the tear-down of a network game ask of the rooms above the
// message layer: the waiting window and the tear-down's message window (the interface), the
// parts of the battle world the tear-down releases (the world, the computer player, the scenario
// and the battle screen), and the retinue data each machine sends before the start (heroes).
//
// Each room installs its entries at start-up (InstallRoomInterfaces). An entry left empty does
// nothing; the retinue data is then all zero.
#pragma once

#include <cstdint>

// The window calls of the interface framework.
struct NetWaitWindows {
    void (*openWindow)(int window, int x, int y, int depth,
                       int (*onEvent)(int event, int control)) = nullptr;
    void (*closeWindow)(int window) = nullptr;
    void (*setControlText)(int window, int control, int index, const char* text) = nullptr;
    void (*setControlPictureOffset)(int window, int control, int index, int x, int y) = nullptr;
    void (*setControlState)(int window, int control, int state) = nullptr;
};
NetWaitWindows& GetNetWaitWindows();

// The steps of the tear-down that release what rooms above the message layer hold of the battle,
// each called in the tear-down's order.
struct NetGameTearDown {
    void (*leaveBattleScreen)() = nullptr;
    void (*freeSectorGraph)() = nullptr;
    void (*freeControlPanel)() = nullptr;
    void (*freeAIManager)() = nullptr;
    void (*freeScenarioEvents)() = nullptr;
    void (*discardObjectRegistry)() = nullptr;
    void (*discardSpriteManager)() = nullptr;
    // The battle's outcome box, when one is shown, is dismissed (ending the battle).
    bool (*dismissOutcomeBox)() = nullptr;
};
NetGameTearDown& GetNetGameTearDown();

// The retinue choice and troop purchase of round 2: the local side's, and a side's as its
// machine sent it.
struct NetRetinueExchange {
    void (*localData)(uint8_t itemSlots[8], uint32_t values[11]) = nullptr;
    void (*setSideData)(int side, const uint8_t itemSlots[8], const uint32_t values[11]) = nullptr;
};
NetRetinueExchange& GetNetRetinueExchange();
