// Map pieces (".GOM" entries of "RandomData.rsq"): squares of 30 x 30 cells with the tiles of
// their 3 x 3 terrain squares, four edge codes and the features standing on them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/bytes.h"

inline constexpr size_t PieceDescriptorSize = 68;
inline constexpr size_t PieceSideRecordsSize = 308;
inline constexpr size_t PieceFeaturesOffset = PieceDescriptorSize + PieceSideRecordsSize;  // 376
inline constexpr size_t PieceFeatureRecordSize = 32;
inline constexpr uint16_t UsablePieceMarker = 123;
inline constexpr uint16_t MissingPieceMarker = 0xFFFF;
inline constexpr int PieceCells = 30;
// The largest piece entry read: the descriptor, the side records and 30,000 features.
inline constexpr int64_t MaxPieceEntrySize = 1 << 20;
inline constexpr const char* RandomDataArchive = "RandomData.rsq";

struct PieceDescriptor {
    uint16_t marker = MissingPieceMarker;
    std::array<uint32_t, 9> tileCodes{};
    std::array<uint16_t, 9> tileParts{};
    uint16_t top = 0, right = 0, bottom = 0, left = 0;
    std::array<uint8_t, 4> reserved{};  // +2 and +66

    void Write(tess::bytes::ByteWriter& w) const;
    // False (descriptor unchanged) when fewer than 68 bytes are there, or a tile part is not 0..3.
    bool Read(tess::bytes::ByteReader& r);
};

struct PieceFeature {
    uint32_t code = 0;
    std::array<int32_t, 3> values{};
    int32_t pixelX = 0, pixelY = 0;
};

// The features of a piece entry: "FTRH" records from offset 376 up to the first other header or
// the end. A record whose position lies outside the piece (0..959, 0..719) is left out.
std::vector<PieceFeature> ParsePieceFeatures(const uint8_t* data, size_t size);

// The piece set of a terrain kind (0..9) for a map size: its name prefix and number of pieces;
// false for a kind without one.
bool GetPieceSet(int kind, int mapSize, std::string& prefix, int& count);
std::string PieceEntryName(std::string_view prefix, int number);

// The descriptor of piece n from the open "RandomData.rsq"; marker 0xFFFF when the entry is
// missing or too short.
PieceDescriptor ReadPieceDescriptor(std::string_view prefix, int number);
// The whole entry of piece n (empty when missing or larger than MaxPieceEntrySize).
std::vector<uint8_t> ReadPieceEntry(std::string_view prefix, int number);

// Writes "Random\" + name from the map's top-left 30 x 30 cells, keeping the edge codes of an
// existing file; false when the name may not join a path or the file cannot be written.
bool WriteRandomMapPiece(std::string_view name);
// The bytes WriteRandomMapPiece writes, over a starting descriptor.
std::vector<uint8_t> BuildPieceFile(PieceDescriptor descriptor);
