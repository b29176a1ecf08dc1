/*
 * Lets world code ask for the battle screen's current run state.
 */
#include "battlescreen/screen/game_run_state_install.h"

#include "battlescreen/screen/battle_screen.h"
#include "world/objects/game_run_state.h"

void InstallGameRunStateSource() {
    GetGameRunStateSource().runState = &GetGameRunState;
}
