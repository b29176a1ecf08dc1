// The battle screen's answer to the world's question for the run state
// (world/objects/game_run_state.h).
#pragma once

void InstallGameRunStateSource();
