// The lobby library's allocator hook.
//
// The library never touches the program heap directly: every object, list node and byte buffer
// comes from the allocator pair that the game hands in (its LobbyAlloc and LobbyFree) and goes back
// through it. The game installs the pair with SetAllocatorPair before it creates the client. Until
// it does, the pair is the C heap (malloc/free), which is what the game's own pair wraps as well.
//
// Classes of the library derive virtually from ExtAlloc::OverrideAllocOperators; its operator new
// is noexcept, so a failed allocation makes the new-expression yield null instead of throwing.
#pragma once

#include <cstddef>
#include <new>

namespace ExtAlloc {

// The game's pair: a new block of the given size or null, and the release of such a block (null
// does nothing).
using AllocFunc = void* (*)(std::size_t size);
using FreeFunc = void (*)(void* block);

// Installs the pair; a null function puts back the C heap default for that half. Install it while
// no library object exists: a block must be freed by the pair that allocated it.
void SetAllocatorPair(AllocFunc alloc, FreeFunc release);

// The current pair (never null).
AllocFunc CurrentAlloc();
FreeFunc CurrentFree();

// A block of `size` bytes from the game's pair, or null. A size of 0 asks for 1 byte so that a
// success is never a null pointer.
void* Allocate(std::size_t size) noexcept;

// Returns a block from Allocate; null does nothing.
void Free(void* block) noexcept;

// Base of every class of the library: allocation and release of instances through the pair.
class OverrideAllocOperators {
public:
    static void* operator new(std::size_t size) noexcept { return Allocate(size); }
    static void operator delete(void* block) noexcept { Free(block); }
    // Arrays of library objects are never made; forbid them so nothing slips past the pair.
    static void* operator new[](std::size_t) = delete;
    static void operator delete[](void*) = delete;

protected:
    OverrideAllocOperators() = default;
    ~OverrideAllocOperators() = default;
};

// A standard-library allocator over the pair, for the few standard containers the library keeps
// (the pointer map). Failure throws std::bad_alloc as the standard requires; the container owners
// catch it at their boundary.
template <class T>
struct StlAllocator {
    using value_type = T;
    StlAllocator() noexcept = default;
    template <class U>
    StlAllocator(const StlAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* block = Allocate(count * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept { Free(block); }
    template <class U>
    bool operator==(const StlAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace ExtAlloc
