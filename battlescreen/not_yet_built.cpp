// Operations of the battle screen that are not built yet, with minimal bodies until they are: no
// battle screen or control panel exists.

#include "battlescreen/not_yet_built.h"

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

// Until the panel exists there is nothing to make: the battle goes on without it.
bool CreateControlPanel() {
    return true;
}
void EnterBattleScreen() {}
bool GetDragRect(int16_t&, int16_t&, int16_t&, int16_t&) {
    return false;
}
bool ArePlacementMarkersShown() {
    return false;
}
