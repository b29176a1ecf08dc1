// Encoding and decoding of element-list bodies. The decoder reads received bytes only through a
// bounds-checked cursor and refuses what does not fit, nests too deep or carries an unknown tag.
#include "lobby/elements/element_codec.h"

#include <cstring>

namespace {

// A read position over received bytes; every read checks what is left first.
class WireCursor {
public:
    WireCursor(const std::uint8_t* bytes, std::size_t count) : at_(bytes), end_(bytes + count) {}

    bool AtEnd() const { return at_ == end_; }
    std::size_t Remaining() const { return static_cast<std::size_t>(end_ - at_); }
    const std::uint8_t* Here() const { return at_; }

    bool ReadByte(std::uint8_t& byte) {
        if (at_ == end_) return false;
        byte = *at_++;
        return true;
    }
    bool ReadU32BigEndian(std::uint32_t& value) {
        if (Remaining() < 4) return false;
        value = static_cast<std::uint32_t>(at_[0]) << 24 |
                static_cast<std::uint32_t>(at_[1]) << 16 | static_cast<std::uint32_t>(at_[2]) << 8 |
                static_cast<std::uint32_t>(at_[3]);
        at_ += 4;
        return true;
    }
    // The bytes up to the next zero byte (not included) and whether a zero byte was found; the
    // cursor moves past the zero byte, or to the end when there is none.
    bool ReadTerminated(const std::uint8_t*& text, std::size_t& length) {
        text = at_;
        const void* zero = std::memchr(at_, 0, Remaining());
        if (zero == nullptr) {
            length = Remaining();
            at_ = end_;
            return false;
        }
        length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - at_);
        at_ += length + 1;
        return true;
    }
    void Skip(std::size_t count) { at_ += count; }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

bool AppendU32BigEndian(clDataBin& body, std::uint32_t value) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
        static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return body.Append(bytes, 4);
}

bool EncodeText(clDataBin& body, const char* text) {
    const std::size_t length = std::strlen(text);
    if (length >= UINT32_MAX) return false;
    return body.AppendByte(DataTagStr) && body.Append(text, static_cast<std::uint32_t>(length)) &&
           body.AppendByte(0);
}

bool EncodeElements(const clDataList& list, clDataBin& body);

bool EncodeElement(const clData& element, clDataBin& body) {
    switch (element.Type()) {
        case DataTypeStr:
            return EncodeText(body, static_cast<const clDataStr&>(element).Text());
        case DataTypeStrRef:
            return EncodeText(body, static_cast<const clDataStrRef&>(element).Text());
        case DataTypeLong:
            return body.AppendByte(DataTagLong) &&
                   body.Append(static_cast<const clDataLong&>(element).WireBytes(), 4);
        case DataTypeBin: {
            const auto& binary = static_cast<const clDataBin&>(element);
            return body.AppendByte(DataTagBin) && AppendU32BigEndian(body, binary.Size()) &&
                   body.Append(binary.Bytes(), binary.Size());
        }
        case DataTypeList:
            return body.AppendByte(DataTagListOpen) &&
                   EncodeElements(static_cast<const clDataList&>(element), body) &&
                   body.AppendByte(DataTagListClose);
        default:
            return false;
    }
}

bool EncodeElements(const clDataList& list, clDataBin& body) {
    for (const clData* element : list) {
        if (element != nullptr && !EncodeElement(*element, body)) return false;
    }
    return true;
}

// Decodes elements into `list` until the data ends or, inside a sub-list (depth above 0), a
// closing bracket is consumed.
bool DecodeElements(WireCursor& cursor, clDataList& list, int depth) {
    std::uint8_t tag = 0;
    while (cursor.ReadByte(tag)) {
        switch (tag) {
            case DataTagStr: {
                const std::uint8_t* text = nullptr;
                std::size_t length = 0;
                const bool terminated = cursor.ReadTerminated(text, length);
                clDataStr* element = clDataStr::Create(reinterpret_cast<const char*>(text), length);
                // An unterminated text is kept with the bytes seen so far, and the body is refused.
                if (element == nullptr || !list.Append(element) || !terminated) return false;
                break;
            }
            case DataTagLong: {
                if (cursor.Remaining() < 4) return false;
                clDataLong* element = clDataLong::FromWire(cursor.Here());
                cursor.Skip(4);
                if (element == nullptr || !list.Append(element)) return false;
                break;
            }
            case DataTagBin: {
                std::uint32_t count = 0;
                if (!cursor.ReadU32BigEndian(count) || count > cursor.Remaining()) return false;
                clDataBin* element = clDataBin::Create(cursor.Here(), count);
                cursor.Skip(count);
                if (element == nullptr || !list.Append(element)) return false;
                break;
            }
            case DataTagListOpen: {
                if (depth >= MaxElementNesting) return false;
                clDataList* sub = new clDataList();
                if (sub == nullptr) return false;
                // The sub-list joins its parent even when decoding failed inside it.
                const bool decoded = DecodeElements(cursor, *sub, depth + 1);
                if (!list.Append(sub) || !decoded) return false;
                break;
            }
            case DataTagListClose:
                if (depth > 0) return true;
                return false;  // a stray closing bracket in the body itself
            default:
                return false;
        }
    }
    return true;  // the data ended; an unterminated sub-list at the end of a body is accepted
}

}  // namespace

bool clDataSerialize::Serialize(const clDataList& list, clDataBin& body) const {
    body.Clear();
    return EncodeElements(list, body);
}

bool clDataSerialize::Deserialize(const clDataBin& body, clDataList& list) const {
    return Deserialize(body.Bytes(), body.Size(), list);
}

bool clDataSerialize::Deserialize(const std::uint8_t* bytes, std::size_t count,
                                  clDataList& list) const {
    list.DeleteAll();
    if (count == 0) return true;
    if (bytes == nullptr) return false;
    WireCursor cursor(bytes, count);
    return DecodeElements(cursor, list, 0);
}
