// Whether the battle world runs as a game (1) or stands in the editor (0), as the scenario's
// battle state keeps it. The scenario installs its answer at start-up (InstallPlayModeSource);
// while none is installed the world plays, as a new battle state does.
#pragma once

#include <cstdint>

struct PlayModeSource {
    uint8_t (*playMode)() = nullptr;
};

PlayModeSource& GetPlayModeSource();

uint8_t CurrentPlayMode();
