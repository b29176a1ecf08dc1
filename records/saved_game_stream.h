// The saved games' stream in memory. (The stream every subsystem writes its chunks to:
// frame/archives/saved_game_stream.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/archives/saved_game_stream.h"

// A saved game's plain content in memory: writes append to a buffer; reads consume the bytes of
// a span from the front and never reach past its end. After Close every read fails.
class MemorySavedGameStream : public SavedGameStream {
public:
    // A writing stream.
    MemorySavedGameStream() = default;
    // A reading stream over bytes that the caller keeps alive.
    MemorySavedGameStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Write(const void* data, size_t size) override;
    bool Read(void* data, size_t size) override;
    void Close() override { closed_ = true; }

    // Moves the read position (at most the size); false beyond the end.
    bool Seek(size_t offset);
    size_t Offset() const { return offset_; }
    size_t Remaining() const { return size_ - offset_; }
    std::vector<uint8_t>& Written() { return written_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t offset_ = 0;
    bool closed_ = false;
    std::vector<uint8_t> written_;
};
