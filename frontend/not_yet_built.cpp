// Operations of the front end that are not built yet, with minimal bodies until they are: a
// screen that does not exist answers that it cannot be opened, and until the set-up exists there is
// one player, index 0, playing side 0 (session player index i plays side i).

#include "frontend/not_yet_built.h"

#include <cstdlib>

#include "heroes/archive/hero_archive.h"
#include "scenario/battle/battle_world.h"

int16_t GetSideColour(int side) {
    return static_cast<int16_t>(side);
}

void ClearCampaignBattleFlag() {}
void ReturnToOnlineLobby() {}
// The battle is played by the hero the roster would open on: the user's preselected one, when
// the user has heroes (the hero names the battle's saved game). This goes once the set-up road
// exists.
bool StartSampleMapStandIn(int multiplayer, int campaign, bool& started) {
    started = false;
    const char* map = std::getenv("TESSARUND_SAMPLE_MAP");
    if (multiplayer != 0 || campaign != 0 || map == nullptr) return false;
    ReadPreselectedHero(GetCurrentHeroRecord());
    started = StartSampleBattle(map);
    return true;
}
bool StartScenarioEditor() {
    return false;
}
bool IsQuestSettingOn() {
    return false;
}
