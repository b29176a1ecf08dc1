#include "program/room_interfaces.h"

// The battle map and the ground below the world: what the rooms above serve to the terrain, the
// world, its message handlers and the services below them.
void InstallPathObjects();
void InstallSectorRoutes();
void InstallEventAreaNotice();
void InstallAcknowledgeNotice();
void InstallCursorObjectDialog();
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

// The services' interfaces (graphics, sound, the interface framework, the world's sounds).
void InstallSoundWorldSource();
void InstallScenarioBattleSounds();
void InstallHeroBattleSounds();
void InstallBattleScreenSounds();
void InstallScreenHelpPaint();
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

void InstallRoomInterfaces() {
    // The battle map and the ground (map, terrain).
    InstallPathObjects();
    InstallSectorRoutes();
    InstallEventAreaNotice();
    InstallAcknowledgeNotice();
    InstallCursorObjectDialog();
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

    InstallScreenHelpPaint();
    InstallControlPanelPaint();
    InstallHeroScreenPaint();
}
