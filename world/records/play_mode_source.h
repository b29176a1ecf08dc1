// Whether the battle world runs as a game (1) or stands in the editor (0), as the scenario's
// battle state keeps it. The scenario installs its answer at start-up (InstallPlayModeSource);
// while none is installed the world plays, as a new battle state does.
#pragma once

#include <cstdint>

struct PlayModeSource {
    uint8_t (*playMode)() = nullptr;
    // The editor's current page (the editor installs it; 65535 while none is installed).
    uint16_t (*editorPage)() = nullptr;
};

PlayModeSource& GetPlayModeSource();

uint8_t CurrentPlayMode();
uint16_t CurrentEditorPage();
// The editor's items page: ground items are left off the terrain grid while it is shown, so that
// piles can be dropped and moved over one another.
inline constexpr uint16_t EditorItemsPage = 12;
