// Element lists: deep copies, the adders the modules build requests with, and the positional
// readers they take replies apart with.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "lobby/elements/typed_element.h"

// Reads optional whitespace, one optional sign and then digits, and stops at the first other
// character: "12ab" gives 12, while "", "abc" and "+-5" give 0. The result alone cannot tell such
// a text from a real zero.
std::int32_t ParseDecimalText(const char* text) {
    if (text == nullptr) return 0;
    const char* at = text;
    while (*at == ' ' || (*at >= '\t' && *at <= '\r')) ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') {
        negative = *at == '-';
        ++at;
    }
    // Accumulate with a ceiling so that long digit runs cannot overflow; the result is clamped to
    // the signed 32-bit range as the C library's conversion reports an overflow.
    std::int64_t magnitude = 0;
    // 2147483648, the magnitude of INT32_MIN, which is one more than a positive result may have.
    const std::int64_t ceiling = static_cast<std::int64_t>(INT32_MAX) + 1;
    while (*at >= '0' && *at <= '9') {
        // Growth stops once the magnitude is above the ceiling, so it reaches at most 21474836489,
        // which 64 bits hold easily. The remaining digits are still consumed.
        if (magnitude <= ceiling) magnitude = magnitude * 10 + (*at - '0');
        ++at;
    }
    if (negative) {
        // "-2147483648" meets the ceiling exactly and takes the INT32_MIN branch, as does anything
        // lower.
        return magnitude >= ceiling ? INT32_MIN : static_cast<std::int32_t>(-magnitude);
    }
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(magnitude);
}

// ---- copies ----

clDataList::clDataList(const clDataList& other) : clData(DataTypeList) {
    // A constructor cannot return the failure of CopyFrom; Create is the way to copy and learn
    // whether it worked.
    CopyFrom(other);
}

clDataList& clDataList::operator=(const clDataList& other) {
    CopyFrom(other);
    return *this;
}

bool clDataList::CopyFrom(const clDataList& other) {
    // Copying a list onto itself keeps its elements, so pointers to them stay valid.
    if (&other == this) return true;
    // Copy first and replace afterwards: `other` may live inside this list.
    clDataList copy;
    bool complete = true;
    for (clData* element : other) {
        // Null entries are left out, so the elements after one get a lower index in the copy.
        if (element == nullptr) continue;
        clData* cloned = element->Clone();
        if (cloned == nullptr || !copy.Append(cloned)) {
            complete = false;
            break;
        }
    }
    if (!complete) return false;  // this list stays as it was
    // From here on `other` must not be read: if it lives inside this list, DeleteAll has just
    // destroyed it. The clones in `copy` are independent of it.
    DeleteAll();
    SpliceBack(copy);
    return true;
}

clDataList* clDataList::Create(const clDataList& other) {
    clDataList* list = new clDataList();
    if (list == nullptr) return nullptr;
    // An incomplete copy is deleted, so the caller gets either the whole list or null.
    if (!list->CopyFrom(other)) {
        delete list;
        return nullptr;
    }
    return list;
}

// ---- adders ----

bool clDataList::AddString(const char* text) {
    clDataStr* element = clDataStr::Create(text);
    return element != nullptr && Append(element);
}

// Integers are stored as decimal text, not as clDataLong: -15 becomes the string "-15". The
// numeric readers below accept only string elements, so they can read it back.
bool clDataList::AddInt(std::int32_t value) {
    // The longest value, "-2147483648", takes 11 characters and a terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return AddString(text);
}

bool clDataList::AddBinary(const void* bytes, std::uint32_t count) {
    clDataBin* element = clDataBin::Create(bytes, count);
    return element != nullptr && Append(element);
}

bool clDataList::AddBinary(const clDataBin& element) {
    return AddBinary(element.Bytes(), element.Size());
}

// The copy is complete before it is appended, so a list can even be added to itself.
bool clDataList::AddList(const clDataList& list) {
    clDataList* copy = Create(list);
    return copy != nullptr && Append(copy);
}

// ---- readers ----

bool clDataList::StringElementAt(std::uint32_t index, clDataStr*& element) const {
    clData* found = At(index);
    // A string reference is refused here, although it is encoded like a string; once decoded it is
    // a clDataStr and passes. On failure `element` keeps its old value, on success it points into
    // this list and is not a copy.
    if (found == nullptr || found->Type() != DataTypeStr) return false;
    element = static_cast<clDataStr*>(found);
    return true;
}

bool clDataList::ReadString(std::uint32_t index, std::string& text) const {
    clDataStr* element = nullptr;
    if (!StringElementAt(index, element)) return false;
    text.assign(element->Text(), element->Length());
    return true;
}

bool clDataList::ReadStringInto(std::uint32_t index, char* buffer, std::size_t capacity) const {
    clDataStr* element = nullptr;
    if (buffer == nullptr || capacity == 0 || !StringElementAt(index, element)) return false;
    const std::size_t length = element->Length();
    // The terminator needs a byte too. With a capacity of 4, "abc" fits, while "abcd" leaves "abc"
    // in the buffer and returns false. The other failures leave the buffer untouched.
    if (length >= capacity) {
        std::memcpy(buffer, element->Text(), capacity - 1);
        buffer[capacity - 1] = '\0';
        return false;
    }
    std::memcpy(buffer, element->Text(), length);
    // Zeroes the whole rest of the buffer; as length is below capacity, this writes at least the
    // terminator.
    std::memset(buffer + length, 0, capacity - length);
    return true;
}

namespace {

// Success means only that a string element is there. Its text is not checked, so "abc" yields true
// and 0.
bool ReadNumber(const clDataList& list, std::uint32_t index, std::int32_t& value) {
    clDataStr* element = nullptr;
    if (!list.StringElementAt(index, element)) return false;
    value = ParseDecimalText(element->Text());
    return true;
}

}  // namespace

bool clDataList::ReadInt32(std::uint32_t index, std::int32_t& value) const {
    return ReadNumber(*this, index, value);
}

bool clDataList::ReadInt32(std::uint32_t index, std::uint32_t& value) const {
    std::int32_t number = 0;
    if (!ReadNumber(*this, index, number)) return false;
    // The text has been parsed as a signed number, so "-1" becomes 4294967295.
    value = static_cast<std::uint32_t>(number);
    return true;
}

bool clDataList::ReadInt16(std::uint32_t index, std::int16_t& value) const {
    std::int32_t number = 0;
    if (!ReadNumber(*this, index, number)) return false;
    // The narrow readers keep the low bits without a range check: here "70000" gives 4464.
    value = static_cast<std::int16_t>(number);
    return true;
}

bool clDataList::ReadInt16(std::uint32_t index, std::uint16_t& value) const {
    std::int32_t number = 0;
    if (!ReadNumber(*this, index, number)) return false;
    value = static_cast<std::uint16_t>(number);
    return true;
}

bool clDataList::ReadInt8(std::uint32_t index, std::int8_t& value) const {
    std::int32_t number = 0;
    if (!ReadNumber(*this, index, number)) return false;
    // "200" gives -56, the same eight bits read as signed.
    value = static_cast<std::int8_t>(number);
    return true;
}

bool clDataList::ReadInt8(std::uint32_t index, std::uint8_t& value) const {
    std::int32_t number = 0;
    if (!ReadNumber(*this, index, number)) return false;
    value = static_cast<std::uint8_t>(number);
    return true;
}

bool clDataList::ReadBinary(std::uint32_t index, clDataBin& element) const {
    clData* found = At(index);
    if (found == nullptr || found->Type() != DataTypeBin) return false;
    // `element` is the stored element itself and already holds the bytes; SetBytes would otherwise
    // be handed its own buffer as the source.
    if (found == &element) return true;
    const auto& source = static_cast<const clDataBin&>(*found);
    return element.SetBytes(source.Bytes(), source.Size());
}

bool clDataList::ReadBinaryInto(std::uint32_t index, void* buffer, std::uint32_t size) const {
    clData* found = At(index);
    if (found == nullptr || found->Type() != DataTypeBin) return false;
    const auto& source = static_cast<const clDataBin&>(*found);
    // The size must match exactly, so a fixed-size value is never partly filled. ReadAnsweredType
    // in message_class.cpp relies on this to recognise a one-byte element.
    if (source.Size() != size) return false;
    if (size > 0) std::memcpy(buffer, source.Bytes(), size);
    return true;
}

bool clDataList::ReadList(std::uint32_t index, clDataList& list) const {
    clData* found = At(index);
    if (found == nullptr || found->Type() != DataTypeList) return false;
    if (found == &list) return true;
    // `list` may be the very list being read: CopyFrom clones the sub-list before it deletes the
    // old elements.
    return list.CopyFrom(static_cast<const clDataList&>(*found));
}

// ---- dumps ----

void clDataList::Dump(std::ostream& out, int indent) const {
    for (int i = 0; i < indent; ++i) out.put(' ');
    out << "[\n";
    for (const clData* element : *this) {
        // Sub-lists are left out completely, without even brackets; DumpTree is the form that
        // descends into them.
        if (element != nullptr && element->Type() != DataTypeList) element->Dump(out, indent + 2);
    }
    for (int i = 0; i < indent; ++i) out.put(' ');
    out << "]\n";
}

void clDataList::DumpTree(std::ostream& out, int indent) const {
    for (int i = 0; i < indent; ++i) out.put(' ');
    out << "[\n";
    for (const clData* element : *this) {
        // A sub-list comes back into this method with two more spaces of indent for each level.
        if (element != nullptr) element->DumpTree(out, indent + 2);
    }
    for (int i = 0; i < indent; ++i) out.put(' ');
    out << "]\n";
}

// Writes everything on one line without a final newline, which the caller adds. PrintText follows
// the same steps through printf.
void clDataList::WriteText(std::ostream& out) const {
    out << '[';
    for (const clData* element : *this) {
        if (element != nullptr) element->WriteText(out);
    }
    out << ']';
}

void clDataList::PrintText() const {
    std::printf("[");
    for (const clData* element : *this) {
        if (element != nullptr) element->PrintText();
    }
    std::printf("]");
}

std::uint32_t clDataList::DataSize() const {
    std::uint32_t size = 0;
    for (const clData* element : *this) {
        // Sub-lists add the sum of their own elements; the list itself adds nothing for brackets.
        if (element != nullptr) size += element->DataSize();
    }
    return size;
}
