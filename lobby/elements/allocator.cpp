/*
 * Keeps the allocator pair in two atomics and sends each Allocate and Free through whatever
 * function is installed at that moment, with malloc and free standing in for a null half.
 */
#include "lobby/elements/allocator.h"

#include <atomic>
#include <cstdlib>

namespace ExtAlloc {
namespace {

void* HeapAlloc(std::size_t size) {
    return std::malloc(size);
}
void HeapFree(void* block) {
    std::free(block);
}

// Already set during static initialisation, so early allocations find the C heap.
std::atomic<AllocFunc> currentAlloc{&HeapAlloc};
std::atomic<FreeFunc> currentFree{&HeapFree};

}  // namespace

void SetAllocatorPair(AllocFunc alloc, FreeFunc release) {
    currentAlloc.store(alloc != nullptr ? alloc : &HeapAlloc);
    currentFree.store(release != nullptr ? release : &HeapFree);
}

AllocFunc CurrentAlloc() {
    return currentAlloc.load();
}
FreeFunc CurrentFree() {
    return currentFree.load();
}

void* Allocate(std::size_t size) noexcept {
    return currentAlloc.load()(size == 0 ? 1 : size);
}

void Free(void* block) noexcept {
    if (block != nullptr) currentFree.load()(block);
}

}  // namespace ExtAlloc
