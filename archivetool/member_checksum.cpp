#include "archivetool/member_checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace rsq {

std::uint32_t ChecksumUpdate(std::uint32_t checksum, std::uint64_t position,
                             const std::uint8_t* data, std::size_t count) {
    std::size_t i = 0;
    // Bytes up to the next whole word, then eight bytes (two words) at a time, folded at the
    // end, then the bytes left: the same as taking every byte into its place in its word.
    for (; i < count && (position + i) % 4 != 0; ++i)
        checksum ^= static_cast<std::uint32_t>(data[i]) << ((position + i) % 4 * 8);
    std::uint64_t pairs = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, data + i, 8);
        pairs ^= eight;
    }
    if constexpr (std::endian::native == std::endian::big) pairs = __builtin_bswap64(pairs);
    checksum ^= static_cast<std::uint32_t>(pairs) ^ static_cast<std::uint32_t>(pairs >> 32);
    for (; i < count; ++i)
        checksum ^= static_cast<std::uint32_t>(data[i]) << ((position + i) % 4 * 8);
    return checksum;
}

int ChecksumFile(int fd, std::uint64_t size, std::uint32_t& checksum) {
    constexpr std::size_t Chunk = std::size_t{256} << 10;
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(Chunk, size)));
    checksum = 0;
    for (std::uint64_t at = 0; at < size;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(Chunk, size - at));
        if (const int error = ReadExactAt(fd, buffer.data(), count, at)) return error;
        checksum = ChecksumUpdate(checksum, at, buffer.data(), count);
        at += count;
    }
    return 0;
}

void DescribeReplacedContent(ArchiveDirEntry& entry, std::uint32_t checksum) {
    for (std::size_t i = 0; i < 4; ++i)
        entry.tail[TailChecksumOffset + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
    entry.tail[TailScrambledFlagOffset] = 0;
}

}  // namespace rsq
