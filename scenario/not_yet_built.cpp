// Operations of the campaign that are not built yet, with minimal bodies until it is: no province
// is selected or loaded, no points screen or campaign map opens, and saved games carry the
// campaign block as zeros.

#include "scenario/not_yet_built.h"

#include "scenario/saved_games/blank_chunks.h"
#include "scenario/saved_games/saved_game_format.h"

void FreeCampaignProvinces() {}

// The campaign block keeps the file's layout with a zero body until the campaign is built.
bool WriteCampaignChunk(SavedGameStream& stream) {
    return WriteZeroChunk(stream, "SGCC", save_body::Campaign);
}
bool ReadCampaignChunk(SavedGameStream& stream) {
    return SkipChunkBody(stream, save_body::Campaign);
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
// No campaign: no provinces restrict the special units, no points screen.
bool LoadCampaign() {
    return false;
}
bool CanRaceHireSpecialUnit(int, int) {
    return true;
}
bool OpenCampaignPointsScreen(int) {
    return false;
}
