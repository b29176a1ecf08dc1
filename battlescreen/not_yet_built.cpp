// Operations of the battle screen that are not built yet, with minimal bodies until they are: no
// battle screen or control panel exists.

#include "battlescreen/not_yet_built.h"

#include "world/sprites/sprite_manager.h"

ControlPanel* GetControlPanel() {
    return nullptr;
}
void ControlPanelTick(ControlPanel*) {}
void InvalidatePanel(ControlPanel*) {}
void FreeControlPanel() {}
void EdgeScrollStep() {}
void TogglePause(uint8_t) {}
bool IsBattleScreenOpen() {
    return false;
}
void LeaveBattleScreen() {}

namespace {
int g_gameRunState = -1;
}
int GetGameRunState() {
    if (g_gameRunState >= 0) return g_gameRunState;
    return GetSpriteManager() != nullptr ? 2 : 0;
}
void SetGameRunState(int state) {
    g_gameRunState = state;
}
