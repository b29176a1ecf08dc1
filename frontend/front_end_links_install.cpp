// The front end serves the rooms below it: the set-up's record and its player tables, the game
// mode and the tooltip level it keeps in the records, the way back to the main menu, the loading
// screen's progress, the hero screens' hand-over to the multiplayer screens and the set-up, the
// dialogs' options file and tutorial battle, the credits' drawing, and whether the set-up chose
// the battle's sound environment.
#include "audio/music/music_links.h"
#include "battlescreen/panel/info_text_links.h"
#include "dialogs/front_end_links.h"
#include "frontend/credits/credits.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/menu/main_menu.h"
#include "frontend/multiplayer/multiplayer_screens.h"
#include "frontend/options/options_writer.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/setup_chat.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/setup/tutorial_battle.h"
#include "graphics/sprites/sprite_preload_links.h"
#include "heroes/front_end_links.h"
#include "interface/front_end_paint.h"
#include "interface/interface_system.h"
#include "messages/front_end_links.h"
#include "messages/setup_links.h"
#include "records/front_end_returns.h"
#include "records/game_mode.h"
#include "records/game_setup_record.h"
#include "records/loading_progress.h"
#include "records/player_sides.h"
#include "records/tooltip_level.h"
#include "scenario/battle/battle_setup_links.h"
#include "scenario/battle/battle_world.h"

namespace {

void InstallRecordReaders() {
    SpritePreloadLinks& preload = GetSpritePreloadLinks();
    preload.gameMode = GetGameMode;
    preload.pumpOnline = PumpOnlineDuringLoad;

    InfoTextLinks& infoTexts = GetInfoTextLinks();
    infoTexts.tooltipLevel = GetTooltipLevel;
    infoTexts.gameMode = GetGameMode;

    // The set-up chooses the reverb of the random maps it starts only: a battle started past it
    // (the tutorial's) takes its map's even when the last set-up chose one.
    GetBattleSetupLinks().isSoundEnvironmentFixed = [] {
        return GetBattleState().randomMap != 0 && GetRandomMapEaxFlag();
    };
}

void InstallMessagesLinks() {
    MessagesSetupLinks& setup = GetMessagesSetupLinks();
    setup.isSetupOpen = IsGameSetupOpen;
    setup.sideOfPlayerIndex = GetSideOfPlayerIndex;
    setup.playerIndexOfSide = GetPlayerIndexOfSide;
    setup.localPlayerIndex = GetLocalPlayerIndex;
    setup.compactPlayerIndexTables = CompactPlayerIndexTables;
    setup.movePlayerIndexSide = MovePlayerIndexSide;
    setup.playerLeftSetup = GameSetupPlayerLeft;
    setup.hostChangedInSetup = GameSetupPageNetMessage;

    MessagesFrontEndLinks& frontEnd = GetMessagesFrontEndLinks();
    frontEnd.gameMode = GetGameMode;
    frontEnd.playerLoadingPercent = GetPlayerLoadingPercent;
    frontEnd.returnToMainMenu = [] { EnterMainMenu(1, 0); };
}

void InstallFrontEndActions() {
    GetFrontEndReturns().enterMainMenu = [] { EnterMainMenu(0, 1); };
    GetFrontEndReturns().showCreditsThenMainMenu = [] {
        if (GetInterfaceSystem() != nullptr) {
            ShowCredits(1);
        } else {
            EnterMainMenu(0, 1);
        }
    };

    LoadingProgress& loading = GetLoadingProgress();
    loading.setProgress = SetLoadingProgress;
    loading.pumpOnline = PumpOnlineDuringLoad;
    loading.markPlayerLoaded = MarkPlayerLoaded;

    GetMusicLinks().writeOptionsFile = WriteOptionsFile;
    GetFrontEndPaint().drawCredits = DrawCredits;

    HeroesFrontEndLinks& heroes = GetHeroesFrontEndLinks();
    heroes.storeLocalHeroIdentity = StoreLocalHeroIdentity;
    heroes.enterMultiplayerSetup = EnterMultiplayerSetup;
    heroes.enterGameSetup = EnterGameSetup;
    heroes.startGameFromSetup = StartGameFromSetup;

    DialogsFrontEndLinks& dialogs = GetDialogsFrontEndLinks();
    dialogs.writeOptionsFile = WriteOptionsFile;
    dialogs.startTutorialBattle = StartTutorialBattle;
}

}  // namespace

void InstallFrontEndLinks() {
    InstallGameSetupRecord();
    InstallRecordReaders();
    InstallMessagesLinks();
    InstallFrontEndActions();
}
