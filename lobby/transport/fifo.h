// clFifo: a byte queue made of fixed 1024-byte chunks, the receive and send buffers of the TCP
// transport. Writing either stores every byte or none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/elements/message_framing.h"
#include "lobby/elements/pointer_list.h"

constexpr std::uint32_t FifoChunkSize = 1024;

// One chunk: bytes [readOffset, writeOffset) of the block are unread.
class clMemoryElement : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clMemoryElement();
    virtual ~clMemoryElement();
    clMemoryElement(const clMemoryElement&) = delete;
    clMemoryElement& operator=(const clMemoryElement&) = delete;

    // True when the block could not be allocated; such a chunk refuses every write.
    bool AllocationFailed() const { return allocationFailed_; }
    std::uint32_t Unread() const { return writeOffset_ - readOffset_; }
    std::uint32_t Room() const { return allocationFailed_ ? 0 : FifoChunkSize - writeOffset_; }

    // Stores at most Room() bytes; returns how many.
    std::uint32_t Write(const std::uint8_t* bytes, std::uint32_t count);
    // Copies (to `out` unless null) and consumes at most Unread() bytes; returns how many.
    std::uint32_t Read(std::uint8_t* out, std::uint32_t count);
    // Copies at most Unread() bytes, skipping the first `skip` unread ones, without consuming.
    std::uint32_t Peek(std::uint32_t skip, std::uint8_t* out, std::uint32_t count) const;

private:
    std::uint8_t* data_ = nullptr;
    std::uint32_t readOffset_ = 0;
    std::uint32_t writeOffset_ = 0;
    bool allocationFailed_ = false;
};

class clFifo : public virtual ExtAlloc::OverrideAllocOperators, public FrameSource {
public:
    clFifo() = default;
    ~clFifo() override = default;
    clFifo(const clFifo&) = delete;
    clFifo& operator=(const clFifo&) = delete;

    // Appends `count` bytes. False, with nothing stored, when a chunk cannot be had or the unread
    // count would pass 32 bits. A zero-byte write changes nothing.
    bool Write(const void* bytes, std::uint32_t count);
    // Takes the first `count` unread bytes (into `out` unless null). Refused (false, nothing moved)
    // when fewer are unread.
    bool Read(std::uint32_t count, void* out);
    // Copies the first `count` unread bytes without consuming them; false when fewer are unread.
    bool Peek(std::uint32_t count, void* out) const;
    // Copies `count` unread bytes starting `offset` bytes in; false when fewer are unread.
    bool PeekAt(std::uint32_t offset, std::uint32_t count, void* out) const;
    void Clear();
    std::uint32_t Count() const { return unread_; }
    std::uint32_t ChunkCount() const { return chunks_.Count(); }

    // The frame cutter's view.
    std::size_t Available() const override { return unread_; }
    bool Peek(std::uint8_t* bytes, std::size_t count) override;
    bool Read(std::uint8_t* bytes, std::size_t count) override;

private:
    clPointerList<clMemoryElement*> chunks_;
    std::uint32_t unread_ = 0;
};
