/*
 * Queues bytes in a list of fixed-size chunks: writes fill the last chunk and then new ones, while
 * reads drain the first chunk and delete it once empty. `unread_` equals the sum of the chunks'
 * unread bytes, and each stored chunk holds at least one, so both must change together. Peeking
 * walks the same chunks without moving an offset. The overloads taking a byte pointer first serve
 * the frame cutter and forward to the 32-bit ones.
 */
#include "lobby/transport/fifo.h"

#include <cstring>

clMemoryElement::clMemoryElement()
    : data_(static_cast<std::uint8_t*>(ExtAlloc::Allocate(FifoChunkSize))) {
    allocationFailed_ = data_ == nullptr;
}

clMemoryElement::~clMemoryElement() {
    ExtAlloc::Free(data_);
}

// Space in front of the read offset is not reused: after 1000 bytes written and 600 read, Room()
// is 24, not 624.
std::uint32_t clMemoryElement::Write(const std::uint8_t* bytes, std::uint32_t count) {
    const std::uint32_t n = count < Room() ? count : Room();
    if (n > 0) std::memcpy(data_ + writeOffset_, bytes, n);
    writeOffset_ += n;
    return n;
}

std::uint32_t clMemoryElement::Read(std::uint8_t* out, std::uint32_t count) {
    const std::uint32_t n = Peek(0, out, count);
    readOffset_ += n;
    return n;
}

std::uint32_t clMemoryElement::Peek(std::uint32_t skip, std::uint8_t* out,
                                    std::uint32_t count) const {
    // Leaving here keeps the subtraction below from wrapping around when `skip` passes the unread
    // bytes.
    if (skip >= Unread()) return 0;
    const std::uint32_t available = Unread() - skip;
    const std::uint32_t n = count < available ? count : available;
    // With a null `out` the count is still returned, which lets Read discard bytes without a
    // buffer.
    if (out != nullptr && n > 0) std::memcpy(out, data_ + readOffset_ + skip, n);
    return n;
}

bool clFifo::Write(const void* bytes, std::uint32_t count) {
    if (count == 0) return true;
    // Compared by subtraction because `unread_ + count` could itself wrap past 32 bits.
    if (bytes == nullptr || count > UINT32_MAX - unread_) return false;
    clMemoryElement* last = chunks_.Back();
    const std::uint32_t room = last != nullptr ? last->Room() : 0;
    // Get every chunk the bytes need before storing any, so that a failure leaves no half write.
    const std::uint32_t rest = count > room ? count - room : 0;
    // With 3000 bytes and room for 200, 2800 remain: two full chunks and 752 bytes over, so three
    // are needed. Dividing first avoids the overflow that rounding `rest` up by addition could
    // cause.
    const std::uint32_t needed = rest / FifoChunkSize + (rest % FifoChunkSize != 0 ? 1 : 0);
    for (std::uint32_t added = 0; added < needed; ++added) {
        clMemoryElement* chunk = new clMemoryElement();
        const bool usable = chunk != nullptr && !chunk->AllocationFailed();
        if (!usable) delete chunk;
        if (!usable || !chunks_.Append(chunk)) {  // Append deletes the chunk when it fails
            // Removes just the chunks this call appended; `last` and its bytes have not been
            // touched yet, so the queue is as it was before.
            for (std::uint32_t undo = 0; undo < added; ++undo) chunks_.DeleteBack();
            return false;
        }
    }
    const std::uint8_t* from = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t left = count;
    if (last != nullptr) {
        const std::uint32_t n = last->Write(from, left);
        from += n;
        left -= n;
    }
    // The new chunks are the last `needed` entries.
    auto position = chunks_.End();
    // Stepping back from the end lands on the first new chunk. When none was needed the position
    // stays at the end and the loop below does not run.
    for (std::uint32_t back = 0; back < needed; ++back) --position;
    for (; left > 0 && position != chunks_.End(); ++position) {
        const std::uint32_t n = (*position)->Write(from, left);
        from += n;
        left -= n;
    }
    unread_ += count - left;
    return left == 0;
}

// Consumes across chunk borders, lowering `unread_` piece by piece. The loop advances because a
// chunk left in the list has unread bytes.
bool clFifo::Read(std::uint32_t count, void* out) {
    if (count > unread_) return false;
    std::uint8_t* to = static_cast<std::uint8_t*>(out);
    std::uint32_t left = count;
    while (left > 0) {
        clMemoryElement* first = chunks_.Front();
        if (first == nullptr) return false;  // the count and the chunks disagree; cannot happen
        const std::uint32_t n = first->Read(to, left);
        if (to != nullptr) to += n;
        left -= n;
        unread_ -= n;
        // A chunk whose every byte was read is of no more use.
        if (first->Unread() == 0) chunks_.DeleteFront();
    }
    return true;
}

bool clFifo::Peek(std::uint32_t count, void* out) const {
    if (count > unread_) return false;
    std::uint8_t* to = static_cast<std::uint8_t*>(out);
    std::uint32_t left = count;
    for (auto position = chunks_.Begin(); left > 0 && position != chunks_.End(); ++position) {
        const std::uint32_t n = (*position)->Peek(0, to, left);
        if (to != nullptr) to += n;
        left -= n;
    }
    return left == 0;
}

bool clFifo::PeekAt(std::uint32_t offset, std::uint32_t count, void* out) const {
    // The second test subtracts from `unread_` rather than adding offset and count, whose sum
    // could wrap; the first test keeps that subtraction from going below zero.
    if (offset > unread_ || count > unread_ - offset) return false;
    std::uint8_t* to = static_cast<std::uint8_t*>(out);
    std::uint32_t skip = offset;
    std::uint32_t left = count;
    for (auto position = chunks_.Begin(); left > 0 && position != chunks_.End(); ++position) {
        const std::uint32_t unread = (*position)->Unread();
        // With chunks of 1000 and 500 unread bytes and offset 1200, the first chunk is passed
        // over, `skip` drops to 200 and copying starts 200 bytes into the second. Later chunks are
        // then copied from their first unread byte.
        if (skip >= unread) {
            skip -= unread;
            continue;
        }
        const std::uint32_t n = (*position)->Peek(skip, to, left);
        skip = 0;
        if (to != nullptr) to += n;
        left -= n;
    }
    return left == 0;
}

void clFifo::Clear() {
    chunks_.DeleteAll();
    unread_ = 0;
}

// The size is checked at full width before it is narrowed; otherwise a count above 32 bits would
// be cut and could pass as a small one. The argument types select the overload called here.
bool clFifo::Peek(std::uint8_t* bytes, std::size_t count) {
    return count <= unread_ && Peek(static_cast<std::uint32_t>(count), static_cast<void*>(bytes));
}

bool clFifo::Read(std::uint8_t* bytes, std::size_t count) {
    return count <= unread_ && Read(static_cast<std::uint32_t>(count), static_cast<void*>(bytes));
}
