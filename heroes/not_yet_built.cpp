// Operations of the heroes that are not built yet, with minimal bodies until they are: no
// speciality names, no hero in the battle and an empty retinue.

#include "heroes/not_yet_built.h"

// The campaign is not built: no side has campaign bonuses.
bool GetCampaignHeroBonus(int, CampaignHeroBonus&) {
    return false;
}
// The campaign is not built: no presets, no campaign battle.
bool GetCampaignHeroPreset(int, CampaignHeroPreset&) {
    return false;
}
bool GetCampaignBattleKind(int&) {
    return false;
}
int GetKillingBlowChance(const Unit*) {
    return 0;
}
void ClearHeroSpecialityTable() {}
uint32_t GetLocalHeroCode() {
    return 0;
}
bool OpenCampaignMapFromRoster(const SetupSessionInfo&, int, int) {
    return false;
}
// No spell book or cast exists yet: nothing to show, nothing cast or gathered.
int GetSpellBookState(const Unit*) {
    return 0;
}
