/*
 * Reads and writes little-endian fields and supplies integer helpers with a defined result for
 * edge-case operands. Reads ask Need whether enough bytes are left; a shortage goes to Fail, after
 * which the reader refuses further reads and its offset stays put. A caller can therefore read a
 * whole record and test Ok() once at the end. The writer only appends, except for PatchU32, which
 * fills in a value that becomes known later.
 */
#include "platform/bytes/bytes.h"

#include <climits>
#include <cstring>

namespace tess::bytes {

// Null data counts as size 0, so a read of one byte or more fails instead of touching the pointer.
ByteReader::ByteReader(const void* data, size_t size, std::string source)
    : data_(static_cast<const uint8_t*>(data)),
      size_(data ? size : 0),
      source_(std::move(source)) {}

void ByteReader::Fail(const char* field, std::string_view what) {
    if (!ok_) return;  // keep the first error: later ones follow from it
    ok_ = false;
    error_ = source_.empty() ? std::string("data") : source_;
    error_ += ": field '";
    error_ += field ? field : "?";
    error_ += "' at offset ";
    // The offset is the current one. A short read reports the start of its field, but a caller
    // that rejects a U32 it has just read at 20 gets 24 in the text.
    error_ += std::to_string(offset_);
    error_ += ": ";
    error_ += what;
}

bool ByteReader::Need(size_t count, const char* field) {
    if (!ok_) return false;
    // offset_ never exceeds size_, so this subtraction cannot wrap, whereas offset_ + count could.
    // With size 22 and offset 20, a request for 4 fails because 2 are left.
    if (count > size_ - offset_) {
        Fail(field, "needs " + std::to_string(count) + " bytes, " +
                        std::to_string(size_ - offset_) + " left");
        return false;
    }
    return true;
}

uint8_t ByteReader::U8(const char* field) {
    if (!Need(1, field)) return 0;
    return data_[offset_++];
}

uint16_t ByteReader::U16(const char* field) {
    if (!Need(2, field)) return 0;
    uint16_t v = LoadU16(data_ + offset_);
    offset_ += 2;
    return v;
}

uint32_t ByteReader::U32(const char* field) {
    if (!Need(4, field)) return 0;
    uint32_t v = LoadU32(data_ + offset_);
    offset_ += 4;
    return v;
}

int16_t ByteReader::I16(const char* field) {
    return static_cast<int16_t>(U16(field));
}

int32_t ByteReader::I32(const char* field) {
    return static_cast<int32_t>(U32(field));
}

bool ByteReader::Bytes(void* dest, size_t count, const char* field) {
    if (!Need(count, field)) {
        if (dest && count) std::memset(dest, 0, count);
        return false;
    }
    // With a count of 0 both pointers may be null, which memcpy does not allow.
    if (count) std::memcpy(dest, data_ + offset_, count);
    offset_ += count;
    return true;
}

std::string ByteReader::Text(size_t fieldSize, const char* field, bool requireTerminator) {
    if (!Need(fieldSize, field)) return {};
    const char* start = reinterpret_cast<const char*>(data_ + offset_);
    const void* zero = std::memchr(start, 0, fieldSize);
    if (!zero && requireTerminator) {
        Fail(field, "text of " + std::to_string(fieldSize) + " bytes has no terminating zero");
        return {};
    }
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - start) : fieldSize;
    // The whole field is consumed, not just the text: 'A', 'B', 0, 'x' gives "AB" and moves the
    // offset by 4.
    offset_ += fieldSize;
    return std::string(start, length);
}

bool ByteReader::Skip(size_t count, const char* field) {
    if (!Need(count, field)) return false;
    offset_ += count;
    return true;
}

bool ByteReader::Seek(size_t offset, const char* field) {
    if (!ok_) return false;
    // A position equal to the size is valid and leaves nothing remaining.
    if (offset > size_) {
        Fail(field, "position " + std::to_string(offset) + " lies past the end (" +
                        std::to_string(size_) + " bytes)");
        return false;
    }
    offset_ = offset;
    return true;
}

void ByteWriter::U8(uint8_t v) {
    buffer_.push_back(v);
}

void ByteWriter::U16(uint16_t v) {
    uint8_t b[2];
    StoreU16(b, v);
    buffer_.insert(buffer_.end(), b, b + 2);
}

void ByteWriter::U32(uint32_t v) {
    uint8_t b[4];
    StoreU32(b, v);
    buffer_.insert(buffer_.end(), b, b + 4);
}

void ByteWriter::Bytes(const void* data, size_t count) {
    if (!count) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    buffer_.insert(buffer_.end(), p, p + count);
}

void ByteWriter::Zeros(size_t count) {
    buffer_.insert(buffer_.end(), count, 0);
}

void ByteWriter::Text(std::string_view text, size_t fieldSize) {
    // Also keeps fieldSize - 1 below from wrapping around.
    if (fieldSize == 0) return;
    // One byte is kept for the terminating zero: "ABCDEFGH" in a field of 5 becomes "ABCD" and one
    // zero.
    size_t length = text.size() < fieldSize - 1 ? text.size() : fieldSize - 1;
    // A zero inside the text ends it, as it would for any reader of the field.
    const void* zero = std::memchr(text.data(), 0, length);
    if (zero) length = static_cast<size_t>(static_cast<const char*>(zero) - text.data());
    Bytes(text.data(), length);
    Zeros(fieldSize - length);
}

bool ByteWriter::PatchU32(size_t offset, uint32_t v) {
    // The first test keeps the subtraction from wrapping. With 10 bytes written, offset 6 is the
    // last one accepted.
    if (offset > buffer_.size() || buffer_.size() - offset < 4) return false;
    StoreU32(buffer_.data() + offset, v);
    return true;
}

// Each char passes through uint8_t first, since a negative one would otherwise sign-extend over
// the higher bytes. "ACSH" gives 0x48534341.
uint32_t MakeFourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

uint32_t FourCC(std::string_view text) {
    char c[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < text.size(); ++i) c[i] = text[i];
    return MakeFourCC(c[0], c[1], c[2], c[3]);
}

std::string FourCCText(uint32_t code) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
    return s;
}

int32_t DivTrunc(int32_t a, int32_t b) {
    if (b == 0) return 0;
    // The one quotient that overflows is INT32_MIN / -1, so -1 is handled by a wrapping multiply.
    if (b == -1) return WrapMul(a, -1);
    return a / b;
}

int32_t ModTrunc(int32_t a, int32_t b) {
    // Any remainder by -1 is 0, and INT32_MIN % -1 is undefined in C++. Otherwise -7 and 3 give
    // -1, matching the quotient -2.
    if (b == 0 || b == -1) return 0;
    return a % b;
}

int32_t ShiftRightArith(int32_t v, int bits) {
    // A zero or negative count leaves the value unchanged, as C++ does not define negative shifts.
    if (bits <= 0) return v;
    if (bits >= 31) return v < 0 ? -1 : 0;
    return v >> bits;  // arithmetic for negative values since C++20
}

char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace tess::bytes
