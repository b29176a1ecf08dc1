/*
 * Implements a memory stream whose writes and reads use separate storage: written bytes are not
 * readable through Read.
 */
#include "records/saved_game_stream.h"

#include <cstring>

bool MemorySavedGameStream::Write(const void* data, size_t size) {
    if (closed_) return false;
    if (size == 0) return true;
    const auto* p = static_cast<const uint8_t*>(data);
    written_.insert(written_.end(), p, p + size);
    return true;
}

bool MemorySavedGameStream::Read(void* data, size_t size) {
    // Since offset_ never exceeds size_, the subtraction cannot wrap; a refused read consumes
    // nothing.
    if (closed_ || size > size_ - offset_) return false;
    if (size > 0) std::memcpy(data, data_ + offset_, size);
    offset_ += size;
    return true;
}

bool MemorySavedGameStream::Seek(size_t offset) {
    if (offset > size_) return false;
    offset_ = offset;
    return true;
}
