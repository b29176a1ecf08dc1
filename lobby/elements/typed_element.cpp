// The element kinds: creation, copies and the debugging dumps.
#include "lobby/elements/typed_element.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

void WriteIndent(std::ostream& out, int indent) {
    for (int i = 0; i < indent; ++i) out.put(' ');
}

// A binary element of 1, 2 or 4 bytes shows as a signed little-endian number.
bool SmallBinaryValue(const std::uint8_t* bytes, std::uint32_t size, std::int32_t& value) {
    // Sizes other than 1, 2 and 4 answer false without touching `value` or reading `bytes`, which
    // may be null for an empty vector. The last cast to a signed type of the same width turns the
    // top bit into the sign: the bytes FE FF combine to 0xFFFE, which gives -2.
    switch (size) {
        case 1:
            value = static_cast<std::int8_t>(bytes[0]);
            return true;
        case 2:
            value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
            return true;
        case 4:
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                              static_cast<std::uint32_t>(bytes[1]) << 8 |
                                              static_cast<std::uint32_t>(bytes[2]) << 16 |
                                              static_cast<std::uint32_t>(bytes[3]) << 24);
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---- clData ----

clData* clData::Clone() const {
    // The downcasts rely on type_, which each element class passes to the base constructor and
    // which is const afterwards. A type code without a case gives null, the same answer as a
    // failed allocation.
    switch (type_) {
        case DataTypeStr: {
            const auto& self = static_cast<const clDataStr&>(*this);
            return clDataStr::Create(self.Text(), self.Length());
        }
        case DataTypeStrRef:
            // The copy shares its text with the original, so the text must outlive both elements.
            return clDataStrRef::Create(static_cast<const clDataStrRef&>(*this).Text());
        case DataTypeLong:
            return clDataLong::FromWire(static_cast<const clDataLong&>(*this).WireBytes());
        case DataTypeBin: {
            const auto& self = static_cast<const clDataBin&>(*this);
            return clDataBin::Create(self.Bytes(), self.Size());
        }
        case DataTypeList:
            return clDataList::Create(static_cast<const clDataList&>(*this));
        default:
            return nullptr;
    }
}

// ---- clDataStr ----

clDataStr* clDataStr::Create(const char* text) {
    // A null text becomes an empty string element, because length 0 makes the other overload skip
    // its copy.
    return Create(text, text != nullptr ? std::strlen(text) : 0);
}

clDataStr* clDataStr::Create(const char* text, std::size_t length) {
    clDataStr* element = new clDataStr();
    if (element == nullptr) return nullptr;
    // The extra byte is for the terminator. The dump methods print text_ as a C string and depend
    // on it.
    element->text_ = static_cast<char*>(ExtAlloc::Allocate(length + 1));
    if (element->text_ == nullptr) {
        delete element;
        return nullptr;
    }
    // With length 0 `text` may be null, and memcpy must not be given a null pointer.
    if (length > 0) std::memcpy(element->text_, text, length);
    element->text_[length] = '\0';
    element->length_ = length;
    return element;
}

clDataStr::~clDataStr() {
    ExtAlloc::Free(text_);
}

void clDataStr::Dump(std::ostream& out, int indent) const {
    WriteIndent(out, indent);
    out << "String->{" << text_ << "}\n";
}

void clDataStr::WriteText(std::ostream& out) const {
    out << '"' << text_ << "\" ";
}

void clDataStr::PrintText() const {
    std::printf("\"%s\" ", text_);
}

// ---- clDataStrRef ----

clDataStrRef* clDataStrRef::Create(const char* text) {
    return new clDataStrRef(text);
}

void clDataStrRef::Dump(std::ostream& out, int indent) const {
    WriteIndent(out, indent);
    out << "StringRef->{" << Text() << "}\n";
}

void clDataStrRef::WriteText(std::ostream& out) const {
    out << '"' << Text() << "\" ";
}

void clDataStrRef::PrintText() const {
    std::printf("\"%s\" ", Text());
}

std::uint32_t clDataStrRef::DataSize() const {
    // The element stores no length for a text it does not own, so the text is measured on each
    // call.
    return static_cast<std::uint32_t>(std::strlen(Text()));
}

// ---- clDataLong ----

clDataLong* clDataLong::FromWire(const std::uint8_t bytes[4]) {
    clDataLong* element = new clDataLong();
    if (element == nullptr) return nullptr;
    // Both forms are set here together and must agree: wire_ keeps the bytes as given, value_ is
    // the same number in host form. The bytes 00 00 01 02 give 1 * 256 + 2 = 258.
    std::memcpy(element->wire_, bytes, 4);
    element->value_ = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
        static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]));
    return element;
}

clDataLong* clDataLong::FromValue(std::int32_t value) {
    // Shifting the unsigned copy takes the bytes most significant first on a host of either byte
    // order. -2 becomes FF FF FF FE, and FromWire turns that back into -2.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
        static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
    return FromWire(bytes);
}

void clDataLong::Dump(std::ostream& out, int indent) const {
    WriteIndent(out, indent);
    out << "Long->{" << value_ << "}\n";
}

void clDataLong::WriteText(std::ostream& out) const {
    out << " L" << value_ << ' ';
}

void clDataLong::PrintText() const {
    std::printf(" L%d ", value_);
}

// ---- clDataBin ----

clDataBin* clDataBin::Create(const void* bytes, std::uint32_t count) {
    clDataBin* element = new clDataBin();
    if (element == nullptr) return nullptr;
    if (!element->SetBytes(bytes, count)) {
        delete element;
        return nullptr;
    }
    return element;
}

clDataBin::~clDataBin() {
    ExtAlloc::Free(bytes_);
}

bool clDataBin::Reserve(std::uint32_t capacity) {
    if (capacity <= capacity_) return true;
    // The new buffer is obtained before the old one is given up, so a failed allocation leaves
    // bytes_, size_ and capacity_ as they were. Only the size_ bytes in use are carried over.
    auto* grown = static_cast<std::uint8_t*>(ExtAlloc::Allocate(capacity));
    if (grown == nullptr) return false;
    if (size_ > 0) std::memcpy(grown, bytes_, size_);
    ExtAlloc::Free(bytes_);
    bytes_ = grown;
    capacity_ = capacity;
    return true;
}

bool clDataBin::SetBytes(const void* bytes, std::uint32_t count) {
    // A count of 0 never looks at `bytes`, so null is fine here, and the buffer stays for later
    // use.
    if (count == 0) {
        size_ = 0;
        return true;
    }
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    if (bytes_ != nullptr && source >= bytes_ && source < bytes_ + capacity_) {
        // A part of its own bytes.
        const std::uint32_t offset = static_cast<std::uint32_t>(source - bytes_);
        if (count > capacity_ - offset) return false;
        // Source and destination may overlap within the one buffer, which memmove allows and
        // memcpy does not.
        std::memmove(bytes_, source, count);
        size_ = count;
        return true;
    }
    if (!Reserve(count)) return false;
    std::memcpy(bytes_, source, count);
    size_ = count;
    return true;
}

bool clDataBin::Append(const void* bytes, std::uint32_t count) {
    if (count == 0) return true;
    // Rules out a wrap of size_ + count, which the capacity test and the final size below depend
    // on.
    if (count > UINT32_MAX - size_) return false;
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    const bool own = bytes_ != nullptr && source >= bytes_ && source < bytes_ + capacity_;
    // The position is remembered as an offset because Reserve frees the old buffer, after which
    // `source` would point into released memory.
    const std::uint32_t offset = own ? static_cast<std::uint32_t>(source - bytes_) : 0;
    if (size_ + count > capacity_) {
        // With 10 bytes held in a full buffer, appending 3 reserves 10 + 10 = 20, while appending
        // 25 reserves 10 + 25 = 35. Growing by at least the current size keeps repeated
        // single-byte appends from copying the buffer each time. A sum past 32 bits is clamped to
        // UINT32_MAX.
        const std::uint32_t extra = size_ > count ? size_ : count;
        const std::uint32_t capacity = extra > UINT32_MAX - size_ ? UINT32_MAX : size_ + extra;
        if (!Reserve(capacity)) return false;
    }
    if (own) source = bytes_ + offset;  // the buffer may have moved
    std::memmove(bytes_ + size_, source, count);
    size_ += count;
    return true;
}

void clDataBin::Dump(std::ostream& out, int indent) const {
    static const char Hex[] = "0123456789ABCDEF";
    WriteIndent(out, indent);
    out << "Binary->{";
    for (std::uint32_t i = 0; i < size_; ++i) {
        // High half of the byte first, then the low half: 0x3F shows as "3F ".
        out.put(Hex[bytes_[i] >> 4]);
        out.put(Hex[bytes_[i] & 15]);
        out.put(' ');
    }
    out << "}\n";
}

void clDataBin::WriteText(std::ostream& out) const {
    std::int32_t value = 0;
    // Four bytes 05 00 00 00 show as " b5 ", while a vector of 3 bytes shows only its size, "... 3
    // ...". An empty vector takes the second form too.
    if (SmallBinaryValue(bytes_, size_, value)) {
        out << " b" << value << ' ';
    } else {
        out << "... " << size_ << " ...";
    }
}

void clDataBin::PrintText() const {
    std::int32_t value = 0;
    if (SmallBinaryValue(bytes_, size_, value)) {
        std::printf(" b%d ", value);
    } else {
        std::printf("... %u ...", size_);
    }
}
