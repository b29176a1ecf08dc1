// The current map's header in a saved game: chunk "SSHC", its body the 352 bytes of the header
// that the scenario reader or the random-map start copied in.
#include <cstdint>

#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "scenario/saved_games/saved_game_format.h"

static_assert(ScenarioHeaderSize == save_body::MapSettings);

bool WriteMapSettingsChunk(SavedGameStream& stream) {
    const ScenarioHeader& settings = GetBattleState().mapSettings;
    uint8_t header[SaveChunkHeaderSize];
    tess::bytes::StoreU32(header, SaveTag("SSHC"));
    tess::bytes::StoreU32(header + 4,
                          static_cast<uint32_t>(save_body::MapSettings + SaveChunkHeaderSize));
    if (!stream.Write(header, sizeof header) ||
        !stream.Write(settings.bytes.data(), settings.bytes.size())) {
        stream.Close();
        return false;
    }
    return true;
}

bool ReadMapSettingsChunk(SavedGameStream& stream) {
    // Read whole before anything changes: a short body leaves the settings in force.
    ScenarioHeader read;
    if (!stream.Read(read.bytes.data(), read.bytes.size())) return false;
    GetBattleState().mapSettings = read;
    return true;
}
