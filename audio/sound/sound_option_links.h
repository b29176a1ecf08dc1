// What the sound system reads of the player's options. The options record is kept with the game's
// records above the sound system, which installs these readers at start-up; a null entry answers
// as a fresh record does (0).
#pragma once

#include <cstdint>

struct SoundOptionLinks {
    // The effects' volume: 0, 30, 60, 90 or 120.
    int16_t (*soundVolume)() = nullptr;
    // The battle resolution, 0 800x600 to 3 1600x1200: the width the sounds are panned over.
    uint16_t (*resolution)() = nullptr;
    // 0: the announcer's female voice (in English).
    uint16_t (*announcerVoice)() = nullptr;
};
SoundOptionLinks& GetSoundOptionLinks();
