/*
 * Keeps three settings in one function-local static that the getters and setters reach through
 * Record(), so a reset can replace them together.
 */
#include "records/game_mode.h"

namespace {

struct GameModeRecord {
    uint16_t gameMode = 0;
    uint8_t playingOnline = 0;
    uint16_t resolutionWidth = 800;
};

GameModeRecord& Record() {
    static GameModeRecord record;
    return record;
}

}  // namespace

uint16_t GetGameMode() {
    return Record().gameMode;
}

void SetGameMode(uint16_t mode) {
    Record().gameMode = mode;
}

uint8_t IsPlayingOnline() {
    return Record().playingOnline;
}

void SetPlayingOnline(uint8_t on) {
    Record().playingOnline = on;
}

uint16_t GetResolutionWidth() {
    return Record().resolutionWidth;
}

void SetResolutionWidth(uint16_t width) {
    Record().resolutionWidth = width;
}

void ResetGameModeRecord() {
    // The values come from the member initialisers, so a changed default there also changes the
    // reset.
    Record() = GameModeRecord{};
}
