// The budgets worked out from the physical memory, with the clamp for large machines.
#include "graphics/sprites/memory_budget.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryBudget, BudgetsFollowPhysicalMemory) {
    struct Case {
        uint64_t physical;
        int32_t tiles;
        int32_t animations;
    } cases[] = {
        {67108864, 16 * 1048576, 30331648},                       // 64 MiB: m = 44
        {268435456, 40 * 1048576, 206492416},                     // 256 MiB: m = 236
        {32u << 20, 8 * 1048576, 33554432 - 8388608 - 20000000},  // m = 12
        {28388608, 8 * 1048576, 0},                               // nothing left for animations
        // From 1 GiB on the budgets stay those of 1 GiB, where the unclamped formula would
        // wrap negative at 2 GiB.
        {uint64_t{1} << 30, 40 * 1048576, 1073741824 - 41943040 - 20000000},
        {uint64_t{2} << 30, 40 * 1048576, 1073741824 - 41943040 - 20000000},
        {uint64_t{64} << 30, 40 * 1048576, 1073741824 - 41943040 - 20000000},
    };
    for (const Case& c : cases) {
        const MemoryBudgets b = ComputeMemoryBudgets(c.physical);
        EXPECT_EQ(b.TileCacheBudget, c.tiles) << c.physical;
        EXPECT_EQ(b.AnimationBudget, c.animations) << c.physical;
        EXPECT_EQ(b.MenuPictureCacheLimit, 18000000);
        EXPECT_EQ(b.BattlePictureCacheLimit, 9000000);
    }
}

TEST(MemoryBudget, SetFromThisMachine) {
    MemoryStatusRecord status;
    GetMemoryStatus(status);
    EXPECT_GT(status.totalPhysical, 0u);
    EXPECT_LE(status.memoryLoad, 100);
    SetMemoryBudget();
    EXPECT_GT(GetMemoryBudgets().AnimationBudget, 0);
    EXPECT_EQ(GetPictureCacheLimit(), 18000000);
    EXPECT_GE(GetMapBitmapBudget(), 8 * 1048576);
    EXPECT_LE(GetMapBitmapBudget(), 40 * 1048576);
}

}  // namespace
