// The body encoding of element lists.
//
//   string, string reference  's', the text bytes, 0x00
//   integer                   'L', four value bytes, most significant first
//   binary                    'b', the byte count as 32 bits most significant first, the bytes
//   list                      '[', its elements, ']'
//
// A body is the encoding of the elements of one list, without brackets around it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/elements/typed_element.h"

// The deepest nesting of sub-lists that the decoder accepts: a body list holding a sub-list is
// depth 1. Bodies of the service nest a few levels; anything deeper is refused instead of being
// followed until the stack runs out.
constexpr int MaxElementNesting = 32;

class clDataSerialize : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clDataSerialize() = default;
    virtual ~clDataSerialize() = default;

    // Empties `body`, then appends the encoding of each element of `list` in order. False when an
    // element of unknown kind is met or the memory runs out (the buffer then holds what was written
    // before it).
    bool Serialize(const clDataList& list, clDataBin& body) const;

    // Deletes the elements of `list`, then decodes the whole of `body` into it. True when every
    // byte decoded. On failure the list holds the elements decoded before the fault.
    bool Deserialize(const clDataBin& body, clDataList& list) const;
    bool Deserialize(const std::uint8_t* bytes, std::size_t count, clDataList& list) const;
};
