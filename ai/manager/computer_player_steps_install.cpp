// Serves the computer players to the battle's start and end and to the saved games below them.

#include "ai/manager/ai_manager.h"
#include "ai/sectors/sector_graph.h"
#include "scenario/battle/computer_player_steps.h"

namespace {

void CreateComputerPlayers(bool personalities) {
    CreateAIManager(personalities);
}

}  // namespace

void InstallComputerPlayerSteps() {
    ComputerPlayerSteps& steps = GetComputerPlayerSteps();
    steps.createComputerPlayers = CreateComputerPlayers;
    steps.freeComputerPlayers = FreeAIManager;
    steps.freeSectorGraph = FreeSectorGraph;
    steps.saveComputerPlayers = SaveAIPlayers;
    steps.loadComputerPlayers = LoadAIPlayers;
}
