// The ".rsq" archive format: a 28-byte header, a directory of 532-byte entries and the member
// data, all little-endian; the member checksum; the byte permutation of scrambled members.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bytes/bytes.h"

inline constexpr size_t ArchiveHeaderSize = 28;
inline constexpr size_t ArchiveMagicSize = 20;
inline constexpr size_t ArchiveDirEntrySize = 532;
inline constexpr size_t ArchiveNameSize = 256;
inline constexpr const char* ArchiveMagic = "rsq File 1.00";

// Start value of the generator that builds the scramble tables. Every reader and writer of one
// set of archives must use the same value.
inline constexpr uint16_t ScrambleTableStartValue = 0x5A17;

struct ArchiveHeader {
    std::string magic;  // the zero-terminated text of the 20-byte field
    uint32_t memberCount = 0;
    uint32_t totalSize = 0;
};

struct ArchiveDirEntry {
    uint32_t dataOffset = 0;  // from the start of the archive file
    std::string name;         // the member's file name with extension
    std::string sourcePath;   // the path given when the member was added
    uint32_t size = 0;
    uint32_t value = 0;  // stored for the adding caller
    uint32_t checksum = 0;
    uint8_t verify = 0;
    uint8_t scrambled = 0;
};

// Reads the header; the reader reports a short read. Checks nothing else.
ArchiveHeader ReadArchiveHeader(tess::bytes::ByteReader& in);
void WriteArchiveHeader(tess::bytes::ByteWriter& out, uint32_t memberCount, uint32_t totalSize);
bool IsArchiveMagic(const std::string& magic);  // compared ignoring case

// Reads one directory entry; names without a terminating zero fail the reader.
ArchiveDirEntry ReadArchiveDirEntry(tess::bytes::ByteReader& in);
// Writes one 532-byte entry; names are cut to 255 bytes.
void WriteArchiveDirEntry(tess::bytes::ByteWriter& out, const ArchiveDirEntry& entry);

// XOR of the bytes taken as little-endian 32-bit words, a short last word filled with zero bytes
// at its high end. Add may be called piece by piece.
class ArchiveChecksum {
public:
    void Add(const uint8_t* data, size_t size);
    uint32_t Value() const { return value_; }

private:
    uint32_t value_ = 0;
    uint64_t count_ = 0;
};
uint32_t ComputeArchiveChecksum(const uint8_t* data, size_t size);

// Scrambling maps a plain byte b to ScrambleTable()[b]; reading maps a stored byte c back to
// UnscrambleTable()[c].
const std::array<uint8_t, 256>& ScrambleTable();
const std::array<uint8_t, 256>& UnscrambleTable();
