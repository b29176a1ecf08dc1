/*
 * Converts between 32-bit values and four bytes, lowest byte first, by shifting, so the result
 * does not depend on the host's byte order or on the alignment of the data.
 */
#include "archivetool/byte_order.h"

#include <cstring>

namespace rsq {

bool ByteReader::ReadU32(std::uint32_t& value) {
    if (Remaining() < 4) return false;
    const std::uint8_t* p = data_ + offset_;
    // The bytes 01 02 00 00 give 513. Each cast comes before its shift because a plain byte would
    // become a signed int, which << 24 could overflow.
    value = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    offset_ += 4;
    return true;
}

bool ByteReader::ReadBytes(std::uint8_t* out, std::size_t count) {
    if (Remaining() < count) return false;
    if (count > 0) std::memcpy(out, data_ + offset_, count);
    offset_ += count;
    return true;
}

void ByteWriter::PutU32(std::uint32_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 16));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 24));
}

void ByteWriter::PutBytes(const std::uint8_t* data, std::size_t count) {
    bytes_.insert(bytes_.end(), data, data + count);
}

}  // namespace rsq
