// What the game checks of a member it reads: the checksum of the stored bytes (their XOR as
// little-endian 32-bit words, a short last word filled with zero bytes at its high end) and the
// scrambled flag. A member whose content the tool replaces gets both made true of the new bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archivetool/archive_format.h"
#include "archivetool/failure.h"
#include "archivetool/file_io.h"

namespace rsq {

// Offsets inside the 12-byte tail of a directory entry.
inline constexpr std::size_t TailChecksumOffset = 4;
inline constexpr std::size_t TailVerifyFlagOffset = 8;
inline constexpr std::size_t TailScrambledFlagOffset = 9;

// Carries the checksum over more bytes; `position` counts the bytes taken so far.
std::uint32_t ChecksumUpdate(std::uint32_t checksum, std::uint64_t position,
                             const std::uint8_t* data, std::size_t count);

// The checksum of the first `size` bytes of the file. Returns 0, an errno value, or -1 when the
// file ends first.
int ChecksumFile(int fd, std::uint64_t size, std::uint32_t& checksum);

// Makes the entry's tail describe new content stored plain: the checksum of that content, the
// scrambled flag cleared (the tool stores replacements as they are). The caller value and the
// verify flag stay: a member that was verified is verified again, against its new checksum.
void DescribeReplacedContent(ArchiveDirEntry& entry, std::uint32_t checksum);

}  // namespace rsq
