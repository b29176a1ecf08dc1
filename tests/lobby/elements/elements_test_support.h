// Test helpers for the lobby element tests: an allocator pair that counts what passes through it
// and can refuse the n-th request, installed for the lifetime of a fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lobby/elements/allocator.h"

namespace lobbytest {

struct AllocationCounts {
    std::size_t allocations = 0;
    std::size_t frees = 0;
    std::size_t live = 0;
    std::size_t failAt = 0;  // refuse the request with this number (counting from 1); 0 = never
    std::size_t refused = 0;
};

inline AllocationCounts& Counts() {
    static AllocationCounts counts;
    return counts;
}

inline void* CountingAlloc(std::size_t size) {
    AllocationCounts& counts = Counts();
    ++counts.allocations;
    if (counts.failAt != 0 && counts.allocations == counts.failAt) {
        ++counts.refused;
        return nullptr;
    }
    void* block = std::malloc(size);
    if (block != nullptr) ++counts.live;
    return block;
}

inline void CountingFree(void* block) {
    if (block == nullptr) return;
    ++Counts().frees;
    --Counts().live;
    std::free(block);
}

// Installs the counting pair; on tear-down checks that every block came back and puts the C heap
// default back.
class CountingAllocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counts() = AllocationCounts{};
        ExtAlloc::SetAllocatorPair(&CountingAlloc, &CountingFree);
    }
    void TearDown() override {
        EXPECT_EQ(Counts().live, 0u) << "blocks of the allocator pair were not returned";
        ExtAlloc::SetAllocatorPair(nullptr, nullptr);
    }
    // Refuse the n-th allocation from now on (n counts from 1).
    static void FailAllocation(std::size_t n) { Counts().failAt = Counts().allocations + n; }
    static void StopFailing() { Counts().failAt = 0; }
};

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

}  // namespace lobbytest
