// What the battle screen serves to the message layer and to the world's message handlers: whether
// it is open, the start of the battle once every player is ready, its part of a network game's
// tear-down, and the control panel's and unit groups' notices. Called once at start-up
// (InstallRoomInterfaces).
#include "battlescreen/groups/unit_groups.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/screen/battle_screen.h"
#include "messages/dispatch/start_sync_services.h"
#include "messages/game_course.h"
#include "scenario/campaign/campaign_flow.h"
#include "worldmessages/handler_services.h"

void InstallBattleScreenMessageNotices() {
    NetGameCourse& course = GetNetGameCourse();
    course.isBattleScreenOpen = IsBattleScreenOpen;
    course.battleStarted = OnBattleStarted;

    NetGameTearDown& tearDown = GetNetGameTearDown();
    tearDown.leaveBattleScreen = LeaveBattleScreen;
    tearDown.freeControlPanel = FreeControlPanel;

    WorldMessagePanel& panel = GetWorldMessagePanel();
    panel.objectChanged = [](int kind, int side, uint32_t id) {
        if (ControlPanel* controlPanel = GetControlPanel()) {
            controlPanel->NotifyPanelUnitChanged(kind, side, id);
        }
    };
    panel.refreshSelection = [] {
        if (ControlPanel* controlPanel = GetControlPanel())
            controlPanel->RefreshPanelSelection(true);
    };
    panel.replaceUnitInGroups = ReplaceUnitInGroups;
}
