// How much memory each cache may use, decided once at start-up from the physical memory: the
// picture cache's limits in the menus and in battle, the battle map's tile cache and the
// animation frames of a battle world.
#pragma once

#include <cstdint>

// The machine's memory as the start-up log and the budgets see it (byte counts, capped at
// 4 GiB - 1 each).
struct MemoryStatusRecord {
    uint16_t memoryLoad = 0;  // percent
    uint32_t totalPhysical = 0;
    uint32_t availablePhysical = 0;
    uint32_t totalPageFile = 0;
    uint32_t availablePageFile = 0;
    uint32_t totalVirtual = 0;
    uint32_t availableVirtual = 0;
};
void GetMemoryStatus(MemoryStatusRecord& out);

struct MemoryBudgets {
    int32_t MenuPictureCacheLimit = 18000000;
    int32_t BattlePictureCacheLimit = 9000000;
    int32_t TileCacheBudget = 8 * 1024 * 1024;
    int32_t AnimationBudget = 0;
};

// The budgets are worked out from at most this much physical memory. Computed from the whole
// memory of today's machines the animation budget would not fit a signed 32-bit count (it wraps
// negative from 2 GiB on, and nothing animated could be drawn); 1 GiB already holds every frame
// picture a battle uses many times over.
inline constexpr uint64_t MaxBudgetedPhysicalMemory = uint64_t{1} << 30;

// The budgets for a machine with that much physical memory.
MemoryBudgets ComputeMemoryBudgets(uint64_t totalPhysical);
// Sets the program's budgets from the machine's memory (once, in start-up stage 2).
void SetMemoryBudget();
const MemoryBudgets& GetMemoryBudgets();
// The menus' picture-cache limit.
int32_t GetPictureCacheLimit();
// The battle map's tile bitmap budget (8 to 40 MiB).
int32_t GetMapBitmapBudget();
