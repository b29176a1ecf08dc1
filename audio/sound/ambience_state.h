// The sound state of the running battle's background: the terrain stream's channel and the local
// hero's heartbeat. The audio state keeps it, so that a fresh audio state starts without either;
// the battle's sounds (soundevents/ambience) play them.
#pragma once

#include <array>
#include <cstdint>

// The terrain stream and heartbeat of the running battle (the slots are the sprite manager's).
struct HeartbeatStage {
    int16_t threshold = 0;
    int16_t volume = 0;
    int32_t interval = -1;
    uint8_t fast = 0;
};

struct BattleAmbienceState {
    uint8_t terrainPlaying = 0;
    int32_t terrainChannel = -1;
    uint8_t terrainTimeOfDay = 0;  // the last file chosen was the time-of-day file

    std::array<HeartbeatStage, 10> stages{};  // unset while stage 0's interval is -1
    int16_t stage = -1;
    int32_t heartChannel = -1;
    int16_t lastHitPoints = 30000;
    uint8_t heartPlaying = 0;
    uint8_t fading = 0;
    uint32_t lastBeat = 0;
    uint32_t stageStart = 0;
    uint8_t loadedFast = 0;
};
