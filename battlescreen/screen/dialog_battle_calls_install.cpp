// Serves the battle screen to the battle's dialogs below it: the rubber band, the pause, the
// run-state values and the building placement cursor.

#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/screen/battle_screen.h"
#include "battlescreen/view/view_scroll.h"
#include "dialogs/battle/dialog_battle_calls.h"

namespace {

void StartBuildingPlacement(uint32_t code) {
    SetCursorMode(CursorModeBuildingPlacement, code, -1, -1, -1);
}

}  // namespace

void InstallDialogBattleCalls() {
    DialogBattleCalls& calls = GetDialogBattleCalls();
    calls.isDragSelecting = IsDragSelecting;
    calls.togglePause = TogglePause;
    calls.setGameRunState = SetGameRunState;
    calls.setBattleLogicActive = SetBattleLogicActive;
    calls.setBattleScreenStarted = SetBattleScreenStarted;
    calls.startBuildingPlacement = StartBuildingPlacement;
}
