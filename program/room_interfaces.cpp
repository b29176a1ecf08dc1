#include "program/room_interfaces.h"

// The battle map and the ground below the world: what the rooms above serve to the terrain, the
// world, its message handlers and the services below them.
void InstallPathObjects();
void InstallSectorRoutes();
void InstallEventAreaNotice();
void InstallAcknowledgeNotice();
void InstallCursorObjectDialog();
void InstallBattleScenarioForMap();
void InstallBattleScreenMarks();
void InstallTerrainServices();
void InstallMapServices();

// Game messages: the world's message handlers in the dispatcher's table, and what the message
// layer and the world's message handlers ask of the world and of the rooms above them.
void InstallWorldMessageHandlers();
void InstallMessageWorldAccess();
void InstallNetWaitWindows();
void InstallHeroesMessageNotices();
void InstallScenarioMessageNotices();
void InstallAIMessageNotices();
void InstallBattleScreenMessageNotices();

// The world's capabilities: the object core serves the sides' statistics, the effects and the
// conversion abilities serve the object core.
void InstallHomePoint();
void InstallEffectStarts();
void InstallConversionCalls();
void InstallPopulationCounts();

// The services' interfaces (graphics, sound, the interface framework, the world's sounds).
void InstallSoundWorldSource();
void InstallScenarioBattleSounds();
void InstallHeroBattleSounds();
void InstallBattleScreenSounds();
void InstallScreenHelpPaint();
void InstallOnlineStatusPaint();
void InstallOnlineLobbyPaint();
void InstallOnlineFrontEnd();
void InstallOnlineGamesPaint();
void InstallOnlineHeroStoreLink();
void InstallOnlineStorePaint();
void InstallControlPanelPaint();
void InstallHeroScreenPaint();

// The heroes and the computer player: what the scenarios, the dialogs and the battle screen serve
// to them.
void InstallHeroBattle();
void InstallRosterSavedGames();
void InstallHeroDialogs();
void InstallHeroBattleScreen();
void InstallAiScreenRequests();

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
// The campaign: what it serves to the heroes and the world.
void InstallCampaignQueries();
void InstallCampaignBattleStart();

// The world's interfaces served by the rooms above it.
#include "ai/manager/ai_damage_install.h"
#include "ai/scripts/unit_ai_install.h"
#include "ai/sectors/sector_notices_install.h"
#include "battlescreen/groups/unit_group_install.h"
#include "battlescreen/panel/panel_notices_install.h"
#include "battlescreen/screen/game_run_state_install.h"
#include "dialogs/battle/map_dialog_notices_install.h"
#include "dialogs/battle/spell_names_install.h"
#include "dialogs/help/help_texts_install.h"
#include "heroes/archive/fallen_hero_install.h"
#include "heroes/archive/hero_sheet_install.h"
#include "heroes/combat/melee_hit_install.h"
#include "heroes/items/pile_offer_install.h"
#include "heroes/retinue/retinue_notices_install.h"
#include "heroes/spells/spell_casting_install.h"
#include "scenario/battle/play_mode_install.h"
#include "scenario/cutscenes/cut_scene_talk_install.h"
#include "scenario/events/event_source_install.h"
#include "scenario/quests/quest_notices_install.h"
#include "soundevents/ambience/ambience_install.h"
#include "soundevents/events/sprite_sounds_install.h"
#include "worldmessages/yield_stocks_install.h"

// The front end's, the records' and the spine's links to the rooms below them.
void InstallFrontEndLinks();
void InstallEditorLinks();
void InstallOptionLinks();
void InstallProgramLinks();
// The campaign's screens: what the hero screens, the help pages and the campaign's flow ask of
// them.
void InstallCampaignScreens();

void InstallRoomInterfaces() {
    // The battle map and the ground (map, terrain).
    InstallPathObjects();
    InstallSectorRoutes();
    InstallEventAreaNotice();
    InstallAcknowledgeNotice();
    InstallCursorObjectDialog();
    InstallBattleScenarioForMap();
    InstallBattleScreenMarks();
    InstallTerrainServices();
    InstallMapServices();

    // Game messages.
    InstallWorldMessageHandlers();
    InstallMessageWorldAccess();
    InstallNetWaitWindows();
    InstallHeroesMessageNotices();
    InstallScenarioMessageNotices();
    InstallAIMessageNotices();
    InstallBattleScreenMessageNotices();

    // The world's capabilities.
    InstallHomePoint();
    InstallEffectStarts();
    InstallConversionCalls();
    InstallPopulationCounts();

    // The services' interfaces.
    InstallSoundWorldSource();
    InstallScenarioBattleSounds();
    InstallHeroBattleSounds();
    InstallBattleScreenSounds();

    // The heroes and the computer player (heroes, ai).
    InstallHeroBattle();
    InstallRosterSavedGames();
    InstallHeroDialogs();
    InstallHeroBattleScreen();
    InstallAiScreenRequests();

    // The scenarios, the game's dialogs and the battle screen (scenario, dialogs, battlescreen).
    InstallDialogPanelCalls();
    InstallDialogBattleCalls();
    InstallDialogKeyCalls();
    InstallBattleScreenSteps();
    InstallBattleResultStep();
    InstallSavedKeyboardBlock();
    InstallScenarioDialogs();
    InstallComputerPlayerSteps();
    InstallCampaignQueries();
    InstallCampaignBattleStart();

    InstallScreenHelpPaint();
    InstallOnlineStatusPaint();
    InstallOnlineLobbyPaint();
    InstallOnlineFrontEnd();
    InstallOnlineGamesPaint();
    InstallOnlineHeroStoreLink();
    InstallOnlineStorePaint();
    InstallControlPanelPaint();
    InstallHeroScreenPaint();

    // The world's interfaces: sounds, panel and dialog notices, the scenario's, heroes' and
    // computer player's answers.
    InstallSpriteSounds();
    InstallBattleAmbienceControl();
    InstallYieldStockSender();
    InstallHeroSheetSource();
    InstallFallenHeroStore();
    InstallMeleeHitRoll();
    InstallHeroSpellCasting();
    InstallRetinueNotices();
    InstallPileOffer();
    InstallPlayModeSource();
    InstallQuestNotices();
    InstallScenarioEventSource();
    InstallCutSceneTalkSource();
    InstallSectorNotices();
    InstallAIDamageNotices();
    InstallUnitAIControl();
    InstallMapDialogNotices();
    InstallSpellNameSource();
    InstallHelpTextSource();
    InstallPanelNotices();
    InstallGameRunStateSource();
    InstallUnitGroupSource();

    // The front end, the records and the spine.
    InstallFrontEndLinks();
    InstallEditorLinks();
    InstallOptionLinks();
    InstallProgramLinks();
    InstallCampaignScreens();
}
