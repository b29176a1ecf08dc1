// Operations of scenarios and the campaign that are not built yet, with minimal bodies until they
// are: no cut-scene runs, no battle end is pending, and the events, quests and countdowns of a
// battle have nothing to do.

#include "scenario/not_yet_built.h"

#include <algorithm>
#include <vector>

#include "platform/bytes/bytes.h"
#include "scenario/saved_games/saved_game_format.h"

void FreeCampaignProvinces() {}

void ShowSideCounters(int) {}

// Saved-game chunks of owners not built yet: the writers keep the file's layout with zero bodies
// of the right length, the readers take those bodies and change nothing.
namespace {
bool WriteZeroChunk(SavedGameStream& stream, const char* tag, size_t bodySize) {
    uint8_t header[8];
    tess::bytes::StoreU32(header, tess::bytes::FourCC(tag));
    tess::bytes::StoreU32(header + 4, static_cast<uint32_t>(bodySize + 8));
    if (!stream.Write(header, sizeof header)) return false;
    const std::vector<uint8_t> body(bodySize, 0);
    return stream.Write(body.data(), body.size());
}
bool SkipBody(SavedGameStream& stream, size_t bodySize) {
    std::vector<uint8_t> body(bodySize);
    return stream.Read(body.data(), body.size());
}
}  // namespace

bool WriteCampaignChunk(SavedGameStream& stream) {
    return WriteZeroChunk(stream, "SGCC", save_body::Campaign);
}
bool ReadCampaignChunk(SavedGameStream& stream) {
    return SkipBody(stream, save_body::Campaign);
}
bool WriteMapSettingsChunk(SavedGameStream& stream) {
    return WriteZeroChunk(stream, "SSHC", save_body::MapSettings);
}
bool ReadMapSettingsChunk(SavedGameStream& stream) {
    return SkipBody(stream, save_body::MapSettings);
}
void WriteSideSpecialitySlots(uint8_t out[168]) {
    std::fill(out, out + 168, uint8_t{0});
}
void ReadSideSpecialitySlots(const uint8_t*) {}
bool IsBattleDecided() {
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

// No cut-scene runs until they are built.
void EndCutScene() {}
MapSprite* GetTalkingUnitSprite() {
    return nullptr;
}
void ReportCommandButtonUse(int32_t) {}
