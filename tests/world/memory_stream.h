// An in-memory saved-game stream for tests: writes append, reads consume from the front; either
// can be made to fail after a number of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "records/loading_progress.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/campaign_flow.h"

class MemoryStream : public SavedGameStream {
public:
    std::vector<uint8_t> bytes;
    size_t readOffset = 0;
    size_t writeLimit = SIZE_MAX;
    bool closed = false;

    bool Write(const void* data, size_t size) override {
        if (bytes.size() + size > writeLimit) return false;
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return true;
    }
    bool Read(void* data, size_t size) override {
        if (closed || bytes.size() - readOffset < size) return false;
        std::memcpy(data, bytes.data() + readOffset, size);
        readOffset += size;
        return true;
    }
    void Close() override { closed = true; }
};
