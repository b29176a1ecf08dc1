#include "archivetool/member_checksum.h"

#include <algorithm>
#include <vector>

namespace rsq {

std::uint32_t ChecksumUpdate(std::uint32_t checksum, std::uint64_t position,
                             const std::uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned shift = static_cast<unsigned>((position + i) % 4) * 8;
        checksum ^= static_cast<std::uint32_t>(data[i]) << shift;
    }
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
