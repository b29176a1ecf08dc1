// The online front end and the front end share a floor and reach each other through links that
// the program joins here: the multiplayer screens' online choice and message box, the online
// screens' way back to the multiplayer set-up; the sides' results that the scenario's conditions
// decide; and the poll of the program frame and the network session, and the set-up's and the
// session's word on who plays the match, reach the online service driver.
#include <cstdint>

#include "battlescreen/results/online_report_links.h"
#include "frontend/menu/main_menu.h"
#include "frontend/multiplayer/multiplayer_screens.h"
#include "frontend/online_links.h"
#include "messages/online_poll_link.h"
#include "online/games/game_entry.h"
#include "online/games/game_room.h"
#include "online/games/match_reports.h"
#include "online/lobby/lobby_screen.h"
#include "online/login/login_window.h"
#include "online/service/message_box.h"
#include "online/service/online_front_end_links.h"
#include "online/service/online_service.h"
#include "scenario/events/event_messages.h"

namespace {

void EnterSetupFromOnline(uint8_t showConnectFailed, uint8_t showJoinFailed) {
    EnterMultiplayerSetup(showConnectFailed, showJoinFailed);
}

void EnterMenuFromOnline() {
    EnterMainMenu(0, 0);
}

bool ArrangedOnline() {
    const online::GameEntry& game = online::GetCurrentGame();
    return online::GetOnlineStateWords().onlineActive && (game.groupId1 || game.groupId2);
}

bool HeroesStoredOnline() {
    return online::GetOnlineStateWords().secureMode != 0;
}

}  // namespace

void InstallOnlineFrontEnd() {
    GetOnlinePollLink().poll = online::PollOnlineService;
    GetOnlinePollLink().busy = online::IsOnlineBusy;
    GetOnlinePollLink().matchPlayerActive = online::SetMatchPlayerActive;
    FrontEndOnlineLinks& frontEnd = GetFrontEndOnlineLinks();
    frontEnd.showMessageBox = online::ShowOnlineMessageBox;
    frontEnd.openLogin = online::OpenModeChoice;
    online::GetOnlineFrontEndLinks().enterMultiplayerSetup = EnterSetupFromOnline;
    online::GetOnlineFrontEndLinks().reloadSetupHero = ReloadStoredHero;
    online::GetGameRoomFrontEndLinks().enterMainMenu = EnterMenuFromOnline;
    frontEnd.returnToLobby = online::ReturnToLobby;
    frontEnd.arrangedOnline = ArrangedOnline;
    frontEnd.heroesStoredOnline = HeroesStoredOnline;
    frontEnd.resetMatchPlayers = online::ResetMatchPlayers;
    frontEnd.startOnlineMatch = online::StartOnlineMatch;
    frontEnd.setMatchPlayer = online::SetMatchPlayer;
    BattleOnlineLinks& battle = GetBattleOnlineLinks();
    battle.reportVictory = online::ReportMatchVictory;
    battle.reportDefeat = online::ReportMatchDefeat;
    battle.stopService = online::StopOnlineService;
    // A side's result as the scenario's conditions decide it: a side still in the game is one
    // that has not lost.
    GetEventOnlineLinks().recordResult = [](int side, bool won) {
        online::SetMatchPlayerActive(side, won);
    };
}
