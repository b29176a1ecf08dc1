// What the music asks of the front end above it: to write the options file again after it put a
// missing soundtrack back to the default one.
#pragma once

#include <cstdint>

struct MusicLinks {
    // Writes the program's options record to "Options.dat"; null: nothing is written.
    bool (*writeOptionsFile)(uint8_t restartMusic) = nullptr;
};
MusicLinks& GetMusicLinks();
