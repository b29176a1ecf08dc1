// The stream that saved games and scenario files are written to and read from; the subsystems
// whose data the files hold write and read their own chunks through it. Every write and read is
// of n whole bytes and answers false when it could not be done. (The saved games' own stream in
// memory: scenario/saved_games/saved_game_stream.h.)
#pragma once

#include <cstddef>

class SavedGameStream {
public:
    virtual ~SavedGameStream() = default;
    virtual bool Write(const void* data, size_t size) = 0;
    virtual bool Read(void* data, size_t size) = 0;
    virtual void Close() = 0;
};
