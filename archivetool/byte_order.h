// Little-endian reading and writing of archive fields, with every read checked against the
// bytes that hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rsq {

// Reads fields from a block of bytes in order. A read that would pass the end of the block
// fails, reads nothing and leaves the position where it was.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool ReadU32(std::uint32_t& value);
    bool ReadBytes(std::uint8_t* out, std::size_t count);

    std::size_t Offset() const { return offset_; }
    std::size_t Remaining() const { return size_ - offset_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// Appends fields to a growing block of bytes.
class ByteWriter {
public:
    void PutU32(std::uint32_t value);
    void PutBytes(const std::uint8_t* data, std::size_t count);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    void Reserve(std::size_t count) { bytes_.reserve(count); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace rsq
