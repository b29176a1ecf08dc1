// Serves the battle screen to the battle's start and end, the outcome box, the cut-scenes and the
// scenario events below it. The result window after the battle is the results' own
// (InstallBattleResultStep).

#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/keys/key_map.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/screen/battle_screen.h"
#include "battlescreen/view/view_scroll.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/outcome/battle_outcome.h"

void InstallBattleScreenSteps() {
    BattleScreenSteps& steps = GetBattleScreenSteps();
    steps.enterBattleScreen = EnterBattleScreen;
    steps.leaveBattleScreen = LeaveBattleScreen;
    steps.resetBattleTicks = ResetBattleTicks;
    steps.setBattleLogicActive = SetBattleLogicActive;
    steps.setBattleStartTimer = SetBattleStartTimer;
    steps.setGameRunState = SetGameRunState;
    steps.createControlPanel = CreateControlPanel;
    steps.freeControlPanel = FreeControlPanel;
    steps.refreshCommandPanel = RefreshCommandPanel;
    steps.bindHeroFunctionKeys = BindHeroFunctionKeys;
    steps.showVictoryCounter = ShowVictoryCounter;
    steps.cancelDragSelection = CancelDragSelection;
    GetOutcomeScreen().cancelDragSelection = CancelDragSelection;
}
