// The records that features, items and their attached effects write into scenario files
// ("FTRH", "ITMH") and saved games ("SDSF", "SDSI", then "SDIE" and "SEMC" per attached effect),
// and their bounded readers: a chunk is taken only when its tag is known, its size field is the
// size of its kind and all of its bytes are there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bytes/bytes.h"
#include "world/types/playback_tables.h"

inline constexpr size_t FeatureRecordChunkSize = 32;    // "FTRH"
inline constexpr size_t ItemRecordChunkSize = 704;      // "ITMH"
inline constexpr size_t SavedFeatureChunkSize = 48;     // "SDSF"
inline constexpr size_t SavedItemChunkSize = 720;       // "SDSI"
inline constexpr size_t AttachedEffectChunkSize = 28;   // "SDIE"
inline constexpr size_t AttachedEmitterChunkSize = 42;  // "SEMC"
inline constexpr size_t ChunkItemRecordSize = 672;

enum class SpriteChunkKind { FeatureRecord, ItemRecord, SavedFeature, SavedItem, Effect, Emitter };

struct SpriteChunk {
    SpriteChunkKind kind = SpriteChunkKind::FeatureRecord;
    // Placement (every kind but the emitter; the effect keeps only the pixel position and code).
    uint32_t code = 0;
    uint32_t sequence = 0, row = 0, frame = 0;
    int32_t pixelX = 0, pixelY = 0;
    // Items.
    std::array<uint8_t, ChunkItemRecordSize> item{};
    // Saved sprites.
    uint32_t serial = 0;
    uint8_t hiddenWithParent = 0;
    uint8_t discovered = 0;
    int16_t orderFlashKind = -1;
    uint32_t orderFlashEnd = 0;
    uint32_t shotCounter = 0;
    // Attached effects.
    uint8_t basePalette = 0;
    PlaybackRecord playback{};
};

void WriteSpriteChunk(tess::bytes::ByteWriter& w, const SpriteChunk& chunk);
// Reads one chunk at the start of the bytes; `used` is its size. False (with the reason) for an
// unknown tag, a wrong size or missing bytes.
bool ReadSpriteChunk(const uint8_t* data, size_t size, SpriteChunk& out, size_t& used,
                     std::string& error);

// The pause after a feature's animation pass: its Feature.cfg value 2 plus a 1d(value 2 / 4)
// roll; a value below 4 adds no roll.
uint32_t FeaturePassPause(uint32_t value2,
                          int32_t (*roll)(int16_t count, int16_t sides, int32_t bonus));
