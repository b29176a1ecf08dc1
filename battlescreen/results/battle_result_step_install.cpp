// Serves the victory or defeat window to the battle's end below the battle screen.

#include "battlescreen/results/result_window.h"
#include "scenario/battle/battle_screen_steps.h"

void InstallBattleResultStep() {
    GetBattleScreenSteps().showBattleResult = ShowBattleResult;
}
