// The computer players' saved-game chunks: one "SAIH" group per player in slot order, each the
// slot number and the player's state, ended by "SAIE" (also when there is no player).

#include <cstdint>

#include "ai/manager/ai_manager.h"
#include "ai/players/ai_player.h"
#include "platform/bytes/bytes.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/sides/side_records.h"

namespace {
bool WriteHeader(SavedGameStream& stream, const char* tag, uint32_t size) {
    uint8_t header[8];
    tess::bytes::StoreU32(header, tess::bytes::FourCC(tag));
    tess::bytes::StoreU32(header + 4, size);
    return stream.Write(header, sizeof header);
}

bool ReadTag(SavedGameStream& stream, uint32_t& tag) {
    uint8_t header[8];
    if (!stream.Read(header, sizeof header)) return false;
    tag = tess::bytes::LoadU32(header);
    return true;
}
}  // namespace

bool SaveAIPlayers(SavedGameStream& stream) {
    if (AIManager* manager = GetAIManager()) {
        for (int slot = 0; slot < AIPlayerSlots; ++slot) {
            const AIPlayer* player = manager->Player(slot);
            if (player == nullptr || !IsSideComputerControlled(slot)) continue;
            if (!WriteHeader(stream, "SAIH", 8)) return false;
            uint8_t number[2];
            tess::bytes::StoreU16(number, static_cast<uint16_t>(slot));
            if (!stream.Write(number, sizeof number) || !player->SaveState(stream)) return false;
        }
    }
    return WriteHeader(stream, "SAIE", 8);
}

bool LoadAIPlayers(SavedGameStream& stream) {
    AIManager* manager = GetAIManager();
    uint32_t tag = 0;
    if (!ReadTag(stream, tag)) return false;
    while (tag == tess::bytes::FourCC("SAIH")) {
        uint8_t number[2];
        if (!stream.Read(number, sizeof number)) return false;
        const int slot = static_cast<int16_t>(tess::bytes::LoadU16(number));
        // A slot outside the six playable sides names no player.
        AIPlayer* player = manager != nullptr ? manager->Player(slot) : nullptr;
        if (player == nullptr) return false;
        player->slot = static_cast<int16_t>(slot);
        if (!player->LoadState(stream)) return false;
        if (!ReadTag(stream, tag)) return false;
    }
    return tag == tess::bytes::FourCC("SAIE");
}
