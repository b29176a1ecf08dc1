// Operations of the heroes that are not built yet, with minimal bodies until they are: the
// campaign's, which does not exist.

#include "heroes/not_yet_built.h"

// The campaign is not built: no presets, no campaign battle.
bool GetCampaignHeroPreset(int, CampaignHeroPreset&) {
    return false;
}
bool GetCampaignBattleKind(int&) {
    return false;
}
bool OpenCampaignMapFromRoster(const SetupSessionInfo&, int, int) {
    return false;
}
bool EnterCampaignMap(int, int) {
    return false;
}
// The campaign is not built: no province, no special battle.
bool GetCurrentProvince(ProvinceRecord&) {
    return false;
}
bool IsCampaignSpecialBattle() {
    return false;
}
bool LoadCampaign() {
    return false;
}
// A query, not an action: with no campaign no province held by another race restricts a special
// unit, so every race may hire its own.
bool CanRaceHireSpecialUnit(int, int) {
    return true;
}
bool OpenCampaignPointsScreen(int) {
    return false;
}
