// The battle screen's run state as the world reads it: 0 halted (a message box), 1 a cut-scene,
// 2 running. The battle screen installs its answer at start-up (InstallGameRunStateSource);
// while none is installed the battle reads as halted.
#pragma once

#include <cstdint>

struct GameRunStateSource {
    int16_t (*runState)() = nullptr;
};

GameRunStateSource& GetGameRunStateSource();

int16_t CurrentGameRunState();
