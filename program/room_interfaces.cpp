#include "program/room_interfaces.h"

// Game messages: the world's message handlers in the dispatcher's table, and what the message
// layer and the world's message handlers ask of the world and of the rooms above them.
void InstallWorldMessageHandlers();
void InstallMessageWorldAccess();
void InstallNetWaitWindows();
void InstallHeroesMessageNotices();
void InstallScenarioMessageNotices();
void InstallAIMessageNotices();
void InstallBattleScreenMessageNotices();

void InstallRoomInterfaces() {
    // Game messages.
    InstallWorldMessageHandlers();
    InstallMessageWorldAccess();
    InstallNetWaitWindows();
    InstallHeroesMessageNotices();
    InstallScenarioMessageNotices();
    InstallAIMessageNotices();
    InstallBattleScreenMessageNotices();
}
