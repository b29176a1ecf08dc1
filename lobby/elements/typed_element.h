// Typed elements: the trees that carry every request and reply body of the online service.
//
// Kinds (type code, class, tag byte on the wire):
//   1 clDataStr     an owned copy of a text          's'
//   2 clDataBin     an owned byte vector             'b'
//   3 clDataList    an ordered list of owned elements '[' ... ']'
//   4 clDataLong    a 32-bit integer                 'L'
//   5 clDataStrRef  a pointer to a text owned elsewhere 's'
//
// Numbers travel as decimal text in string elements and are read only from string elements. Every
// element, node and byte buffer comes from the game's allocator pair (lobby/allocator.h).
// Construction never throws: the Create functions and the adders report a failed allocation by a
// null result or false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "lobby/elements/allocator.h"
#include "lobby/elements/pointer_list.h"

// Type codes of the element kinds.
constexpr std::uint32_t DataTypeStr = 1;
constexpr std::uint32_t DataTypeBin = 2;
constexpr std::uint32_t DataTypeList = 3;
constexpr std::uint32_t DataTypeLong = 4;
constexpr std::uint32_t DataTypeStrRef = 5;

// Tag bytes of the body encoding.
constexpr std::uint8_t DataTagStr = 0x73;        // 's' (also string references)
constexpr std::uint8_t DataTagBin = 0x62;        // 'b'
constexpr std::uint8_t DataTagListOpen = 0x5B;   // '['
constexpr std::uint8_t DataTagListClose = 0x5D;  // ']'
constexpr std::uint8_t DataTagLong = 0x4C;       // 'L'

class clData : public virtual ExtAlloc::OverrideAllocOperators {
public:
    virtual ~clData() = default;
    clData(const clData&) = delete;
    clData& operator=(const clData&) = delete;

    std::uint32_t Type() const { return type_; }

    // Debugging dumps. Dump writes `indent` spaces and then the element; a list shows only its leaf
    // elements, DumpTree shows sub-lists as well. WriteText is the one-line form; PrintText writes
    // the same one-line form to standard output.
    virtual void Dump(std::ostream& out, int indent) const = 0;
    virtual void DumpTree(std::ostream& out, int indent) const = 0;
    virtual void WriteText(std::ostream& out) const = 0;
    virtual void PrintText() const = 0;
    // Payload bytes: text length, 4 for an integer, byte count, or the sum over a list's elements.
    virtual std::uint32_t DataSize() const = 0;

    // A deep copy of the element by kind (a string reference copies its pointer); null when the
    // memory cannot be had.
    clData* Clone() const;

protected:
    explicit clData(std::uint32_t type) : type_(type) {}

private:
    const std::uint32_t type_;
};

class clDataStr : public clData {
public:
    // A string element holding a copy of `text` (`length` bytes; the text must hold no zero byte).
    static clDataStr* Create(const char* text);
    static clDataStr* Create(const char* text, std::size_t length);
    ~clDataStr() override;

    const char* Text() const { return text_; }
    std::size_t Length() const { return length_; }

    void Dump(std::ostream& out, int indent) const override;
    void DumpTree(std::ostream& out, int indent) const override { Dump(out, indent); }
    void WriteText(std::ostream& out) const override;
    void PrintText() const override;
    std::uint32_t DataSize() const override { return static_cast<std::uint32_t>(length_); }

private:
    clDataStr() : clData(DataTypeStr) {}
    char* text_ = nullptr;  // always terminated once created
    std::size_t length_ = 0;
};

class clDataStrRef : public clData {
public:
    // Refers to `text` without copying it; the text must outlive the element. A null text reads
    // as empty.
    static clDataStrRef* Create(const char* text);

    const char* Text() const { return text_ != nullptr ? text_ : ""; }

    void Dump(std::ostream& out, int indent) const override;
    void DumpTree(std::ostream& out, int indent) const override { Dump(out, indent); }
    void WriteText(std::ostream& out) const override;
    void PrintText() const override;
    std::uint32_t DataSize() const override;

private:
    explicit clDataStrRef(const char* text) : clData(DataTypeStrRef), text_(text) {}
    const char* text_;
};

class clDataLong : public clData {
public:
    // From the four value bytes as they came off the wire (most significant first).
    static clDataLong* FromWire(const std::uint8_t bytes[4]);
    // From a host value (the bytes are made from it).
    static clDataLong* FromValue(std::int32_t value);

    // The value bytes exactly as received (network order) and the host-order value.
    const std::uint8_t* WireBytes() const { return wire_; }
    std::int32_t Value() const { return value_; }

    void Dump(std::ostream& out, int indent) const override;
    void DumpTree(std::ostream& out, int indent) const override { Dump(out, indent); }
    void WriteText(std::ostream& out) const override;
    void PrintText() const override;
    std::uint32_t DataSize() const override { return 4; }

private:
    clDataLong() : clData(DataTypeLong) {}
    std::uint8_t wire_[4] = {0, 0, 0, 0};
    std::int32_t value_ = 0;
};

// A byte vector. Also the body buffer that bodies are encoded into and decoded from.
class clDataBin : public clData {
public:
    clDataBin() : clData(DataTypeBin) {}
    ~clDataBin() override;
    static clDataBin* Create(const void* bytes, std::uint32_t count);

    const std::uint8_t* Bytes() const { return bytes_; }
    std::uint8_t* Bytes() { return bytes_; }
    std::uint32_t Size() const { return size_; }

    // Replaces the contents by a copy of `count` bytes; false (contents kept) when the memory
    // cannot be had.
    virtual bool SetBytes(const void* bytes, std::uint32_t count);
    // Appends bytes; capacity grows to the size plus the larger of the size and the count appended.
    // False (contents kept) when the memory cannot be had or the size would pass 4 GiB.
    bool Append(const void* bytes, std::uint32_t count);
    bool AppendByte(std::uint8_t byte) { return Append(&byte, 1); }
    // Empties the vector (the capacity is kept).
    void Clear() { size_ = 0; }

    void Dump(std::ostream& out, int indent) const override;
    void DumpTree(std::ostream& out, int indent) const override { Dump(out, indent); }
    void WriteText(std::ostream& out) const override;
    void PrintText() const override;
    std::uint32_t DataSize() const override { return size_; }

private:
    bool Reserve(std::uint32_t capacity);
    std::uint8_t* bytes_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

// An ordered list of owned elements. Removing an element, clearing the list or destroying it
// deletes the elements, sub-lists with their whole trees.
class clDataList : public clData, public clPointerList<clData*> {
public:
    clDataList() : clData(DataTypeList) {}
    ~clDataList() override = default;
    // Deep copies. A copy that runs out of memory leaves the list as it was; CopyFrom tells of it.
    clDataList(const clDataList& other);
    clDataList& operator=(const clDataList& other);
    // Replaces the elements by deep copies of `other`'s; false when the memory ran out, and the
    // list is then left as it was. Copying a list into itself does nothing.
    bool CopyFrom(const clDataList& other);
    // A new deep copy, or null.
    static clDataList* Create(const clDataList& other);

    // Number of elements (walks the list).
    virtual std::uint32_t Count() const { return clPointerListBase::Count(); }

    // Adders. Each appends one new element and answers false when the memory cannot be had.
    bool AddString(const char* text);
    bool AddInt(std::int32_t value);  // a string element holding the value in decimal
    bool AddBinary(const void* bytes, std::uint32_t count);
    bool AddBinary(const clDataBin& element);
    bool AddList(const clDataList& list);  // one sub-list element, a deep copy of `list`

    // Readers, by index counting from 0. Each fails when the index is not below the count or the
    // element there is not of the kind the reader takes; a failing reader leaves its destination
    // untouched (ReadStringInto aside).
    bool ReadString(std::uint32_t index, std::string& text) const;
    // Copies at most capacity - 1 characters and a terminator. A text of capacity characters or
    // more fills the buffer with its first capacity - 1 characters and answers false. Capacity 0
    // fails.
    bool ReadStringInto(std::uint32_t index, char* buffer, std::size_t capacity) const;
    // Number readers: the text of a string element converted as decimal (leading white space, an
    // optional sign, digits up to the first other character; no digits give 0; values beyond the
    // signed 32-bit range are clamped to it), then truncated to the destination width.
    bool ReadInt32(std::uint32_t index, std::int32_t& value) const;
    bool ReadInt32(std::uint32_t index, std::uint32_t& value) const;
    bool ReadInt16(std::uint32_t index, std::int16_t& value) const;
    bool ReadInt16(std::uint32_t index, std::uint16_t& value) const;
    bool ReadInt8(std::uint32_t index, std::int8_t& value) const;
    bool ReadInt8(std::uint32_t index, std::uint8_t& value) const;
    bool ReadBinary(std::uint32_t index, clDataBin& element) const;
    // Succeeds only for a binary element of exactly `size` bytes.
    bool ReadBinaryInto(std::uint32_t index, void* buffer, std::uint32_t size) const;
    // Makes `list` a deep copy of the sub-list at `index` (its previous elements are deleted).
    bool ReadList(std::uint32_t index, clDataList& list) const;
    // The element at `index`, or null.
    clData* ElementAt(std::uint32_t index) const { return At(index); }
    // The string element at `index`.
    bool StringElementAt(std::uint32_t index, clDataStr*& element) const;

    void Dump(std::ostream& out, int indent) const override;
    void DumpTree(std::ostream& out, int indent) const override;
    void WriteText(std::ostream& out) const override;
    void PrintText() const override;
    std::uint32_t DataSize() const override;
};

// Converts decimal text as the number readers do (see clDataList::ReadInt32).
std::int32_t ParseDecimalText(const char* text);
