// Shared set-up of the simulation tests: a fresh world with the physics tables and the well, and
// a mixer that accepts every sound without a device, so that tests can see what was played.
#pragma once

#include <cstdint>
#include <vector>

#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/sound.h"

inline void FreshWorld() {
    ResetSim();
    ResetMixer();
    SetUpPhysics();
    SetStandardWell();
    Sim().camera = GameCamera;
}

// Marks the mixer ready with silent sounds long enough to stay on their channels.
inline void ListenToSounds() {
    static const std::vector<uint8_t> silence(1 << 16, 0);
    ResetMixer();
    SoundMixer& mixer = Mixer();
    for (SoundEntry& entry : mixer.sounds) {
        entry.loaded = 1;
        entry.data = silence.data();
        entry.length = static_cast<uint32_t>(silence.size());
    }
    mixer.audioReady = 1;
}

inline int ChannelsPlaying(int sound) {
    int count = 0;
    for (const SoundChannel& channel : Mixer().channels) {
        if (channel.active && channel.sound == sound) ++count;
    }
    return count;
}

inline int SmallBlockAt(float x, float y, int colour) {
    return CreateBody(SmallBlockTemplate, {x, y, 0.0f}, Orientation{}, colour);
}
