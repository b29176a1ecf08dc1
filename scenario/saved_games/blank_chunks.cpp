/*
 * Writes and skips chunk bodies through a small fixed buffer, so a long body needs no more memory
 * than a short one; both functions stop at the first failed piece.
 */
#include "scenario/saved_games/blank_chunks.h"

#include <algorithm>
#include <cstdint>

#include "platform/bytes/bytes.h"

namespace {
// The bodies go through in pieces of this size, whatever their length.
constexpr size_t PieceSize = 512;
}  // namespace

bool WriteZeroChunk(SavedGameStream& stream, const char* tag, size_t bodySize) {
    uint8_t header[8];
    tess::bytes::StoreU32(header, tess::bytes::FourCC(tag));
    // The stored length includes the 8 header bytes: a body of 600 is stored as 608 and written as
    // 512 and 88.
    tess::bytes::StoreU32(header + 4, static_cast<uint32_t>(bodySize + 8));
    if (!stream.Write(header, sizeof header)) return false;
    const uint8_t zeros[PieceSize] = {};
    for (size_t left = bodySize; left > 0;) {
        const size_t n = std::min(left, PieceSize);
        if (!stream.Write(zeros, n)) return false;
        left -= n;
    }
    return true;
}

bool SkipChunkBody(SavedGameStream& stream, size_t bodySize) {
    uint8_t piece[PieceSize];
    for (size_t left = bodySize; left > 0;) {
        const size_t n = std::min(left, PieceSize);
        if (!stream.Read(piece, n)) return false;
        left -= n;
    }
    return true;
}
