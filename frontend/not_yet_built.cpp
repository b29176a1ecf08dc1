// Operations of the front end that are not built yet, with minimal bodies until they are: the
// game mode is kept, entering a screen does nothing, and until the set-up exists there is one
// player, index 0, playing side 0 (session player index i plays side i).

#include "frontend/not_yet_built.h"

#include "audio/music/music.h"

namespace {

uint16_t g_gameMode = 0;
inline constexpr int SideCount = 7;

}  // namespace

uint16_t GetGameMode() {
    return g_gameMode;
}
void SetGameMode(uint16_t mode) {
    g_gameMode = mode;
}
void SetNetworkGameFlag(uint8_t) {}
// The menu screen is not built; its first entry already starts the title music.
void EnterMainMenu(int, int) {
    static bool firstEntry = true;
    if (!firstEntry) return;
    firstEntry = false;
    PlayMusicTrack(0);
}
void EnterGameSetup(const LobbyLaunchRecord&, const HeroRecordBytes&, int) {}

bool IsGameSetupOpen() {
    return false;
}
int16_t GetSideOfPlayerIndex(int index) {
    return (index >= 0 && index < SideCount) ? static_cast<int16_t>(index) : -1;
}
int16_t GetPlayerIndexOfSide(int side) {
    return (side >= 0 && side < SideCount) ? static_cast<int16_t>(side) : -1;
}
int16_t GetLocalPlayerIndex() {
    return 0;
}
void GameSetupPageNetMessage(const NetMessageHeader&, const uint8_t*, size_t) {}

void SetLoadingProgress(int16_t) {}
void PumpOnlineDuringLoad() {}
