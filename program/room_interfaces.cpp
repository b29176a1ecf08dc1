#include "program/room_interfaces.h"

// The scenarios, the game's dialogs and the battle screen: what the rooms above serve to the
// scenarios and the dialogs.
void InstallDialogPanelCalls();
void InstallDialogBattleCalls();
void InstallDialogKeyCalls();
void InstallBattleScreenSteps();
void InstallBattleResultStep();
void InstallSavedKeyboardBlock();
void InstallScenarioDialogs();
void InstallComputerPlayerSteps();

void InstallRoomInterfaces() {
    // The scenarios, the game's dialogs and the battle screen (scenario, dialogs, battlescreen).
    InstallDialogPanelCalls();
    InstallDialogBattleCalls();
    InstallDialogKeyCalls();
    InstallBattleScreenSteps();
    InstallBattleResultStep();
    InstallSavedKeyboardBlock();
    InstallScenarioDialogs();
    InstallComputerPlayerSteps();
}
