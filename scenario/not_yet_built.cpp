// Operations of the campaign that are not built yet, with minimal bodies until it is: there are
// no provinces to free, and saved games carry the campaign block as zeros. (The heroes' own
// campaign operations are in heroes/not_yet_built.cpp.)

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
