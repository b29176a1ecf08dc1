// Operations of the front end that are not built yet, with minimal bodies until they are: a
// screen that does not exist answers that it cannot be opened, and until the set-up exists there is
// one player, index 0, playing side 0 (session player index i plays side i).

#include "frontend/not_yet_built.h"

namespace {

inline constexpr int SideCount = 7;

}  // namespace

void SetNetworkGameFlag(uint8_t) {}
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

bool IsComputerSlot(int) {
    return false;
}
int16_t GetSideColour(int side) {
    return static_cast<int16_t>(side);
}

void ClearCampaignBattleFlag() {}
void ReturnToOnlineLobby() {}
bool OpenHeroRoster(int, int, int) {
    return false;
}
bool StartScenarioEditor() {
    return false;
}
