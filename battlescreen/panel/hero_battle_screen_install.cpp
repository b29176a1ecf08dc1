// Serves the battle screen to the heroes (HeroBattleScreen, heroes/hero_battle_screen.h): the
// command panel, the control panel's words and notices, the cursor's modes and the levels the
// local hero gained.

#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/results/result_window.h"
#include "heroes/hero_battle_screen.h"
#include "interface/campaign_map_links.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/objects/panel_notices.h"

void InstallHeroBattleScreen() {
    HeroBattleScreen& screen = GetHeroBattleScreen();
    screen.refreshCommandPanel = RefreshCommandPanel;
    screen.unitChanged = NotifyPanelUnitChanged;
    screen.setCursorMode = SetCursorMode;
    screen.setPanelValue = [](int32_t word, int32_t value) {
        SetPanelValue(GetControlPanel(), word, value);
    };
    screen.heroLevelsGained = GetHeroLevelsGained;
}
