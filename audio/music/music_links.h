// What the music asks of the rooms above it: the music volume and the soundtrack file of the
// player's options (kept with the game's records), and writing the options file again after a
// missing soundtrack was put back to the default one (the front end). A null entry answers as a
// fresh record does (0, no soundtrack) and writes nothing.
#pragma once

#include <cstdint>
#include <string>

struct MusicLinks {
    // 0-4.
    int16_t (*musicVolume)() = nullptr;
    // The soundtrack description file, and putting another one in its place.
    std::string (*soundtrack)() = nullptr;
    void (*setSoundtrack)(const std::string& path) = nullptr;
    // Writes the program's options record to "Options.dat".
    bool (*writeOptionsFile)(uint8_t restartMusic) = nullptr;
};
MusicLinks& GetMusicLinks();
