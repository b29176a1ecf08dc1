// Little-endian byte reading and writing, four-letter codes and the integer rules of the game.
//
// Every file format and network payload goes through ByteReader / ByteWriter field by field.
// A reader never reads past its end: a failed read yields zero, marks the reader failed and keeps
// the first error, which names the source (file or message), the field and the offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tess::bytes {

class ByteReader {
public:
    // `source` names what is read (a file name or a message code) in error texts.
    ByteReader(const void* data, size_t size, std::string source = {});

    uint8_t U8(const char* field);
    uint16_t U16(const char* field);
    uint32_t U32(const char* field);
    int16_t I16(const char* field);
    int32_t I32(const char* field);
    // Copies `count` bytes; on failure the destination is zero-filled.
    bool Bytes(void* dest, size_t count, const char* field);
    // A text field of `fieldSize` bytes: the text ends at its first zero byte or at the field's
    // end. With `requireTerminator` a field without a zero byte is an error.
    std::string Text(size_t fieldSize, const char* field, bool requireTerminator = false);
    bool Skip(size_t count, const char* field);
    // Moves to an absolute position (at most the size).
    bool Seek(size_t offset, const char* field);

    size_t Offset() const { return offset_; }
    size_t Size() const { return size_; }
    size_t Remaining() const { return size_ - offset_; }
    bool Ok() const { return ok_; }
    // The first error, e.g. "Army.cfg: field 'count' at offset 20: needs 4 bytes, 2 left".
    const std::string& Error() const { return error_; }
    // Marks the reader failed with a message about a field (a value the caller found invalid).
    void Fail(const char* field, std::string_view what);

private:
    bool Need(size_t count, const char* field);

    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
    bool ok_ = true;
    std::string source_;
    std::string error_;
};

// Appends little-endian fields to a growing buffer.
class ByteWriter {
public:
    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(const void* data, size_t count);
    void Zeros(size_t count);
    // A text field of `fieldSize` bytes: the text cut to fieldSize - 1 bytes, then zero-filled.
    void Text(std::string_view text, size_t fieldSize);
    // Overwrites an already written 32-bit field; false when it lies outside what was written.
    bool PatchU32(size_t offset, uint32_t v);

    size_t Size() const { return buffer_.size(); }
    const std::vector<uint8_t>& Buffer() const { return buffer_; }
    std::vector<uint8_t> Take() { return std::move(buffer_); }
    void Clear() { buffer_.clear(); }

private:
    std::vector<uint8_t> buffer_;
};

// Plain little-endian loads and stores on memory the caller has already bounds-checked.
inline uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Four-letter codes: the first character sits in the lowest byte ("ACSH" -> 'A' | 'C' << 8 ...).
uint32_t MakeFourCC(char a, char b, char c, char d);
// The first four characters of `text` (missing ones count as zero bytes).
uint32_t FourCC(std::string_view text);
// The four characters of a code; zero bytes are kept, so the result is always 4 long.
std::string FourCCText(uint32_t code);

// 16-bit views of wider values, wrapping like a 16-bit store.
inline int16_t AsInt16(int64_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}
inline uint16_t AsUint16(int64_t v) {
    return static_cast<uint16_t>(v);
}
inline uint8_t AsUint8(int64_t v) {
    return static_cast<uint8_t>(v);
}

// Sums that wrap around at 32 bits instead of overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Division rounding towards zero. A zero divisor gives 0 and INT32_MIN / -1 wraps to INT32_MIN,
// so no input can trap.
int32_t DivTrunc(int32_t a, int32_t b);
// Remainder matching DivTrunc (sign of the dividend); 0 for a zero divisor.
int32_t ModTrunc(int32_t a, int32_t b);
// Arithmetic shift right: halving rounds towards minus infinity (-3 >> 1 == -2).
// Shifts of 31 or more give 0 or -1.
int32_t ShiftRightArith(int32_t v, int bits);

// Case-insensitive comparison of ASCII letters (other bytes compare as they are).
bool EqualsNoCase(std::string_view a, std::string_view b);
char ToLowerAscii(char c);

}  // namespace tess::bytes
