// What the computer player serves to the message layer and to the world's message handlers: a
// computer player for a departed player's side, the computer players made afresh on a new host,
// its part of a network game's tear-down, and the unit scripts of spawned units. Called once at
// start-up (InstallRoomInterfaces).
#include "ai/manager/ai_manager.h"
#include "ai/scripts/unit_ai_scripts.h"
#include "ai/sectors/sector_graph.h"
#include "messages/dispatch/start_sync_services.h"
#include "messages/presence/presence_services.h"
#include "world/units/unit_ai_control.h"
#include "worldmessages/handler_services.h"

void InstallAIMessageNotices() {
    NetComputerPlayers& players = GetNetComputerPlayers();
    players.createForSide = CreateAIPlayerForSlot;
    players.recreateAll = [] { RecreateAIManager(); };

    NetGameTearDown& tearDown = GetNetGameTearDown();
    tearDown.freeSectorGraph = FreeSectorGraph;
    tearDown.freeAIManager = FreeAIManager;

    WorldMessageScripts& scripts = GetWorldMessageScripts();
    scripts.setUnitAIScript = SetUnitAIScript;
    scripts.anyUnitWaitingForTarget = AnyUnitWaitingForTarget;
    scripts.setWaitingUnitsTarget = SetWaitingUnitsTarget;
}
