// The archive format shared with the strategy game: a 28-byte header, a directory of 532-byte
// entries, then the member data. All integers are 32-bit little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archivetool/byte_order.h"
#include "archivetool/failure.h"

namespace rsq {

inline constexpr std::size_t ArchiveMagicTextSize = 14;
inline constexpr std::size_t ArchiveMagicRestSize = 6;
inline constexpr std::size_t ArchiveHeaderSize = 28;
inline constexpr std::size_t ArchiveCountOffset = 20;
inline constexpr std::size_t ArchiveTotalSizeOffset = 24;
inline constexpr std::size_t ArchiveNameSize = 256;
inline constexpr std::size_t ArchiveEntryTailSize = 12;
inline constexpr std::size_t ArchiveDirEntrySize = 532;
inline constexpr std::uint32_t MaxArchiveMembers = 32767;

struct ArchiveHeader {
    // Together the format's 20-byte magic field; copied, never examined.
    std::array<std::uint8_t, ArchiveMagicTextSize> text{};
    std::array<std::uint8_t, ArchiveMagicRestSize> rest{};
    std::uint32_t count = 0;
    std::uint32_t totalSize = 0;
};
static_assert(ArchiveMagicTextSize + ArchiveMagicRestSize == ArchiveCountOffset);
static_assert(ArchiveCountOffset + 4 == ArchiveTotalSizeOffset);
static_assert(ArchiveTotalSizeOffset + 4 == ArchiveHeaderSize);

struct ArchiveDirEntry {
    std::array<std::uint8_t, ArchiveNameSize> name{};
    std::array<std::uint8_t, ArchiveNameSize> secondName{};
    std::uint32_t dataOffset = 0;
    std::uint32_t dataSize = 0;
    // Caller value, checksum, verify flag, scrambled flag and two spare bytes; copied unchanged.
    std::array<std::uint8_t, ArchiveEntryTailSize> tail{};

    // The name up to its first zero byte (all 256 bytes when there is none).
    std::string_view Name() const;
};
static_assert(2 * ArchiveNameSize + 4 + 4 + ArchiveEntryTailSize == ArchiveDirEntrySize);

// Where the directory ends and the data may begin, for a directory of `count` entries.
inline std::uint64_t DirectoryEnd(std::uint32_t count) {
    return ArchiveHeaderSize + std::uint64_t{ArchiveDirEntrySize} * count;
}

bool ReadArchiveHeaderFields(ByteReader& reader, ArchiveHeader& header);
bool ReadArchiveDirEntryFields(ByteReader& reader, ArchiveDirEntry& entry);
void WriteArchiveHeaderFields(ByteWriter& writer, const ArchiveHeader& header);
void WriteArchiveDirEntryFields(ByteWriter& writer, const ArchiveDirEntry& entry);

// Reads the header from the first bytes of an archive whose real size is `fileSize`, and checks
// the member count and that the whole directory lies inside the file. `fileLabel` names the file
// in errors.
bool ParseArchiveHeader(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize,
                        std::string_view fileLabel, ArchiveHeader& header, Failure& failure);

// Reads header.count directory entries from the bytes that follow the header, and checks each
// member's data offset and size against the archive's real size.
bool ParseArchiveEntries(const std::uint8_t* data, std::size_t size, const ArchiveHeader& header,
                         std::uint64_t fileSize, std::string_view fileLabel,
                         std::vector<ArchiveDirEntry>& entries, Failure& failure);

}  // namespace rsq
